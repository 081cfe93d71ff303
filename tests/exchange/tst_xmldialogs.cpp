#include "ZRCategory.h"
#include "ZRCloudClientTestSupport.h"
#include "ZRCloudTestServer.h"
#include "ZRDatabase.h"
#include "ZRErrorBoxAnswerer.h"
#include "ZRErrorDialog.h"
#include "ZRErrorService.h"
#include "ZRExchangeHtmlPage.h"
#include "ZRFileDialogHandler.h"
#include "ZRInputDialog.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRModalResponder.h"
#include "ZRRestTestAccount.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRSettingsService.h"
#include "ZRSilentErrorDialog.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRWebEngineTestMain.h"
#include "ZRXMLExportDialog.h"
#include "ZRXMLFile.h"
#include "ZRXMLImportDialog.h"
#include "ZRXML_AnswerInputItem.h"
#include "ZRXML_Category.h"
#include "ZRXML_FileCard.h"
#include "ZRXML_Lesson.h"
#include "ZRXML_MCAnswer.h"
#include "ZRXML_Media.h"
#include "ZRXslSheets.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ZRCloudClientTestSupport;
using ZRRestTestAccount::kUser;

namespace {

constexpr int kUserKey = 1;
constexpr int kWait = 15000;

const QByteArray& IdentitySheet = ZRXslSheets::identitySheet;

// A small valid document of one lesson.
const QByteArray OneLesson =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n%DOCTYPE%<ZRXML>\n"
    "    <Lesson title=\"Fremd\" orderID=\"0\" mediaType=\"false\">\n"
    "        <Textfilecard orderID=\"0\">\n"
    "            <Question><![CDATA[<html><body>Q</body></html>]]></Question>\n"
    "            <Answer><![CDATA[<html><body>A</body></html>]]></Answer>\n"
    "            <Crib>%CONTENT%</Crib>\n"
    "        </Textfilecard>\n"
    "    </Lesson>\n"
    "</ZRXML>\n";

QString page(const QString& body)
{
    return QStringLiteral("<html><head></head><body>%1</body></html>").arg(body);
}

QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

template <typename T>
T* part(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qWarning("no %s in the dialog", name);
    }
    return found;
}

void click(QWidget* dialog, const char* name)
{
    QAbstractButton* button = part<QAbstractButton>(dialog, name);
    QVERIFY(button != nullptr);
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Runs the dialog modally; the steps run inside it, as the learner's clicks would.
int runDialog(QDialog& dialog, const std::function<void(QWidget*)>& steps)
{
    ZRModalResponder responder([&steps](QWidget* shown) { steps(shown); });
    return dialog.exec();
}

using ErrorBoxAnswerer = ZRErrorBoxAnswerer;

// Records what a label shows each time it paints.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QLabel* label) : m_pLabel(label) { label->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pLabel && event->type() == QEvent::Paint &&
            (texts.isEmpty() || texts.last() != m_pLabel->text())) {
            texts << m_pLabel->text();
        }
        return false;
    }
    QStringList texts;

private:
    QLabel* m_pLabel;
};

} // namespace

// The XML import and export dialogs on an enciphered user database: clicks on their
// radio buttons, options button and OK, with the file dialogs' next-file seam; local
// imports and exports through the exchange classes; cloud imports and exports against
// the local test server.
class tst_XmlDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void importFormFollowsTheWay();
    void exportFormFollowsTheWay();

    void exportedFileValidatesAndImportsAgain_data();
    void exportedFileValidatesAndImportsAgain();
    void localExportPlacesTheFile_data();
    void localExportPlacesTheFile();
    void exportTellsOfVocabularyCardsFirst_data();
    void exportTellsOfVocabularyCardsFirst();
    void localImportTriesTheDtdsInOrder_data();
    void localImportTriesTheDtdsInOrder();
    void localRunsShowTheirProgress();
    void okPressedTwiceStartsOneRun_data();
    void okPressedTwiceStartsOneRun();
    void localFailuresChangeNothing_data();
    void localFailuresChangeNothing();
    void hostileFilesChangeNothing_data();
    void hostileFilesChangeNothing();
    void failingStoreLeavesNoRowAndNoMedia();

    void cloudImportSendsThePackage_data();
    void cloudImportSendsThePackage();
    void cloudExportSavesThePackage_data();
    void cloudExportSavesThePackage();
    void cloudWaysNeedASynchronisedDatabase_data();
    void cloudWaysNeedASynchronisedDatabase();
    void cloudImportErrors_data();
    void cloudImportErrors();
    void cloudExportErrorRemovesTheFile();
    void otherRequestsErrorsStayWithTheirReceiver_data();
    void otherRequestsErrorsStayWithTheirReceiver();

private:
    struct Stored
    {
        int categoryId = 0;
        int lessonId = 0;
        QString imageName;
    };
    // A category "Biologie" with the lesson "Zelle" (a text card with an image, a
    // multiple-choice card, a cloze card) and its sublesson "Membran" (cards more text
    // cards), stored as an import stores it and then marked synchronised.
    // With pictured, each of the cards shows the image in its question too.
    Stored storeTree(int cards = 1, bool pictured = false);
    static void markSynchronised();
    // The cards below a category: lesson title, type, order and texts, media names
    // replaced by "MEDIA"; with the options and input items.
    static QStringList describeCategory(int categoryId);
    static int categoryIdByTitle(const QString& title);
    static int rowCount();
    QString exportLocally(int categoryId, int lessonId, const QString& path, int* result,
                          QString* error = nullptr);
    int importLocally(const QString& path, const QString& stylesheet, int categoryId,
                      QString* error);
    QList<qlonglong> seed(const QString& kind, const QJsonArray& objects);
    // A package of a seeded lesson, as the service sends it, written to path.
    bool writePackage(const QString& path);
    QStringList mediaFiles() const;

    ZRCloudTestServer* m_pServer = nullptr;
    MapRegistrationIdSource m_registrations;
    ZRSilentErrorDialog m_errorDialog;
    // The exchange's scripts run in it; the other card HTML conversions pass texts through.
    std::unique_ptr<ZRExchangeHtmlPage> m_pPage;
    ZRTestDatabase m_database;
    QTemporaryDir m_dir;
    QString m_mediaFolder;
    int m_folderCount = 0;
};

void tst_XmlDialogs::initTestCase()
{
    QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()),
             "run through tests/sandbox-run (ctest does), not in the real home");
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    ZRRegistrationIdSource::install(&m_registrations);
    ZRErrorDialog::install(&m_errorDialog);
    m_pPage = std::make_unique<ZRExchangeHtmlPage>();
    ZRCardHtmlConverter::install(m_pPage.get());
    QVERIFY(m_dir.isValid());
    QVERIFY(m_database.open());
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, ZRRestTestAccount::kRegistration);
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    ZRUserController::instance()->getCurrentUser()->setId(kUserKey);
    m_mediaFolder = ZRSettingsService::getMediaDirectory();
    for (const QString& dtd : ZRXMLFile::dtdPaths()) {
        QVERIFY2(QFile::exists(dtd), qPrintable(dtd));
    }
}

void tst_XmlDialogs::init()
{
    QVERIFY(ZRRestTestAccount::startAsAccount(*m_pServer, m_registrations));
    QVERIFY(ZRTestDatabase::clearContent());
    QDir media(m_mediaFolder);
    for (const QString& name : media.entryList(QDir::Files | QDir::Hidden)) {
        QVERIFY(media.remove(name));
    }
    ZRFileDialogHandler::clearNextFileNames();
}

void tst_XmlDialogs::cleanup()
{
    // Every way out of a dialog gives the normal cursor back.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void tst_XmlDialogs::cleanupTestCase()
{
    ZRCardHtmlConverter::install(nullptr);
    m_pPage.reset();
    ZRErrorDialog::install(nullptr);
    ZRRegistrationIdSource::install(nullptr);
    m_database.close();
}

tst_XmlDialogs::Stored tst_XmlDialogs::storeTree(int cards, bool pictured)
{
    auto* category = new ZRXML_Category();
    category->setTitle(QStringLiteral("Biologie"));
    auto* lesson = new ZRXML_Lesson();
    lesson->setTitle(QStringLiteral("Zelle"));
    category->lessons().append(lesson);
    auto* sublesson = new ZRXML_Lesson();
    sublesson->setTitle(QStringLiteral("Membran"));
    lesson->sublessons().append(sublesson);

    auto* image = new ZRXML_Media();
    image->appendImageFormatExtension(ZRMedia::PNG);
    image->setTypeValue(IMAGE);
    image->setData(pngBytes());
    image->setOriginalName(QStringLiteral("zelle.png"));

    auto* text = new ZRXML_FileCard();
    text->setQuestionHtml(page(QStringLiteral("<p>Was zeigt das Bild? <img src=\"zrimage_%1\"></p>")
                                   .arg(image->mediaName())));
    text->setAnswerHtml(page(QStringLiteral("<p>Eine Zelle &amp; ihr Kern</p>")));
    lesson->filecards().append(text);
    image->setOwner(text);

    auto* choice = new ZRXML_FileCard();
    choice->setTypeValue(FILECARD_MULTIPLECHOICE);
    choice->setOrderID(1);
    choice->setQuestionHtml(page(QStringLiteral("<p>Was ist ATP?</p>")));
    auto* right = new ZRXML_MCAnswer();
    right->setState(true);
    right->setAnswerHtml(page(QStringLiteral("<p>Ein Energieträger</p>")));
    right->setExplanationHtml(page(QStringLiteral("<p>Adenosintriphosphat</p>")));
    auto* wrong = new ZRXML_MCAnswer();
    wrong->setAnswerHtml(page(QStringLiteral("<p>Ein Enzym</p>")));
    choice->appendOptions({QVariant::fromValue(right), QVariant::fromValue(wrong)});
    lesson->filecards().append(choice);

    auto* cloze = new ZRXML_FileCard();
    cloze->setTypeValue(FILECARD_CLOZE);
    cloze->setOrderID(2);
    cloze->setAnswerHtml(page(QStringLiteral("<p>Die <img src=\"input_1_Membran\"> trennt</p>")));
    auto* item = new ZRXML_AnswerInputItem();
    item->setAnswer(QStringLiteral("Membran"));
    item->setUuid(QStringLiteral("1"));
    cloze->appendInputItems({QVariant::fromValue(item)});
    lesson->filecards().append(cloze);

    for (int i = 0; i < cards; ++i) {
        auto* card = new ZRXML_FileCard();
        card->setOrderID(i);
        card->setQuestionHtml(page(
            QStringLiteral("<p>Frage %1 zur Membran%2</p>")
                .arg(i)
                .arg(pictured ? QStringLiteral(" <img src=\"zrimage_%1\">").arg(image->mediaName())
                              : QString())));
        card->setAnswerHtml(page(QStringLiteral("<p>Antwort %1 &lt;Lipid&gt;</p>").arg(i)));
        sublesson->filecards().append(card);
    }

    QList<ZRBusinessLogicObject*> objects{image, category};
    Stored stored;
    stored.imageName = image->mediaName();
    if (!ZRTestDatabase::database()->storeBusinessLogicListRecursive(objects, kUserKey, 0)) {
        qWarning("the tree could not be stored");
    }
    qDeleteAll(objects);
    markSynchronised();
    stored.categoryId = categoryIdByTitle(QStringLiteral("Biologie"));
    stored.lessonId = ZRTestSql::count(
        QStringLiteral("SELECT id FROM ZRLesson WHERE title = 'Zelle' AND fk_category = %1")
            .arg(stored.categoryId));
    return stored;
}

void tst_XmlDialogs::markSynchronised()
{
    for (const char* table : {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRMedia"}) {
        QVERIFY(ZRTestSql::exec(QStringLiteral("UPDATE %1 SET changed = 0").arg(table)));
    }
    int changed = -1;
    QVERIFY(ZRTestDatabase::database()->changedObjectsCount(changed));
    QCOMPARE(changed, 0);
}

QStringList tst_XmlDialogs::describeCategory(int categoryId)
{
    static const QRegularExpression mediaName(QStringLiteral("zrimage_[^\"]*"));
    QStringList lines;
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral(
        "SELECT l.title, c.spec, c.orderID, c.question, c.answer, c.crib, c.id FROM ZRFileCard c "
        "JOIN ZRLesson l ON c.fk_lesson_filecard = l.id WHERE l.fk_category = ? "
        "ORDER BY l.title, c.orderID, c.id"));
    query.addBindValue(categoryId);
    if (!query.exec()) {
        return {QStringLiteral("query failed")};
    }
    while (query.next()) {
        QStringList parts;
        for (int column = 0; column < 6; ++column) {
            parts << query.value(column).toString().replace(mediaName, QStringLiteral("MEDIA"));
        }
        QSqlQuery options(ZRTestDatabase::connection());
        options.prepare(QStringLiteral("SELECT checkbox, answer, explanation FROM ZRFileCardMC "
                                       "WHERE file_id = ? ORDER BY id"));
        options.addBindValue(query.value(6));
        options.exec();
        while (options.next()) {
            parts << options.value(0).toString() + options.value(1).toString() +
                         options.value(2).toString();
        }
        QSqlQuery items(ZRTestDatabase::connection());
        items.prepare(
            QStringLiteral("SELECT answer, uuid FROM ZRAnswerInputItem WHERE fk_filecard = ?"));
        items.addBindValue(query.value(6));
        items.exec();
        while (items.next()) {
            parts << items.value(0).toString() + QLatin1Char('/') + items.value(1).toString();
        }
        lines << parts.join(QLatin1Char('|'));
    }
    return lines;
}

int tst_XmlDialogs::categoryIdByTitle(const QString& title)
{
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral("SELECT id FROM ZRCategory WHERE title = ?"));
    query.addBindValue(title);
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

int tst_XmlDialogs::rowCount()
{
    return ZRTestSql::count(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM ZRCategory) + (SELECT COUNT(*) FROM ZRLesson) + "
        "(SELECT COUNT(*) FROM ZRFileCard) + (SELECT COUNT(*) FROM ZRFileCardMC) + "
        "(SELECT COUNT(*) FROM ZRAnswerInputItem) + (SELECT COUNT(*) FROM ZRMedia)"));
}

QStringList tst_XmlDialogs::mediaFiles() const
{
    return QDir(m_mediaFolder).entryList(QDir::Files | QDir::Hidden);
}

QList<qlonglong> tst_XmlDialogs::seed(const QString& kind, const QJsonArray& objects)
{
    int status = 0;
    const QJsonObject reply =
        m_pServer
            ->control("POST", QStringLiteral("/_control/objects"),
                      {{"username", kUser}, {"kind", kind}, {"objects", objects}}, &status)
            .object();
    QList<qlonglong> ids;
    for (const QJsonValue& id : reply.value("ids").toArray()) {
        ids.append(static_cast<qlonglong>(id.toDouble()));
    }
    return ids;
}

bool tst_XmlDialogs::writePackage(const QString& path)
{
    const qlonglong category =
        seed("category", {QJsonObject{{"title", "Paket"}, {"status", "ACTIVE"}}}).value(0);
    const qlonglong lesson =
        seed("lesson",
             {QJsonObject{{"title", "Eins"}, {"status", "ACTIVE"}, {"category_ref", category}}})
            .value(0);
    seed("filecard", {QJsonObject{{"type", "TEXT"},
                                  {"displayType", "CLOZE"},
                                  {"status", "ACTIVE"},
                                  {"question", "<p>Frage</p>"},
                                  {"lesson_ref", lesson}}});
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    QByteArray package;
    const QMetaObject::Connection collect =
        connect(rest, &ZRRestfulCommunicationService::signalCloudExportPartDownloaded, this,
                [&package](const QByteArray& bytes) { package += bytes; });
    QSignalSpy done(rest, &ZRRestfulCommunicationService::signalCloudExportDone);
    ZRCloudReply::serialOf(rest->cloudExportCategory(category, 16384));
    const bool arrived = done.wait(kWait);
    disconnect(collect);
    return arrived && !package.isEmpty() && ZRTestSupport::writeFile(path, package);
}

// Exports through the dialog's local way, by clicks; answers the written path.
QString tst_XmlDialogs::exportLocally(int categoryId, int lessonId, const QString& path,
                                      int* result, QString* error)
{
    ZRCategory category;
    category.setId(categoryId);
    ZRLesson lesson;
    lesson.setId(lessonId);
    ZRXMLExportDialog dialog;
    dialog.setCategory(&category);
    // -1: a lesson that has no id.
    lesson.setId(qMax(lessonId, 0));
    dialog.setLesson(lessonId != 0 ? &lesson : nullptr);
    ZRFileDialogHandler::setNextFileName(path);
    *result = runDialog(dialog, [](QWidget* shown) {
        click(shown, "radioButtonOld");
        click(shown, "buttonFileChooser");
        click(shown, "ok");
    });
    if (error != nullptr) {
        *error = dialog.errorMessage();
    }
    return dialog.filePath();
}

int tst_XmlDialogs::importLocally(const QString& path, const QString& stylesheet, int categoryId,
                                  QString* error)
{
    ZRXMLImportDialog dialog;
    dialog.setCategoryId(categoryId);
    ZRFileDialogHandler::setNextFileName(path);
    if (!stylesheet.isEmpty()) {
        ZRFileDialogHandler::setNextFileName(stylesheet);
    }
    const int result = runDialog(dialog, [&stylesheet](QWidget* shown) {
        click(shown, "radioButtonOld");
        click(shown, "xmlFileDialogButton");
        if (!stylesheet.isEmpty()) {
            click(shown, "pushButtonShowOptions");
            click(shown, "xslFileDialogButton");
        }
        click(shown, "ok");
    });
    *error = dialog.errorMessage();
    return result;
}

// ---- The forms -----------------------------------------------------------------------

// Switching the way clears both paths and closes the stylesheet line; the options button
// keeps the stylesheet path; re-import shows the delete option and unchecking it hides it.
void tst_XmlDialogs::importFormFollowsTheWay()
{
    const QString xml = m_dir.filePath(QStringLiteral("a.xml"));
    const QString xsl = m_dir.filePath(QStringLiteral("a.xsl"));
    ZRXMLImportDialog dialog;
    bool checked = false;
    const int result = runDialog(dialog, [&](QWidget* shown) {
        QCOMPARE(shown, &dialog);
        QCOMPARE(dialog.windowTitle(), ZRTextTable::text(8287));
        QVERIFY(dialog.isNewImport());
        QVERIFY(part<QRadioButton>(shown, "radioButtonNew")->isChecked());
        QCOMPARE(part<QLabel>(shown, "xmlLabel")->text(), ZRTextTable::text(1855));
        QVERIFY(part<QLineEdit>(shown, "xmlLineEdit")->isReadOnly());
        QVERIFY(!part<QWidget>(shown, "pushButtonShowOptions")->isVisible());
        QVERIFY(!part<QWidget>(shown, "checkBoxReimportDelete")->isVisible());
        QVERIFY(!part<QWidget>(shown, "cloudImportProgressLabel")->isVisible());

        click(shown, "checkBoxReimport");
        QVERIFY(part<QWidget>(shown, "checkBoxReimportDelete")->isVisible());
        click(shown, "checkBoxReimportDelete");
        click(shown, "checkBoxReimport");
        QVERIFY(!part<QWidget>(shown, "checkBoxReimportDelete")->isVisible());
        QVERIFY(!part<QCheckBox>(shown, "checkBoxReimportDelete")->isChecked());

        ZRFileDialogHandler::setNextFileName(m_dir.filePath(QStringLiteral("a.zr2")));
        click(shown, "xmlFileDialogButton");
        QVERIFY(ZRFileDialogHandler::lastRequest().filter.contains(QStringLiteral("(*.zr2)")));
        QCOMPARE(ZRFileDialogHandler::lastRequest().caption, ZRTextTable::text(8222));
        QCOMPARE(ZRFileDialogHandler::lastRequest().key, 0);

        click(shown, "radioButtonOld");
        QVERIFY(!dialog.isNewImport());
        QCOMPARE(part<QLineEdit>(shown, "xmlLineEdit")->text(), QString());
        QCOMPARE(part<QLabel>(shown, "xmlLabel")->text(), ZRTextTable::text(18993));
        QVERIFY(!part<QWidget>(shown, "checkBoxReimport")->isVisible());
        QVERIFY(!part<QWidget>(shown, "widgetExtension")->isVisible());
        ZRFileDialogHandler::setNextFileName(xml);
        click(shown, "xmlFileDialogButton");
        QVERIFY(ZRFileDialogHandler::lastRequest().filter.contains(QStringLiteral("(*.xml)")));
        QCOMPARE(part<QLineEdit>(shown, "xmlLineEdit")->text(), xml);
        // A cancelled chooser keeps the path.
        ZRFileDialogHandler::setNextFileName(QString());
        click(shown, "xmlFileDialogButton");
        QCOMPARE(part<QLineEdit>(shown, "xmlLineEdit")->text(), xml);

        auto* options = part<QPushButton>(shown, "pushButtonShowOptions");
        QCOMPARE(options->text(), ZRTextTable::text(30824));
        QVERIFY(options->property("overrideGlobalButtonStyle").toBool());
        click(shown, "pushButtonShowOptions");
        QVERIFY(part<QWidget>(shown, "widgetExtension")->isVisible());
        QCOMPARE(options->text(), ZRTextTable::text(11237));
        ZRFileDialogHandler::setNextFileName(xsl);
        click(shown, "xslFileDialogButton");
        QVERIFY(ZRFileDialogHandler::lastRequest().filter.startsWith(ZRTextTable::text(30937) +
                                                                     " (*.xsl);;"));
        click(shown, "pushButtonShowOptions");
        QVERIFY(!part<QWidget>(shown, "widgetExtension")->isVisible());
        QCOMPARE(part<QLineEdit>(shown, "xslLineEdit")->text(), xsl);

        click(shown, "radioButtonNew");
        QCOMPARE(part<QLineEdit>(shown, "xmlLineEdit")->text(), QString());
        QCOMPARE(part<QLineEdit>(shown, "xslLineEdit")->text(), QString());
        QVERIFY(!part<QWidget>(shown, "pushButtonShowOptions")->isVisible());
        checked = true;
        click(shown, "cancel");
    });
    QVERIFY(checked);
    QCOMPARE(result, 0);
    QCOMPARE(dialog.errorMessage(), QString());

    // OK without a file: text 23167; the next exec starts afresh in the cloud way.
    const int empty = runDialog(dialog, [](QWidget* shown) {
        click(shown, "radioButtonOld");
        click(shown, "ok");
    });
    QCOMPARE(empty, 0);
    QCOMPARE(dialog.errorMessage(), ZRTextTable::text(23167));
    const int again = runDialog(dialog, [&dialog](QWidget* shown) {
        QVERIFY(dialog.isNewImport());
        QVERIFY(shown->isEnabled());
        QCOMPARE(dialog.errorMessage(), QString());
        click(shown, "cancel");
    });
    QCOMPARE(again, 0);
}

void tst_XmlDialogs::exportFormFollowsTheWay()
{
    ZRXMLExportDialog dialog;
    bool checked = false;
    const int result = runDialog(dialog, [&](QWidget* shown) {
        QCOMPARE(dialog.windowTitle(), ZRTextTable::text(16591));
        QVERIFY(dialog.isNewExport());
        QCOMPARE(part<QLabel>(shown, "labelFormat")->text(), ZRTextTable::text(1855));
        QVERIFY(!part<QWidget>(shown, "labelProgress")->isVisible());
        ZRFileDialogHandler::setNextFileName(m_dir.filePath(QStringLiteral("p.zr2")));
        click(shown, "buttonFileChooser");
        QCOMPARE(ZRFileDialogHandler::lastRequest().kind, ZRFileDialogRequest::Save);
        QCOMPARE(ZRFileDialogHandler::lastRequest().caption, ZRTextTable::text(26675));
        QVERIFY(ZRFileDialogHandler::lastRequest().filter.contains(QStringLiteral("(*.zr2)")));
        QCOMPARE(part<QLineEdit>(shown, "lineEditFilePath")->text(),
                 m_dir.filePath(QStringLiteral("p.zr2")));
        click(shown, "radioButtonOld");
        QCOMPARE(part<QLabel>(shown, "labelFormat")->text(), ZRTextTable::text(18993));
        QCOMPARE(part<QLineEdit>(shown, "lineEditFilePath")->text(), QString());
        ZRFileDialogHandler::setNextFileName(QString());
        click(shown, "buttonFileChooser");
        QVERIFY(ZRFileDialogHandler::lastRequest().filter.contains(QStringLiteral("(*.xml)")));
        checked = true;
        click(shown, "ok");
    });
    QVERIFY(checked);
    // The chooser was cancelled (no queued name): OK with an empty path.
    QCOMPARE(result, 0);
    QCOMPARE(dialog.errorMessage(), ZRTextTable::text(23167));

    ZRXMLExportDialog cancelled;
    QCOMPARE(runDialog(cancelled, [](QWidget* shown) { click(shown, "cancel"); }), 0);
    QCOMPARE(cancelled.errorMessage(), QString());
}

// ---- Local import and export ---------------------------------------------------------

void tst_XmlDialogs::exportedFileValidatesAndImportsAgain_data()
{
    QTest::addColumn<bool>("throughStylesheet");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("plain") << false << false;
    QTest::newRow("through an identity stylesheet") << true << false;
    QTest::newRow("read-only file") << false << true;
}

// An exported category validates with xmllint against our DTD, imports again as the same
// cards (logging DTD_1_0), with or without an identity stylesheet, also from a read-only
// file.
void tst_XmlDialogs::exportedFileValidatesAndImportsAgain()
{
    QFETCH(bool, throughStylesheet);
    QFETCH(bool, readOnly);
    const Stored stored = storeTree(3);
    const QStringList original = describeCategory(stored.categoryId);
    QCOMPARE(original.size(), 6);

    const QString folder = m_dir.filePath(QStringLiteral("export-%1").arg(++m_folderCount));
    QVERIFY(QDir().mkpath(folder));
    int result = -1;
    QString error;
    const QString written =
        exportLocally(stored.categoryId, 0, folder + QStringLiteral("/cards.xml"), &result, &error);
    QVERIFY2(result == 1, qPrintable(error));
    QCOMPARE(written, folder + QStringLiteral("/XML Export - cards/cards.xml"));
    QCOMPARE(ZRTestSupport::filesBelow(folder),
             QStringList({QStringLiteral("XML Export - cards/cards.xml"),
                          QStringLiteral("XML Export - cards/zelle.png")}));
    QCOMPARE(ZRTestSupport::readFile(folder + QStringLiteral("/XML Export - cards/zelle.png")),
             pngBytes());

    const QString missing = ZRTestSupport::missingProgram(QStringLiteral("xmllint"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"),
                   ZRXMLFile::dtdPaths().at(0), written});
    QVERIFY(xmllint.waitForFinished(kWait));
    QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());

    QString stylesheet;
    if (throughStylesheet) {
        stylesheet = folder + QStringLiteral("/identity.xsl");
        QVERIFY(ZRTestSupport::writeFile(stylesheet, IdentitySheet));
    }
    if (readOnly) {
        QVERIFY(QFile::setPermissions(written, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    const qint64 logStart = ZRTestLog::size();
    const int imported = importLocally(written, stylesheet, 0, &error);
    QVERIFY2(imported == 1, qPrintable(error));
    QVERIFY(ZRTestLog::since(logStart).contains(QStringLiteral("DTD_1_0")));
    const int copy = categoryIdByTitle(QStringLiteral("Biologie 1"));
    QVERIFY(copy > 0);
    QCOMPARE(describeCategory(copy), original);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia WHERE mediaName <> '%1'")
                                  .arg(stored.imageName)),
             1);
    if (throughStylesheet) {
        QVERIFY(QFile::exists(folder + QStringLiteral("/XML Export - cards/cards_result.xml")));
    }
    if (readOnly) {
        QCOMPARE(ZRTestSupport::readFile(written).left(5), QByteArray("<?xml"));
    }
}

void tst_XmlDialogs::localExportPlacesTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("lesson"); // 0 none, 1 the lesson, -1 a lesson without id
    QTest::newRow("new cards.xml") << "cards.xml" << false << "XML Export - cards/cards.xml" << 0;
    QTest::newRow("new cards.xml.xml")
        << "cards.xml.xml" << false << "XML Export - cards/cards.xml.xml" << 0;
    QTest::newRow("new name without .xml")
        << "Karten.XML" << false << "XML Export - Karten.XML/Karten.XML" << 0;
    QTest::newRow("existing file, in place") << "cards.xml" << true << "cards.xml" << 0;
    QTest::newRow("the lesson only") << "zelle.xml" << false << "XML Export - zelle/zelle.xml" << 1;
    QTest::newRow("a lesson without id: the category")
        << "alle.xml" << false << "XML Export - alle/alle.xml" << -1;
}

// Documents that only the second or only the third DTD accepts import as well; the DTD
// that accepted the file is logged, and none after it is tried.
void tst_XmlDialogs::localImportTriesTheDtdsInOrder_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("dtd");
    QTest::newRow("as the writer writes it")
        << QByteArray("<Lesson title=\"Eins\"><Textfilecard><Question><![CDATA[q]]></Question>"
                      "<Answer><![CDATA[a]]></Answer><Crib/></Textfilecard></Lesson>")
        << 0;
    QTest::newRow("two lessons, parts in another order")
        << QByteArray("<Lesson title=\"Eins\"><Textfilecard><Answer><![CDATA[a]]></Answer>"
                      "<Question><![CDATA[q]]></Question></Textfilecard></Lesson><Lesson "
                      "title=\"Zwei\"/>")
        << 1;
    QTest::newRow("a card straight under a category")
        << QByteArray("<Category title=\"Drei\"><Lesson title=\"Eins\"/><Textfilecard><Question>"
                      "<![CDATA[q]]></Question></Textfilecard></Category>")
        << 2;
}

void tst_XmlDialogs::localImportTriesTheDtdsInOrder()
{
    QFETCH(QByteArray, body);
    QFETCH(int, dtd);
    QVERIFY(ZRTestSql::exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (7, 'K')")));
    const QString path = m_dir.filePath(QStringLiteral("dtd-%1.xml").arg(++m_folderCount));
    QVERIFY(ZRTestSupport::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<!DOCTYPE ZRXML>\n<ZRXML>" +
                                               body + "</ZRXML>\n"));
    const qint64 logStart = ZRTestLog::size();
    QString error;
    QVERIFY2(importLocally(path, QString(), 7, &error) == 1, qPrintable(error));
    const QString log = ZRTestLog::since(logStart);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(log.contains(QStringLiteral("DTD_1_%1").arg(i)), i == dtd);
    }
    QVERIFY(ZRTestSql::count("SELECT COUNT(*) FROM ZRLesson") >= 1);
}

// A new file goes into its own folder, an existing one is overwritten in place and
// truncated; a lesson export writes the lesson only.
void tst_XmlDialogs::localExportPlacesTheFile()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(QString, written);
    QFETCH(int, lesson);
    const bool lessonOnly = lesson == 1;
    const Stored stored = storeTree();
    const QString folder = m_dir.filePath(QStringLiteral("place-%1").arg(++m_folderCount));
    QVERIFY(QDir().mkpath(folder));
    if (exists) {
        QVERIFY(ZRTestSupport::writeFile(folder + QLatin1Char('/') + name,
                                         QByteArray("stale content ").repeated(20000)));
    }
    int result = -1;
    QString error;
    const QString path = exportLocally(stored.categoryId, lessonOnly ? stored.lessonId : lesson,
                                       folder + QLatin1Char('/') + name, &result, &error);
    QVERIFY2(result == 1, qPrintable(error));
    QCOMPARE(path, folder + QLatin1Char('/') + written);
    const QByteArray document = ZRTestSupport::readFile(path);
    QVERIFY(document.startsWith("<?xml"));
    QVERIFY(!document.contains("stale content"));
    QVERIFY(document.trimmed().endsWith("</ZRXML>"));
    QCOMPARE(document.contains("<Category"), !lessonOnly);
    QVERIFY(document.contains("title=\"Zelle\""));
    QVERIFY(QFile::exists(QFileInfo(path).absolutePath() + QStringLiteral("/zelle.png")));
}

void tst_XmlDialogs::exportTellsOfVocabularyCardsFirst_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("the learner exports anyway") << true;
    QTest::newRow("the learner does not export") << false;
}

// The document has no element for vocabulary cards: the learner hears how many the
// export leaves out before anything is written.
void tst_XmlDialogs::exportTellsOfVocabularyCardsFirst()
{
    QFETCH(bool, goOn);
    const Stored stored = storeTree(3);
    QVERIFY(ZRTestSql::exec(QStringLiteral(
        "UPDATE ZRFileCard SET spec = 3 WHERE id IN (SELECT c.id FROM ZRFileCard AS c JOIN "
        "ZRLesson AS l ON l.id = c.fk_lesson_filecard WHERE l.title = 'Membran' LIMIT 2)")));
    const QString folder = m_dir.filePath(QStringLiteral("vocabulary-%1").arg(++m_folderCount));
    QVERIFY(QDir().mkpath(folder));
    QString asked;
    QStringList filesWhenAsked;
    ZRModalResponder answer(
        [](QWidget* modal) { return qobject_cast<ZRInputDialog*>(modal) != nullptr; },
        [&](QWidget* shown) {
            asked = shown->findChild<QLabel*>(QStringLiteral("label"))->text();
            filesWhenAsked = ZRTestSupport::filesBelow(folder);
            click(shown, goOn ? "yes" : "no");
        });
    int result = -1;
    QString error;
    const QString path = exportLocally(stored.categoryId, 0,
                                       folder + QStringLiteral("/biologie.xml"), &result, &error);
    QVERIFY(answer.answered());
    QCOMPARE(asked, ZRTextTable::text(28733).arg(2));
    QCOMPARE(filesWhenAsked, QStringList());
    if (!goOn) {
        QCOMPARE(result, 0);
        QCOMPARE(error, QString());
        QCOMPARE(ZRTestSupport::filesBelow(folder), QStringList());
        QVERIFY(QDir(folder).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).isEmpty());
        return;
    }
    QVERIFY2(result == 1, qPrintable(error));
    const QByteArray document = ZRTestSupport::readFile(path);
    // The other cards are all there: three text cards, the choice and the cloze card,
    // one text card of the sublesson.
    QCOMPARE(document.count("<Textfilecard"), 2);
    QCOMPARE(document.count("<Multiplechoicefilecard"), 1);
    QCOMPARE(document.count("<Clozefilecard"), 1);
}

// A large local import or export shows its progress (cards done of all) while the
// window paints, as the hidden page works through the texts that show an image.
void tst_XmlDialogs::localRunsShowTheirProgress()
{
    const Stored stored = storeTree(30, true);
    const QString folder = m_dir.filePath(QStringLiteral("progress"));
    QVERIFY(QDir().mkpath(folder));
    ZRCategory category;
    category.setId(stored.categoryId);
    ZRXMLExportDialog exporter;
    exporter.setBatchSize(8);
    exporter.setCategory(&category);
    PaintRecorder exportPaints(part<QLabel>(&exporter, "labelProgress"));
    ZRFileDialogHandler::setNextFileName(folder + QStringLiteral("/many.xml"));
    QCOMPARE(runDialog(exporter,
                       [](QWidget* shown) {
                           click(shown, "radioButtonOld");
                           click(shown, "buttonFileChooser");
                           click(shown, "ok");
                       }),
             1);
    const QString written = ZRTextTable::text(20607);
    QVERIFY2(exportPaints.texts.contains(written.arg(0).arg(33)),
             qPrintable(exportPaints.texts.join('\n')));
    QVERIFY(exportPaints.texts.contains(written.arg(33).arg(33)));
    QVERIFY2(exportPaints.texts.size() >= 4, qPrintable(exportPaints.texts.join('\n')));

    ZRXMLImportDialog importer;
    importer.setBatchSize(8);
    PaintRecorder importPaints(part<QLabel>(&importer, "cloudImportProgressLabel"));
    ZRFileDialogHandler::setNextFileName(exporter.filePath());
    QCOMPARE(runDialog(importer,
                       [](QWidget* shown) {
                           click(shown, "radioButtonOld");
                           click(shown, "xmlFileDialogButton");
                           click(shown, "ok");
                       }),
             1);
    const QString read = ZRTextTable::text(20606);
    int between = 0;
    for (const QString& text : importPaints.texts) {
        for (int done = 1; done < 33; ++done) {
            between += text == read.arg(done).arg(33) ? 1 : 0;
        }
    }
    QVERIFY2(between >= 2, qPrintable(importPaints.texts.join('\n')));
    QVERIFY(importPaints.texts.last().startsWith(read.arg(33).arg(33)));
}

void tst_XmlDialogs::okPressedTwiceStartsOneRun_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("local import") << "local import";
    QTest::newRow("local export") << "local export";
    QTest::newRow("cloud import") << "cloud import";
    QTest::newRow("cloud export") << "cloud export";
}

// A second OK while the first run works (from inside its waits) starts nothing.
void tst_XmlDialogs::okPressedTwiceStartsOneRun()
{
    QFETCH(QString, way);
    const Stored stored = storeTree();
    const QString folder = m_dir.filePath(QStringLiteral("twice-%1").arg(++m_folderCount));
    QVERIFY(QDir().mkpath(folder));
    const bool isImport = way.endsWith(QLatin1String("import"));
    const bool isCloud = way.startsWith(QLatin1String("cloud"));
    QString source;
    if (isImport && !isCloud) {
        int result = -1;
        source = exportLocally(stored.categoryId, 0, folder + QStringLiteral("/t.xml"), &result);
        QCOMPARE(result, 1);
    } else if (isImport) {
        source = folder + QStringLiteral("/t.zr2");
        QVERIFY(writePackage(source));
    }
    const qlonglong cloudCategory =
        seed("category", {QJsonObject{{"title", "Biologie"}, {"status", "ACTIVE"}}}).value(0);
    const qlonglong cloudLesson = seed("lesson", {QJsonObject{{"title", "Zelle"},
                                                              {"status", "ACTIVE"},
                                                              {"category_ref", cloudCategory}}})
                                      .value(0);
    const int rowsBefore = rowCount();
    const qlonglong before = m_pServer->nextRequestSeq();

    std::unique_ptr<QDialog> dialog;
    ZRCategory category;
    category.setId(stored.categoryId);
    ZRLesson lesson;
    lesson.setId(stored.lessonId);
    lesson.setCloudID(cloudLesson);
    if (isImport) {
        dialog = std::make_unique<ZRXMLImportDialog>();
        ZRFileDialogHandler::setNextFileName(source);
    } else {
        auto exporter = std::make_unique<ZRXMLExportDialog>();
        exporter->setCategory(&category);
        exporter->setLesson(&lesson);
        dialog = std::move(exporter);
        ZRFileDialogHandler::setNextFileName(folder + QStringLiteral("/out.") +
                                             (isCloud ? "zr2" : "xml"));
    }
    int secondPresses = 0;
    const int result = runDialog(*dialog, [&](QWidget* shown) {
        if (!isCloud) {
            click(shown, "radioButtonOld");
        }
        click(shown, isImport ? "xmlFileDialogButton" : "buttonFileChooser");
        // The second press comes while the first run waits (its page or its reply).
        QTimer::singleShot(0, shown, [&, shown]() {
            ++secondPresses;
            QVERIFY(!shown->isEnabled());
            QTest::mouseClick(part<QPushButton>(shown, "ok"), Qt::LeftButton);
            QMetaObject::invokeMethod(shown, "accept");
            QTest::keyClick(shown, Qt::Key_Escape);
            QMetaObject::invokeMethod(shown, "reject");
            QVERIFY(shown->isVisible());
        });
        click(shown, "ok");
    });
    QCOMPARE(secondPresses, 1);
    QCOMPARE(result, 1);
    if (way == QLatin1String("local import")) {
        QCOMPARE(ZRTestSql::count("SELECT COUNT(*) FROM ZRCategory"), 2);
        QCOMPARE(rowCount(), 2 * rowsBefore);
    } else {
        QCOMPARE(rowCount(), rowsBefore);
    }
    int sent = 0;
    for (const QJsonValue& request : m_pServer->requests(before)) {
        const int function = request.toObject().value("function").toInt();
        sent += function == ZRFunctionImportAll || function == ZRFunctionExportLesson ? 1 : 0;
    }
    QCOMPARE(sent, isCloud ? 1 : 0);
}

void tst_XmlDialogs::localFailuresChangeNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("stylesheet");
    QTest::addColumn<qint64>("textId"); // 0: the library's report
    QTest::newRow("missing file") << "missing.xml" << QByteArray() << QString() << qint64(30965);
    QTest::newRow("not well-formed")
        << "broken.xml" << QByteArray("<?xml version=\"1.0\"?><ZRXML><Lesson>") << QString()
        << qint64(0);
    QTest::newRow("invalid against every DTD")
        << "invalid.xml" << QByteArray("<?xml version=\"1.0\"?><ZRXML><Card/></ZRXML>") << QString()
        << qint64(0);
    QTest::newRow("stylesheet missing") << "ok.xml" << QByteArray() << "missing.xsl" << qint64(0);
}

// A file the import cannot take ends with its reason and stores nothing.
void tst_XmlDialogs::localFailuresChangeNothing()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, stylesheet);
    QFETCH(qint64, textId);
    storeTree();
    const QString folder = m_dir.filePath(QStringLiteral("fail-%1").arg(++m_folderCount));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + file;
    if (!content.isEmpty()) {
        QVERIFY(ZRTestSupport::writeFile(path, content));
    } else if (file == QLatin1String("ok.xml")) {
        QVERIFY(ZRTestSupport::writeFile(
            path, QByteArray(OneLesson).replace("%DOCTYPE%", "").replace("%CONTENT%", "")));
    }
    const int rowsBefore = rowCount();
    QString error;
    const int result = importLocally(
        path, stylesheet.isEmpty() ? QString() : folder + QLatin1Char('/') + stylesheet, 0, &error);
    QCOMPARE(result, 0);
    if (textId != 0) {
        QCOMPARE(error, ZRTextTable::text(textId));
    } else {
        // The library's report (or our refusal before the library reads the file).
        QVERIFY(!error.isEmpty());
        QVERIFY(error != ZRTextTable::text(18113));
    }
    QCOMPARE(rowCount(), rowsBefore);
    QVERIFY(mediaFiles().isEmpty());
}

void tst_XmlDialogs::hostileFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("doctype");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("stylesheet");

    const QByteArray sheetHead =
        "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
        "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">\n";
    QTest::newRow("external entity naming a local file")
        << QByteArray("<!DOCTYPE ZRXML [<!ENTITY x SYSTEM \"file://%OUTSIDE%/secret.txt\">]>\n")
        << QByteArray("&x;") << QByteArray();
    QTest::newRow("external entity naming the test server")
        << QByteArray("<!DOCTYPE ZRXML [<!ENTITY x SYSTEM \"%SERVER%files/x\">]>\n")
        << QByteArray("&x;") << QByteArray();
    QTest::newRow("nested entities")
        << QByteArray("<!DOCTYPE ZRXML [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                      "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
                      "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
                      "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n")
        << QByteArray("&d;") << QByteArray();
    QTest::newRow("internal subset")
        << QByteArray("<!DOCTYPE ZRXML [<!ELEMENT ZRXML ANY>]>\n") << QByteArray() << QByteArray();
    QTest::newRow("document type naming another DTD")
        << QByteArray("<!DOCTYPE ZRXML SYSTEM \"%SERVER%files/other.dtd\">\n") << QByteArray()
        << QByteArray();
    QTest::newRow("stylesheet writing with exsl:document")
        << QByteArray("<!DOCTYPE ZRXML>\n") << QByteArray()
        << sheetHead + "<xsl:template match=\"/\"><exsl:document href=\"%OUTSIDE%/written.txt\">"
                       "x</exsl:document><ZRXML/></xsl:template></xsl:stylesheet>";
    QTest::newRow("stylesheet reading outside with document()")
        << QByteArray("<!DOCTYPE ZRXML>\n") << QByteArray()
        << sheetHead + "<xsl:template match=\"/\"><ZRXML><Lesson><xsl:attribute "
                       "name=\"title\"><xsl:value-of "
                       "select=\"document('file://%OUTSIDE%/secret.xml')\"/></xsl:attribute>"
                       "</Lesson></ZRXML></xsl:template></xsl:stylesheet>";
}

// Each hostile file ends with the library's report, reads and writes no file outside,
// sends no request and leaves the database as it was.
void tst_XmlDialogs::hostileFilesChangeNothing()
{
    QFETCH(QByteArray, doctype);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, stylesheet);
    storeTree();
    QTemporaryDir outside;
    QVERIFY(
        ZRTestSupport::writeFile(outside.filePath(QStringLiteral("secret.txt")), "SECRET-CONTENT"));
    QVERIFY(ZRTestSupport::writeFile(outside.filePath(QStringLiteral("secret.xml")),
                                     "<s>SECRET-CONTENT</s>"));
    const QStringList outsideBefore = ZRTestSupport::filesBelow(outside.path());
    auto fill = [&](QByteArray text) {
        return text.replace("%OUTSIDE%", outside.path().toUtf8())
            .replace("%SERVER%", m_pServer->baseUrl().toUtf8());
    };
    const QString folder = m_dir.filePath(QStringLiteral("hostile-%1").arg(++m_folderCount));
    const QString path = folder + QStringLiteral("/cards.xml");
    QVERIFY(ZRTestSupport::writeFile(
        path,
        QByteArray(OneLesson).replace("%DOCTYPE%", fill(doctype)).replace("%CONTENT%", content)));
    QString sheetPath;
    if (!stylesheet.isEmpty()) {
        sheetPath = folder + QStringLiteral("/hostile.xsl");
        QVERIFY(ZRTestSupport::writeFile(sheetPath, fill(stylesheet)));
    }
    const QStringList folderBefore = ZRTestSupport::filesBelow(folder);
    const int rowsBefore = rowCount();
    const qlonglong before = m_pServer->nextRequestSeq();
    const qint64 logStart = ZRTestLog::size();

    QString error;
    QCOMPARE(importLocally(path, sheetPath, 0, &error), 0);
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(QStringLiteral("SECRET-CONTENT")));
    QCOMPARE(rowCount(), rowsBefore);
    QVERIFY(mediaFiles().isEmpty());
    QCOMPARE(ZRTestSupport::filesBelow(outside.path()), outsideBefore);
    QCOMPARE(ZRTestSupport::filesBelow(folder), folderBefore);
    QVERIFY(m_pServer->requests(before).isEmpty());
    QVERIFY(!ZRTestLog::since(logStart).contains(QStringLiteral("SECRET-CONTENT")));
}

// A store that fails half-way leaves no row and no new media file.
void tst_XmlDialogs::failingStoreLeavesNoRowAndNoMedia()
{
    const QString folder = m_dir.filePath(QStringLiteral("store-fails"));
    QVERIFY(ZRTestSupport::writeFile(folder + QStringLiteral("/ton.mp3"),
                                     QByteArray("sound ").repeated(500)));
    QVERIFY(ZRTestSupport::writeFile(
        folder + QStringLiteral("/ton.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ZRXML>\n<ZRXML><Lesson "
        "title=\"Ton\"><Textfilecard><Question><![CDATA[<html><body><embed src=\"ton.mp3\" "
        "type=\"audio/mpeg\"></body></html>]]></Question><Answer><![CDATA[a]]></Answer><Crib/>"
        "</Textfilecard></Lesson></ZRXML>\n"));
    QVERIFY(ZRTestSql::exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (7, 'K')")));
    const int rowsBefore = rowCount();
    QVERIFY(ZRTestSql::exec(QStringLiteral("CREATE TRIGGER fail_media BEFORE INSERT ON ZRMedia "
                                           "BEGIN SELECT RAISE(ABORT, 'no media'); END")));
    QString error;
    const int result = importLocally(folder + QStringLiteral("/ton.xml"), QString(), 7, &error);
    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER fail_media")));
    QCOMPARE(result, 0);
    QCOMPARE(error, ZRTextTable::text(18113));
    QCOMPARE(rowCount(), rowsBefore);
    QVERIFY(mediaFiles().isEmpty());

    // The same file lands whole once the store works.
    QCOMPARE(importLocally(folder + QStringLiteral("/ton.xml"), QString(), 7, &error), 1);
    QCOMPARE(ZRTestSql::count("SELECT COUNT(*) FROM ZRLesson WHERE fk_category = 7"), 1);
    QCOMPARE(mediaFiles().size(), 1);
}

// ---- The cloud ways ------------------------------------------------------------------

void tst_XmlDialogs::cloudImportSendsThePackage_data()
{
    QTest::addColumn<bool>("reimport");
    QTest::addColumn<bool>("deleteNotUpdated");
    QTest::addColumn<bool>("lessonTarget");
    QTest::addColumn<bool>("categoryTarget");
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("query");
    QTest::newRow("re-import wins over the targets")
        << true << true << true << true << int(ZRFunctionImportAll)
        << "import?blocksize=16384&deleteNonUpdated=true&reimport=true";
    QTest::newRow("into the lesson")
        << false << false << true << true << int(ZRFunctionImportLesson) << "blocksize=16384";
    QTest::newRow("into the category")
        << false << false << false << true << int(ZRFunctionImportCategory) << "blocksize=16384";
    QTest::newRow("into the account")
        << false << false << false << false << int(ZRFunctionImportAll)
        << "import?blocksize=16384&deleteNonUpdated=false&reimport=false";
}

// The package goes unchanged to the operation the options and targets choose; the dialog
// shows the transfer and ends accepted.
void tst_XmlDialogs::cloudImportSendsThePackage()
{
    QFETCH(bool, reimport);
    QFETCH(bool, deleteNotUpdated);
    QFETCH(bool, lessonTarget);
    QFETCH(bool, categoryTarget);
    QFETCH(int, function);
    QFETCH(QString, query);
    const qlonglong category =
        seed("category", {QJsonObject{{"title", "Biologie"}, {"status", "ACTIVE"}}}).value(0);
    const qlonglong lesson =
        seed("lesson",
             {QJsonObject{{"title", "Zelle"}, {"status", "ACTIVE"}, {"category_ref", category}}})
            .value(0);
    const QString path = m_dir.filePath(QStringLiteral("paket-%1.zr2").arg(++m_folderCount));
    QVERIFY(writePackage(path));
    const QByteArray package = ZRTestSupport::readFile(path);

    const qint64 logStart = ZRTestLog::size();
    ZRXMLImportDialog dialog;
    dialog.setLessonCloudId(lessonTarget ? lesson : 0);
    dialog.setCategoryCloudId(categoryTarget ? category : 0);
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRFileDialogHandler::setNextFileName(path);
    const int result = runDialog(dialog, [&](QWidget* shown) {
        click(shown, "xmlFileDialogButton");
        if (reimport) {
            click(shown, "checkBoxReimport");
        }
        if (deleteNotUpdated) {
            click(shown, "checkBoxReimportDelete");
        }
        click(shown, "ok");
        QVERIFY(!shown->isEnabled());
        QVERIFY(part<QWidget>(shown, "cloudImportProgressLabel")->isVisible());
    });
    QVERIFY2(result == 1,
             qPrintable(dialog.errorMessage() + ZRTestLog::since(logStart).right(3000)));
    QJsonObject sent;
    for (const QJsonValue& request : m_pServer->requests(before)) {
        if (request.toObject().value("function").toInt() == function) {
            sent = request.toObject();
        }
    }
    QVERIFY(!sent.isEmpty());
    QVERIFY2(sent.value("url").toString().endsWith(query),
             qPrintable(sent.value("url").toString()));
    if (function == ZRFunctionImportLesson) {
        QVERIFY(sent.value("url").toString().contains(QString::number(lesson)));
    } else if (function == ZRFunctionImportCategory) {
        QVERIFY(sent.value("url").toString().contains(QString::number(category)));
    }
    QCOMPARE(sent.value("body").toString().toUtf8(), package);
    // Below 1 MiB: 0 of 0, with the completion text once everything went out.
    QCOMPARE(part<QLabel>(&dialog, "cloudImportProgressLabel")->text(),
             ZRTextTable::text(9868).arg(0).arg(0) + "\n\n" + ZRTextTable::text(11365));
    QCOMPARE(rowCount(), 0);
}

void tst_XmlDialogs::cloudExportSavesThePackage_data()
{
    QTest::addColumn<bool>("lessonHasCloudId");
    QTest::addColumn<int>("function");
    QTest::newRow("the lesson") << true << int(ZRFunctionExportLesson);
    QTest::newRow("a lesson without cloud id: its category")
        << false << int(ZRFunctionExportCategory);
}

// The package the service sends lands unchanged in exactly the chosen file.
void tst_XmlDialogs::cloudExportSavesThePackage()
{
    QFETCH(bool, lessonHasCloudId);
    QFETCH(int, function);
    const qlonglong cloudCategory =
        seed("category", {QJsonObject{{"title", "Biologie"}, {"status", "ACTIVE"}}}).value(0);
    const qlonglong cloudLesson = seed("lesson", {QJsonObject{{"title", "Zelle"},
                                                              {"status", "ACTIVE"},
                                                              {"category_ref", cloudCategory}}})
                                      .value(0);
    seed("filecard", {QJsonObject{{"type", "TEXT"},
                                  {"status", "ACTIVE"},
                                  {"question", "<p>Was ist ATP?</p>"},
                                  {"lesson_ref", cloudLesson}}});
    ZRCategory category;
    category.setId(3);
    category.setCloudID(cloudCategory);
    ZRLesson lesson;
    lesson.setId(4);
    lesson.setCloudID(lessonHasCloudId ? cloudLesson : 0);
    const QString folder = m_dir.filePath(QStringLiteral("package-%1").arg(++m_folderCount));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Zelle.zr2");

    ZRXMLExportDialog dialog;
    dialog.setCategory(&category);
    dialog.setLesson(&lesson);
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRFileDialogHandler::setNextFileName(path);
    const int result = runDialog(dialog, [](QWidget* shown) {
        click(shown, "buttonFileChooser");
        click(shown, "ok");
        QVERIFY(!shown->isEnabled());
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    });
    QVERIFY2(result == 1, qPrintable(dialog.errorMessage()));
    QCOMPARE(dialog.filePath(), path);
    QCOMPARE(ZRTestSupport::filesBelow(folder), QStringList{QStringLiteral("Zelle.zr2")});
    int requests = 0;
    QString url;
    for (const QJsonValue& request : m_pServer->requests(before)) {
        if (request.toObject().value("function").toInt() == function) {
            ++requests;
            url = request.toObject().value("url").toString();
        }
    }
    QCOMPARE(requests, 1);
    QVERIFY(url.contains(QString::number(lessonHasCloudId ? cloudLesson : cloudCategory)));
    QVERIFY(url.endsWith(QStringLiteral("blocksize=16384")));
    const QJsonObject package = QJsonDocument::fromJson(ZRTestSupport::readFile(path)).object();
    QCOMPARE(package.value("format").toString(), QStringLiteral("mindorra-package"));
    QVERIFY(ZRTestSupport::readFile(path).contains("Was ist ATP?"));
    QCOMPARE(part<QLabel>(&dialog, "labelProgress")->text(),
             ZRTextTable::text(12485).arg(QStringLiteral("\n\n0")));
}

void tst_XmlDialogs::cloudWaysNeedASynchronisedDatabase_data()
{
    QTest::addColumn<bool>("isImport");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<qint64>("textId");
    QTest::newRow("import, unsynchronised changes") << true << true << qint64(10829);
    QTest::newRow("export, unsynchronised changes") << false << true << qint64(6261);
    QTest::newRow("export, no cloud id") << false << false << qint64(20608);
}

// A cloud way is refused while changes wait for upload, and a new export of content the
// account does not hold ends at once; neither sends anything or writes a file.
void tst_XmlDialogs::cloudWaysNeedASynchronisedDatabase()
{
    QFETCH(bool, isImport);
    QFETCH(bool, changed);
    QFETCH(qint64, textId);
    const Stored stored = storeTree();
    if (changed) {
        QVERIFY(ZRTestSql::exec(QStringLiteral("UPDATE ZRFileCard SET changed = 1 WHERE id = "
                                               "(SELECT MIN(id) FROM ZRFileCard)")));
    }
    const QString path = m_dir.filePath(QStringLiteral("refused-%1.zr2").arg(++m_folderCount));
    if (isImport) {
        QVERIFY(ZRTestSupport::writeFile(path, "{}"));
    }
    ZRCategory category;
    category.setId(stored.categoryId);
    category.setCloudID(changed ? 4711 : 0);
    std::unique_ptr<QDialog> dialog;
    if (isImport) {
        auto importer = std::make_unique<ZRXMLImportDialog>();
        importer->setCategoryCloudId(4711);
        dialog = std::move(importer);
    } else {
        auto exporter = std::make_unique<ZRXMLExportDialog>();
        exporter->setCategory(&category);
        dialog = std::move(exporter);
    }
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRFileDialogHandler::setNextFileName(path);
    const int result = runDialog(*dialog, [isImport](QWidget* shown) {
        click(shown, isImport ? "xmlFileDialogButton" : "buttonFileChooser");
        click(shown, "ok");
    });
    QCOMPARE(result, 0);
    const QString message = isImport
                                ? static_cast<ZRXMLImportDialog*>(dialog.get())->errorMessage()
                                : static_cast<ZRXMLExportDialog*>(dialog.get())->errorMessage();
    QCOMPARE(message, ZRTextTable::text(textId));
    QVERIFY(m_pServer->requests(before).isEmpty());
    QCOMPARE(QFile::exists(path), isImport);
}

void tst_XmlDialogs::cloudImportErrors_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("box");
    QTest::newRow("network error") << QJsonObject{{"kind", "drop"}, {"count", 10}}
                                   << ZRTextTable::text(24482) + '|' + ZRTextTable::text(6959);
    QTest::newRow("masked server error")
        << QJsonObject{{"kind", "error"}, {"key", "DEFAULT_MASKED_ERROR_MESSAGE"}, {"status", 500}}
        << ZRTextTable::text(18137) + '|' + ZRTextTable::text(18603);
    QTest::newRow("another server error")
        << QJsonObject{{"kind", "error"}, {"key", "INVALID_CATEGORY"}, {"status", 400}}
        << QString();
}

// An error of the import's own request ends it with an empty result text (after a failed
// import that left one); network and masked errors show the dialog's own box.
void tst_XmlDialogs::cloudImportErrors()
{
    QFETCH(QJsonObject, fault);
    QFETCH(QString, box);
    fault.insert("function", int(ZRFunctionImportAll));
    m_pServer->addFault(fault);
    const QString path = m_dir.filePath(QStringLiteral("error-%1.zr2").arg(++m_folderCount));
    QVERIFY(ZRTestSupport::writeFile(path, "{}"));

    ZRXMLImportDialog dialog;
    QCOMPARE(runDialog(dialog, [](QWidget* shown) { click(shown, "ok"); }), 0);
    QCOMPARE(dialog.errorMessage(), ZRTextTable::text(23167));

    ErrorBoxAnswerer boxes;
    ZRFileDialogHandler::setNextFileName(path);
    const qint64 logStart = ZRTestLog::size();
    const int result = runDialog(dialog, [](QWidget* shown) {
        click(shown, "xmlFileDialogButton");
        click(shown, "ok");
    });
    QVERIFY2(result == 0, qPrintable(ZRTestLog::since(logStart).right(3000)));
    QVERIFY2(boxes.shown.size() == (box.isEmpty() ? 0 : 1),
             qPrintable(ZRTestLog::since(logStart).right(3000)));
    QCOMPARE(dialog.errorMessage(), QString());
    QCOMPARE(boxes.shown.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QVERIFY2(boxes.shown.first().startsWith(box), qPrintable(boxes.shown.first()));
    }
    QVERIFY(dialog.isEnabled());
    QVERIFY(!dialog.isBusy());
}

// A failing package download removes the partial file.
void tst_XmlDialogs::cloudExportErrorRemovesTheFile()
{
    m_pServer->addFault(
        {{"kind", "status"}, {"function", int(ZRFunctionExportLesson)}, {"status", 500}});
    ZRLesson lesson;
    lesson.setId(4);
    lesson.setCloudID(1234);
    const QString path = m_dir.filePath(QStringLiteral("failing.zr2"));
    ZRXMLExportDialog dialog;
    dialog.setLesson(&lesson);
    ZRFileDialogHandler::setNextFileName(path);
    const int result = runDialog(dialog, [](QWidget* shown) {
        click(shown, "buttonFileChooser");
        click(shown, "ok");
    });
    QCOMPARE(result, 0);
    QCOMPARE(dialog.errorMessage(), ZRTextTable::text(6959));
    QVERIFY(!QFile::exists(path));
}

void tst_XmlDialogs::otherRequestsErrorsStayWithTheirReceiver_data()
{
    QTest::addColumn<bool>("isImport");
    QTest::newRow("cloud import") << true;
    QTest::newRow("cloud export") << false;
}

// While a cloud import or export waits, another request fails: its error stays with its
// own receiver, and the dialog goes on to its own outcome.
void tst_XmlDialogs::otherRequestsErrorsStayWithTheirReceiver()
{
    QFETCH(bool, isImport);
    const qlonglong cloudCategory =
        seed("category", {QJsonObject{{"title", "Biologie"}, {"status", "ACTIVE"}}}).value(0);
    const qlonglong cloudLesson = seed("lesson", {QJsonObject{{"title", "Zelle"},
                                                              {"status", "ACTIVE"},
                                                              {"category_ref", cloudCategory}}})
                                      .value(0);
    m_pServer->addFault({{"kind", "delay"},
                         {"function", int(isImport ? ZRFunctionImportAll : ZRFunctionExportLesson)},
                         {"ms", 600}});
    m_pServer->addFault({{"kind", "error"},
                         {"function", int(ZRFunctionQuota)},
                         {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                         {"status", 500}});
    const QString path = m_dir.filePath(QStringLiteral("other-%1.zr2").arg(++m_folderCount));
    if (isImport) {
        QVERIFY(writePackage(path));
    }
    ZRLesson lesson;
    lesson.setId(4);
    lesson.setCloudID(cloudLesson);
    std::unique_ptr<QDialog> dialog;
    if (isImport) {
        dialog = std::make_unique<ZRXMLImportDialog>();
    } else {
        auto exporter = std::make_unique<ZRXMLExportDialog>();
        exporter->setLesson(&lesson);
        dialog = std::move(exporter);
    }
    std::unique_ptr<ReplyError> otherError;
    ErrorBoxAnswerer boxes;
    ZRFileDialogHandler::setNextFileName(path);
    const int result = runDialog(*dialog, [&](QWidget* shown) {
        click(shown, isImport ? "xmlFileDialogButton" : "buttonFileChooser");
        click(shown, "ok");
        otherError = std::make_unique<ReplyError>(
            ZRRestfulCommunicationService::instance()->getUserQuotaStatistic());
    });
    QCOMPARE(result, 1);
    QVERIFY(otherError);
    const std::shared_ptr<ZRErrorObj> other = otherError->wait();
    QVERIFY(other);
    QVERIFY(!other->getHandledBy().contains(QStringLiteral("ZRXML")));
    QVERIFY(boxes.shown.isEmpty());
    if (!isImport) {
        QVERIFY(ZRTestSupport::readFile(path).contains("mindorra-package"));
    }
}

ZR_WEBENGINE_TEST_MAIN(tst_XmlDialogs)
#include "tst_xmldialogs.moc"
