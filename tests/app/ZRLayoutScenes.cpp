#include "ZRLayoutScenes.h"

#include "Ui_ZRMainView.h"
#include "ZRAboutDialog.h"
#include "ZRAnswerInputItem.h"
#include "ZRCSVImportDoneDialog.h"
#include "ZRCSVImportView.h"
#include "ZRCategory.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREditorDocument.h"
#include "ZRErrorObj.h"
#include "ZRExplanationDialog.h"
#include "ZRFileCard.h"
#include "ZRFileCardEditorPane.h"
#include "ZRHtmlProcessor.h"
#include "ZRInputDialog.h"
#include "ZRLanguageSelectionDialog.h"
#include "ZRLatexFormulaDialog.h"
#include "ZRLawProtectionDialog.h"
#include "ZRLearnView.h"
#include "ZRLegalsChangedDialog.h"
#include "ZRLesson.h"
#include "ZRLoadingDialog.h"
#include "ZRLoginMainView.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRMedia.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRMyLessonsView.h"
#include "ZRNewHomeview.h"
#include "ZRNews.h"
#include "ZRNewsPopup.h"
#include "ZRNoteEditor.h"
#include "ZROptionViewNew.h"
#include "ZRPostOnFacebookDialog.h"
#include "ZRPrintDialog.h"
#include "ZRProxyStyle.h"
#include "ZRReauthenticationDialog.h"
#include "ZRRegisterForm.h"
#include "ZRResendPasswordRequestDialog.h"
#include "ZRSSOController.h"
#include "ZRSetUpProxy.h"
#include "ZRSettingsService.h"
#include "ZRShareDialog.h"
#include "ZRStatisticsFixture.h"
#include "ZRStatisticsView.h"
#include "ZRStyleSheets.h"
#include "ZRSyncDialog.h"
#include "ZRTestEpub.h"
#include "ZRTestMpeg.h"
#include "ZRTestSql.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRUpdateLoader.h"
#include "ZRUpdaterUi.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRXMLExportDialog.h"
#include "ZRXMLImportDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QUuid>

namespace {

const QString kLearner = QStringLiteral("anna.berger@example.org");
constexpr qint64 kTextYes = 2696;
constexpr qint64 kTextNo = 24188;
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextErrorTitle = 18137;
constexpr qint64 kTextImportResultTitle = 12012;
constexpr qint64 kTextImported = 19800;
constexpr qint64 kTextSomeFailed = 20959;
constexpr int kLongTime = 1;
constexpr qreal kBasePointSize = 9;
// How long a page with web views may take to show its card, on a busy machine too.
constexpr int kPageLoadMs = 15000;

// A card text as the card editor stores it: the editor's whole document with its style
// header, one paragraph per line.
QString editorHtml(const QStringList& paragraphs)
{
    QString body;
    for (const QString& paragraph : paragraphs) {
        body += QStringLiteral("<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; "
                               "margin-right:0px; -qt-block-indent:0; text-indent:0px;\">%1</p>")
                    .arg(paragraph);
    }
    return ZREditorDocument::around(body);
}

QString editorHtml(const QString& text)
{
    return editorHtml(QStringList{text.toHtmlEscaped()});
}

ZRFileCard* storeCard(ZRLesson* lesson, ZRFileCard* card)
{
    card->setChanged(true);
    if (!getDatabase()->storeFilecard(card, lesson->id())) {
        qWarning() << "the card of" << lesson->title() << "was not stored";
    }
    return card;
}

void addTextCard(ZRLesson* lesson, const QString& question, const QString& answer,
                 const QString& crib)
{
    ZRFileCard* card = lesson->createFileCard(QString(), QString(), QString(), QString(), -1);
    card->setTypeValue(FILECARD_TEXT);
    card->setQuestionHtml(editorHtml(question));
    card->setAnswerHtml(editorHtml(answer));
    card->setCribHtml(editorHtml(crib));
    storeCard(lesson, card);
}

void addChoiceCard(ZRLesson* lesson)
{
    ZRFileCard* card = lesson->createFileCard(QString(), QString(), QString(), QString(), -1);
    card->setTypeValue(FILECARD_MULTIPLECHOICE);
    card->setQuestionHtml(editorHtml(QStringLiteral("Welche dieser Städte liegen an der Donau?")));
    card->setCribHtml(editorHtml(QStringLiteral("Die Donau fließt ins Schwarze Meer.")));
    const QList<QPair<QString, bool>> options = {{QStringLiteral("Wien"), true},
                                                 {QStringLiteral("Budapest"), true},
                                                 {QStringLiteral("Prag"), false},
                                                 {QStringLiteral("Belgrad"), true}};
    for (const auto& option : options) {
        auto* choice = new ZRMultipleChoiceOption(card);
        choice->setAnswerHtml(editorHtml(option.first));
        choice->setState(option.second);
        card->addMultipleChoiceOption(choice);
    }
    storeCard(lesson, card);
}

// A cloze card whose gaps are written "[answer]", the answers offered to choose from.
void addClozeCard(ZRLesson* lesson, const QString& text)
{
    ZRFileCard* card = lesson->createFileCard(QString(), QString(), QString(), QString(), -1);
    card->setTypeValue(FILECARD_CLOZE);
    card->setDisplayType(DISPLAY_CLOZE);
    card->setPretendPossibleAnswers(true);
    card->setCasesensitive(true);
    const QString html = ZRLearnViewFixture::addClozeGaps(card, text);
    card->setAnswerHtml(editorHtml(QStringList{html}));
    card->setCribHtml(editorHtml(QStringLiteral("Alle drei liegen am Meer oder an einem Fluss.")));
    storeCard(lesson, card);
}

void addMedia(ZRFileCard* card, ZRLesson* lesson, const QString& name, ZRMediaType type,
              const QString& extension, const QByteArray& data)
{
    ZRMedia media(name);
    media.appendExtension(extension);
    media.setTypeValue(type);
    media.setOriginalName(name + QStringLiteral("medium.") + extension);
    media.setData(data);
    media.setFilecardKey(card->id());
    media.setLessonKey(lesson->id());
    media.setChanged(true);
    if (!getDatabase()->storeMedia(media)) {
        qWarning() << "the medium" << name << "was not stored";
    }
}

// A vocabulary card with a picture and a sound on either side and a crib.
void addVocabularyCard(ZRLesson* lesson)
{
    ZRFileCard* card = lesson->createFileCard(QString(), QString(), QString(), QString(), -1);
    card->setTypeValue(FILECARD_VOCABULARY);
    card->setQuestionHtml(editorHtml(QStringLiteral("das Gewächshaus")));
    card->setAnswerHtml(editorHtml(QStringLiteral("the greenhouse")));
    card->setCribHtml(editorHtml(QStringLiteral("Ein Haus aus Glas für Pflanzen.")));
    storeCard(lesson, card);
    addMedia(card, lesson, QStringLiteral("question_"), IMAGE, QStringLiteral("png"),
             ZRLearnViewFixture::pictureBytes(Qt::darkCyan, 160, 110));
    addMedia(card, lesson, QStringLiteral("answer_"), IMAGE, QStringLiteral("png"),
             ZRLearnViewFixture::pictureBytes(Qt::darkYellow, 160, 110));
    addMedia(card, lesson, QStringLiteral("question_"), AUDIO, QStringLiteral("mp3"),
             ZRTestMpeg::mpegFrames(120));
    addMedia(card, lesson, QStringLiteral("answer_"), AUDIO, QStringLiteral("mp3"),
             ZRTestMpeg::mpegFrames(120));
}

// A month of learning: answers and minutes on most days.
void addHistory()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int day = 30; day >= 0; --day) {
        if (day % 4 == 3) {
            continue;
        }
        const int answers = 12 + (day * 7) % 40;
        ZRStatisticsFixture::addHistory(now.addDays(-day).addSecs(-3600), kLongTime, 300 + day * 40,
                                        answers * 3 / 4, answers - answers * 3 / 4);
    }
}

void addNews()
{
    QList<ZRNews> items;
    const QStringList titles = {QStringLiteral("Neu: Lernkarteien für die Führerscheinprüfung"),
                                QStringLiteral("Tipps für das Lernen mit dem Langzeitgedächtnis"),
                                QStringLiteral("Wartungsarbeiten am Samstag")};
    for (int i = 0; i < titles.size(); ++i) {
        ZRNews news;
        news.setNewsID(100 + i);
        news.setTitle(titles.at(i));
        news.setBody(QStringLiteral("<p>Ab sofort finden Sie im Shop neue Lernkarteien, mit "
                                    "denen Sie sich gründlich und in kleinen Schritten auf die "
                                    "nächste Prüfung vorbereiten können.</p>"));
        news.setLanguage(ZRSettingsService::getLanguage());
        news.setCreatedDate(QDateTime::currentDateTimeUtc().addDays(-2 - 3 * i));
        items << news;
    }
    if (!getDatabase()->updateAllNewsItems(items)) {
        qWarning() << "the news were not stored";
    }
}

std::unique_ptr<QTranslator>& qtTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

ZRLayoutScenes::ZRLayoutScenes() = default;

ZRLayoutScenes::~ZRLayoutScenes()
{
    m_pMainWindow.reset();
    m_fixture.close();
}

QStringList ZRLayoutScenes::pageScenes()
{
    return {QStringLiteral("home"),
            QStringLiteral("home-nonews"),
            QStringLiteral("lessons-text"),
            QStringLiteral("lessons-multiplechoice"),
            QStringLiteral("lessons-cloze"),
            QStringLiteral("lessons-vocabulary"),
            QStringLiteral("lessons-audio"),
            QStringLiteral("lessons-video"),
            QStringLiteral("lessons-ebook"),
            QStringLiteral("lessons-attachment"),
            QStringLiteral("learn-text"),
            QStringLiteral("learn-text-answer"),
            QStringLiteral("learn-multiplechoice"),
            QStringLiteral("learn-cloze"),
            QStringLiteral("learn-vocabulary"),
            QStringLiteral("learn-vocabulary-answer"),
            QStringLiteral("statistics-overview"),
            QStringLiteral("statistics-success"),
            QStringLiteral("statistics-effort"),
            QStringLiteral("statistics-outlook"),
            QStringLiteral("options-random"),
            QStringLiteral("options-longtime"),
            QStringLiteral("options-sequence")};
}

QStringList ZRLayoutScenes::dialogScenes()
{
    return {QStringLiteral("dialog-login"),
            QStringLiteral("dialog-result"),
            QStringLiteral("dialog-sync-running"),
            QStringLiteral("dialog-sync-success"),
            QStringLiteral("dialog-news"),
            QStringLiteral("dialog-about"),
            QStringLiteral("dialog-legal"),
            QStringLiteral("dialog-updater"),
            QStringLiteral("dialog-updater-download"),
            QStringLiteral("dialog-proxy"),
            QStringLiteral("dialog-register"),
            QStringLiteral("dialog-password"),
            QStringLiteral("dialog-change-password"),
            QStringLiteral("dialog-language"),
            QStringLiteral("dialog-legals-changed"),
            QStringLiteral("dialog-message"),
            QStringLiteral("dialog-error"),
            QStringLiteral("dialog-question"),
            QStringLiteral("dialog-explanation"),
            QStringLiteral("dialog-reauthentication"),
            QStringLiteral("dialog-share"),
            QStringLiteral("dialog-loading"),
            QStringLiteral("dialog-csv-import"),
            QStringLiteral("dialog-csv-done"),
            QStringLiteral("dialog-xml-import"),
            QStringLiteral("dialog-xml-export"),
            QStringLiteral("dialog-formula"),
            QStringLiteral("dialog-print"),
            QStringLiteral("dialog-note")};
}

ZRLayoutFit ZRLayoutScenes::rules()
{
    ZRLayoutFit rules;
    // The options page is a long page that scrolls down to the cloud storage; the release
    // notes of an update are as long as the feed has them.
    rules.allowVerticalScrollBar(QStringLiteral("scrollArea_3"));
    rules.allowVerticalScrollBar(QStringLiteral("textBrowser"));
    // Lists as long as the learner's lessons, cards and a card's options scroll down (the
    // card table through a bar of the page's own).
    for (const char* list :
         {"scrollAreaMultipleChoice", "treeViewCategoryLesson", "treeViewLearnSelection",
          "tableViewFilecards", "tableViewFilecardsVScroll", "treeViewLessons"}) {
        rules.allowVerticalScrollBar(QString::fromLatin1(list));
    }
    // The font boxes shorten a long font name to "…".
    rules.allowElision(QStringLiteral("comboBoxFontFamily"));
    rules.allowElision(QStringLiteral("fontComboBox"));
    return rules;
}

void ZRLayoutScenes::setFontScale(int percent)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(kBasePointSize * percent / 100);
    QApplication::setFont(font);
}

bool ZRLayoutScenes::settleUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        settle(50);
    }
    return true;
}

void ZRLayoutScenes::settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ZRLayoutScenes::open()
{
    QApplication::setStyle(new ZRProxyStyle());
    qApp->setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));
    setFontScale(100);
    ZRSettingsService::setLanguage(QStringLiteral("DE"));
    if (!qtTranslator()) {
        qtTranslator() = std::make_unique<QTranslator>();
        if (qtTranslator()->load(QStringLiteral("qt_de"),
                                 QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qtTranslator().get());
        }
    }
    m_pProcessor = std::make_unique<ZRHtmlProcessor>();

    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kLearner, QString());
    if (!m_fixture.open() || !m_fixture.reset()) {
        return false;
    }
    ZRUser* learner = ZRUserController::instance()->getCurrentUser();
    learner->setUsername(kLearner);
    learner->setId(1);
    learner->setFirstAndLastName(QStringLiteral("Anna"), QStringLiteral("Berger"));
    addContent();
    ZRLearningFixture::setOption(QStringLiteral("current_learnengine"), QString::number(kLongTime));
    ZRLearningFixture::setOption(QStringLiteral("always_show_crib"), QStringLiteral("1"));
    m_pMainWindow = std::make_unique<ZRMainView>(nullptr, new ZRFileCardEditorPane());
    return true;
}

void ZRLayoutScenes::addContent()
{
    m_pCategory = m_fixture.addCategory(QStringLiteral("Erdkunde und Sprachen"));
    m_pTextLesson = m_fixture.addLesson(m_pCategory, QStringLiteral("Hauptstädte Europas"));
    addTextCard(m_pTextLesson,
                QStringLiteral("Wie heißt die Hauptstadt von Frankreich, und an welchem Fluss "
                               "liegt sie?"),
                QStringLiteral("Paris, an der Seine. Mit gut zwei Millionen Einwohnern ist sie "
                               "die größte Stadt des Landes."),
                QStringLiteral("Denk an den Eiffelturm und die Brücken über die Seine."));
    addTextCard(m_pTextLesson, QStringLiteral("Wie heißt die Hauptstadt von Portugal?"),
                QStringLiteral("Lissabon, an der Mündung des Tejo."),
                QStringLiteral("Die Stadt der sieben Hügel."));
    m_pChoiceLesson = m_fixture.addLesson(m_pCategory, QStringLiteral("Flüsse und Städte"));
    addChoiceCard(m_pChoiceLesson);
    m_pClozeLesson = m_fixture.addLesson(m_pCategory, QStringLiteral("Länder und Hauptstädte"));
    addClozeCard(m_pClozeLesson,
                 QStringLiteral("Die Hauptstadt von Spanien ist [Madrid], die von Italien ist "
                                "[Rom] und die von Norwegen [Oslo]."));
    m_pVocabularyLesson =
        m_fixture.addLesson(m_pCategory, QStringLiteral("Englisch – Haus und Garten"));
    addVocabularyCard(m_pVocabularyLesson);
    m_pAudioLesson = addMediaLesson(QStringLiteral("Vortrag Ökologie"), AUDIO,
                                    QStringLiteral("vortrag.mp3"), ZRTestMpeg::mpegFrames(120));
    m_pVideoLesson = addMediaLesson(QStringLiteral("Film über Vulkane"), VIDEO,
                                    QStringLiteral("vulkane.mp4"), QByteArray(1024, '\0'));
    ZRTestEpub book;
    book.title = QStringLiteral("Reise durch Europa");
    book.chapters = {ZRTestEpub::Chapter(QStringLiteral("Kapitel 1"),
                                         QStringLiteral("<h1>Kapitel 1</h1><p>Paris liegt an "
                                                        "der Seine.</p>"))};
    m_pBookLesson = addMediaLesson(QStringLiteral("Buch: Reise durch Europa"), EPUB,
                                   QStringLiteral("europa.epub"), book.build());
    m_pAttachmentLesson =
        addMediaLesson(QStringLiteral("Arbeitsblatt Hauptstädte"), ATTACHMENT,
                       QStringLiteral("arbeitsblatt.pdf"), QByteArray("%PDF-1.4\n%%EOF\n"));
    addHistory();
    addNews();
    ZRCurrentSelection::instance()->setIds(m_pCategory->id(), m_pTextLesson->id(), -1);
    ZRCurrentSelection::instance()->setReloadNeeded(true);
}

ZRLesson* ZRLayoutScenes::addMediaLesson(const QString& title, ZRMediaType type,
                                         const QString& fileName, const QByteArray& data)
{
    // A lesson that is one medium, as the lessons page's imports make it.
    ZRLesson* lesson = m_pCategory->createLesson(title);
    lesson->setCategoryKey(m_pCategory->id());
    lesson->setLessonType(type);
    lesson->setMediaType(true);
    lesson->setMediaName(fileName);
    lesson->setChanged(true);
    if (!getDatabase()->storeLesson(lesson, m_pCategory->id(), 0)) {
        qWarning() << "the lesson" << title << "was not stored";
    }
    ZRMedia media(fileName);
    media.setMediaName(fileName);
    media.setOriginalName(fileName);
    media.setTypeValue(type);
    media.setData(data);
    media.setLessonKey(lesson->id());
    media.setChanged(true);
    if (!getDatabase()->storeMedia(media)) {
        qWarning() << "the medium of" << title << "was not stored";
    }
    return lesson;
}

bool ZRLayoutScenes::showPage(const QString& scene)
{
    ZRMainView* window = m_pMainWindow.get();
    if (!window->isVisible()) {
        window->show();
        window->move(0, 0);
        settle(300);
    }
    window->resize(1119, 800);
    ZRMainToolBar* bar = window->mainToolBar();
    const QString state = scene.section(QLatin1Char('-'), 1);
    if (scene.startsWith(QLatin1String("home"))) {
        if (state == QLatin1String("nonews")) {
            ZRTestSql::exec(QStringLiteral("DELETE FROM ZRNews"));
        } else {
            addNews();
        }
        bar->m_pHomeAction->trigger();
        window->ui()->homeView->fillNewsFromDB();
    } else if (scene.startsWith(QLatin1String("lessons-"))) {
        const QMap<QString, ZRLesson*> lessons = {
            {QStringLiteral("text"), m_pTextLesson},
            {QStringLiteral("multiplechoice"), m_pChoiceLesson},
            {QStringLiteral("cloze"), m_pClozeLesson},
            {QStringLiteral("vocabulary"), m_pVocabularyLesson},
            {QStringLiteral("audio"), m_pAudioLesson},
            {QStringLiteral("video"), m_pVideoLesson},
            {QStringLiteral("ebook"), m_pBookLesson},
            {QStringLiteral("attachment"), m_pAttachmentLesson}};
        if (!lessons.contains(state)) {
            qWarning() << "unknown scene" << scene;
            return false;
        }
        showCard(lessons.value(state));
        if (lessons.value(state)->mediaType()) {
            // A book is read and a video loaded in a web page or a player of its own.
            settle(1500);
        }
    } else if (scene.startsWith(QLatin1String("learn-"))) {
        const QMap<QString, ZRLesson*> lessons = {
            {QStringLiteral("text"), m_pTextLesson},
            {QStringLiteral("multiplechoice"), m_pChoiceLesson},
            {QStringLiteral("cloze"), m_pClozeLesson},
            {QStringLiteral("vocabulary"), m_pVocabularyLesson}};
        const QString type = scene.section(QLatin1Char('-'), 1, 1);
        if (!lessons.contains(type) || !learn(lessons.value(type))) {
            qWarning() << "the scene" << scene << "shows no card";
            return false;
        }
        if (scene.endsWith(QLatin1String("-answer"))) {
            showAnswer(type == QLatin1String("vocabulary") ? QStringLiteral("the green house")
                                                           : QStringLiteral("Paris"));
        }
    } else if (scene.startsWith(QLatin1String("statistics-"))) {
        const QStringList tabs = {QStringLiteral("overview"), QStringLiteral("success"),
                                  QStringLiteral("effort"), QStringLiteral("outlook")};
        if (!tabs.contains(state)) {
            qWarning() << "unknown scene" << scene;
            return false;
        }
        bar->m_pStatisticsAction->trigger();
        showStatistics(tabs.indexOf(state));
    } else if (scene.startsWith(QLatin1String("options-"))) {
        const QStringList methods = {QStringLiteral("random"), QStringLiteral("longtime"),
                                     QStringLiteral("sequence")};
        if (!methods.contains(state)) {
            qWarning() << "unknown scene" << scene;
            return false;
        }
        bar->m_pOptionsAction->trigger();
        showOptions(methods.indexOf(state));
    } else {
        qWarning() << "unknown scene" << scene;
        return false;
    }
    settle(600);
    return true;
}

void ZRLayoutScenes::showCard(ZRLesson* lesson)
{
    // Leaving the lessons page takes its selection over; the scene's comes after that.
    m_pMainWindow->mainToolBar()->m_pHomeAction->trigger();
    const auto& cards = lesson->filecards();
    ZRCurrentSelection::instance()->setIds(m_pCategory->id(), lesson->id(),
                                           cards.isEmpty() ? -1 : cards.first()->id());
    ZRCurrentSelection::instance()->setReloadNeeded(true);
    m_pMainWindow->mainToolBar()->m_pEditAction->trigger();
}

bool ZRLayoutScenes::showStatistics(int tab)
{
    auto* page = m_pMainWindow->ui()->statisticsView;
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    if (!tabs) {
        return false;
    }
    tabs->setCurrentIndex(tab);
    // The learner's method: the long-time system, which the history was learnt with.
    for (const char* name : {"comboBoxLearningMethodOverview", "comboBoxLearningMethodSuccess"}) {
        if (auto* methods = page->findChild<QComboBox*>(QString::fromLatin1(name))) {
            methods->setCurrentIndex(kLongTime);
        }
    }
    // The series animations last a second.
    settle(1200);
    return true;
}

bool ZRLayoutScenes::showOptions(int method)
{
    auto* methods = m_pMainWindow->ui()->optionView->findChild<QComboBox*>(
        QStringLiteral("comboBoxLearningMethods"));
    if (!methods) {
        return false;
    }
    methods->setCurrentIndex(method);
    return true;
}

bool ZRLayoutScenes::learn(ZRLesson* lesson)
{
    ZRMainToolBar* bar = m_pMainWindow->mainToolBar();
    bar->m_pHomeAction->trigger();
    // The lesson alone in the long-time method's learn selection.
    if (!ZRTestSql::exec(QStringLiteral("DELETE FROM ZRLearnSelection_Lesson")) ||
        !ZRTestSql::exec(QStringLiteral("DELETE FROM ZRLearnSelection")) ||
        !m_fixture.storeLearnSelection(m_pCategory, kLongTime, {lesson->id()})) {
        return false;
    }
    ZRCurrentSelection::instance()->setIds(m_pCategory->id(), lesson->id(), -1);
    ZRCurrentSelection::instance()->setReloadNeeded(true);
    bar->m_pEditAction->trigger();
    bar->m_pLearnAction->trigger();
    // The answer pages are web pages: the card comes once they are loaded.
    ZRLearnView* page = m_pMainWindow->ui()->learnView;
    const bool shown =
        settleUntil([page]() { return page->currentFileCard() != nullptr; }, kPageLoadMs);
    settle(500);
    return shown;
}

void ZRLayoutScenes::showAnswer(const QString& typed)
{
    ZRLearnView* page = m_pMainWindow->ui()->learnView;
    if (auto* own = page->findChild<QTextEdit*>(QStringLiteral("textEditAnswerSelf"));
        own && own->isVisible()) {
        own->setPlainText(typed);
    } else if (auto* answer = page->findChild<QTextEdit*>(QStringLiteral("textEditAnswer"))) {
        answer->setFocus();
        answer->selectAll();
        answer->insertPlainText(typed);
    }
    if (auto* show = page->findChild<QPushButton*>(QStringLiteral("pushButtonShowAnswer"))) {
        show->click();
    }
    settle(800);
}

std::unique_ptr<QWidget> ZRLayoutScenes::showDialog(const QString& scene)
{
    const QString name = scene.mid(QStringLiteral("dialog-").size());
    const QString email = QStringLiteral("anna.berger@example.org");
    std::unique_ptr<QWidget> dialog;
    int settleMs = 500;
    if (name == QLatin1String("login")) {
        dialog = std::make_unique<ZRLoginMainView>();
    } else if (name == QLatin1String("result")) {
        auto result = std::make_unique<ZRPostOnFacebookDialog>();
        result->setStatistics(9, 3);
        result->setPostButtonEnabled(true);
        dialog = std::move(result);
    } else if (name.startsWith(QLatin1String("sync-"))) {
        auto sync = std::make_unique<ZRSyncDialog>();
        sync->show();
        sync->disableConfirmButton();
        sync->setDownloadMode();
        sync->slotObjectTypeProcessed(ZRObjectTypeFilecard);
        sync->slotObjectCountChanged(ZRObjectTypeFilecard, 49);
        if (name == QLatin1String("sync-success")) {
            sync->enableConfirmButton();
            sync->setSuccessState();
        }
        dialog = std::move(sync);
    } else if (name == QLatin1String("news")) {
        auto news = std::make_unique<ZRNewsPopup>();
        news->setTitle(
            QStringLiteral("26.Dezember, Neu: Lernkarteien für die Führerscheinprüfung"));
        news->setHtmlContent(
            QStringLiteral("<p>Ab sofort finden Sie im Shop neue Lernkarteien, mit "
                           "denen Sie sich gründlich auf die Prüfung vorbereiten "
                           "können.</p>"));
        dialog = std::move(news);
        settleMs = 1500;
    } else if (name == QLatin1String("about")) {
        dialog = std::make_unique<ZRAboutDialog>();
        settleMs = 1500;
    } else if (name == QLatin1String("legal")) {
        auto legal = std::make_unique<ZRLawProtectionDialog>();
        legal->setTitle(QStringLiteral("Allgemeine Geschäftsbedingungen"));
        legal->setHtmlContent(QStringLiteral("<h1>Allgemeine Geschäftsbedingungen</h1><p>§ 1 "
                                             "Geltungsbereich: Diese Bedingungen gelten für die "
                                             "Nutzung des Programms und des Cloud-Kontos.</p>"));
        dialog = std::move(legal);
        settleMs = 1500;
    } else if (name.startsWith(QLatin1String("updater"))) {
        // A newer version in the feed, offered; then its download under way.
        auto updater = std::make_unique<ZRUpdaterUi>();
        updater->loader()->parseUpdateFeed(QStringLiteral(
            "<updates><channel><os>win</os><item><title>Mindorra 2.10</title>"
            "<description><![CDATA[<p><b>Neu in dieser Version:</b></p><ul>"
            "<li>Karteikarten mit Audio lassen sich schneller lernen.</li>"
            "<li>Die Synchronisation überträgt nur noch geänderte Medien.</li></ul>]]>"
            "</description><ver_major>2</ver_major><ver_minor>10</ver_minor>"
            "<ver_release>0</ver_release><ver_internal>99999</ver_internal></item></channel>"
            "</updates>"));
        updater->slotUpdateLoaderFeedretrievalStatusChanged(ZRUpdateLoader::Finished);
        if (name == QLatin1String("updater-download")) {
            updater->slotUpdateLoaderPackageStatusChanged(ZRUpdateLoader::DownloadRunning);
            emit updater->loader()->signalProgressChanged(64);
        }
        dialog = std::move(updater);
    } else if (name == QLatin1String("proxy")) {
        dialog = std::make_unique<ZRSetUpProxy>();
    } else if (name == QLatin1String("register")) {
        auto form = std::make_unique<ZRRegisterForm>();
        form->showForm();
        dialog = std::move(form);
    } else if (name == QLatin1String("password")) {
        dialog = std::make_unique<ZRResendPasswordRequestDialog>(email, nullptr);
    } else if (name == QLatin1String("change-password")) {
        dialog = std::make_unique<ZRResendPasswordRequestDialog>(email, QString(), nullptr);
    } else if (name == QLatin1String("language")) {
        dialog = std::make_unique<ZRLanguageSelectionDialog>();
    } else if (name == QLatin1String("legals-changed")) {
        dialog = std::make_unique<ZRLegalsChangedDialog>();
    } else if (name == QLatin1String("question")) {
        std::unique_ptr<ZRInputDialog> message(ZRInputDialog::create(nullptr));
        message->setTitle(QStringLiteral("Lektion löschen?"));
        message->setText(QStringLiteral("Soll die Lektion „Hauptstädte Europas“ mit allen ihren "
                                        "Karteikarten gelöscht werden?"));
        message->setInputHidden(true);
        message->setYesButtonText(ZRTextTable::text(kTextYes));
        message->setNoButtonText(ZRTextTable::text(kTextNo));
        message->setCancelButtonHidden(true);
        dialog = std::move(message);
    } else if (name == QLatin1String("message") || name == QLatin1String("error")) {
        // A notice, and the cloud's error with the ticket the learner quotes to the support.
        std::unique_ptr<ZRInputDialog> message(ZRInputDialog::create(nullptr));
        const ZRErrorObj error = name == QLatin1String("error")
                                     ? ZRErrorObj(4031, QStringLiteral("Kontingent überschritten"),
                                                  QStringLiteral("MND-2026-118-40217"), QString())
                                     : ZRErrorObj();
        ZRInputDialog::showErrorNonModal(
            ZRTextTable::text(kTextErrorTitle),
            QStringLiteral("Die Lektion „Hauptstädte Europas“ konnte nicht hochgeladen werden."),
            message.get(), ZRTextTable::text(kTextOk), error);
        // The scene owns the dialog; it is not deleted when it closes.
        message->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog = std::move(message);
    } else if (name == QLatin1String("explanation")) {
        auto explanation = std::make_unique<ZRExplanationDialog>();
        explanation->setExplanationText(
            QStringLiteral("Im Langzeitgedächtnis werden Ihnen die Karteikarten erst dann wieder "
                           "vorgelegt, wenn die Dauer ihres Fachs abgelaufen ist."));
        dialog = std::move(explanation);
    } else if (name == QLatin1String("reauthentication")) {
        dialog = std::make_unique<ZRReauthenticationDialog>(nullptr, email, QString());
    } else if (name == QLatin1String("share")) {
        auto share = std::make_unique<ZRShareDialog>();
        share->setText(QStringLiteral("Die Lektion wird hochgeladen …"));
        share->setButtonsVisible(false);
        dialog = std::move(share);
    } else if (name == QLatin1String("loading")) {
        dialog = std::make_unique<ZRLoadingDialog>();
    } else if (name == QLatin1String("csv-import")) {
        dialog = std::make_unique<ZRCSVImportView>(m_pCategory,
                                                   QStringLiteral("Vokabeln Lektion 3"), csvFile());
    } else if (name == QLatin1String("csv-done")) {
        // As the import ends with three records that failed.
        auto done = std::make_unique<ZRCSVImportDoneDialog>();
        done->setContent(ZRTextTable::text(kTextImportResultTitle),
                         ZRTextTable::text(kTextImported) + QStringLiteral("<br/><br/>") +
                             ZRTextTable::text(kTextSomeFailed),
                         {QStringLiteral("Zeile 4: Überschrift ohne Trennzeichen"),
                          QStringLiteral("Zeile 9: Überschrift ohne Trennzeichen"),
                          QStringLiteral("Zeile 17: Überschrift ohne Trennzeichen")});
        dialog = std::move(done);
    } else if (name == QLatin1String("xml-import")) {
        auto import = std::make_unique<ZRXMLImportDialog>();
        import->setCategoryId(m_pCategory->id());
        dialog = std::move(import);
    } else if (name == QLatin1String("xml-export")) {
        auto exporter = std::make_unique<ZRXMLExportDialog>();
        exporter->setCategory(m_pCategory);
        dialog = std::move(exporter);
    } else if (name == QLatin1String("formula")) {
        // As the card editor opens it: a formula typed, its rendering under way.
        auto formula = std::make_unique<ZRLatexFormulaDialog>();
        formula->initDialog();
        formula->setLatexFormula(QStringLiteral("x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}"));
        dialog = std::move(formula);
        settleMs = 3000;
    } else if (name == QLatin1String("print")) {
        dialog = std::make_unique<ZRPrintDialog>();
    } else if (name == QLatin1String("note")) {
        // The learner's note on the first card of the capitals, as typed into the editor.
        auto note = std::make_unique<ZRNoteEditor>();
        if (!note->setFileCard(m_pTextLesson->filecards().first())) {
            qWarning() << "the note of" << scene << "was not stored";
            return nullptr;
        }
        note->textEdit()->setPlainText(
            QStringLiteral("Paris und Lissabon verwechsle ich nie, aber die Flüsse: die Seine "
                           "fließt durch Paris, der Tejo mündet bei Lissabon.\n\nNächste Woche "
                           "noch einmal wiederholen."));
        note->show();
        dialog = std::move(note);
    } else {
        qWarning() << "unknown scene" << scene;
        return nullptr;
    }
    dialog->show();
    dialog->move(40, 40);
    settle(settleMs);
    return dialog;
}

QString ZRLayoutScenes::csvFile()
{
    const QString path = m_files.filePath(QStringLiteral("Vokabeln Lektion 3.csv"));
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        for (int i = 1; i <= 40; ++i) {
            file.write(QStringLiteral("la maison %1;das Haus;Nomen, weiblich\r\n").arg(i).toUtf8());
        }
    }
    return path;
}
