#include "ZRCSVImportDoneDialog.h"
#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRComboBoxCategoryFilter.h"
#include "ZRContentExchangeRunner.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorBoxAnswerer.h"
#include "ZRExchangeDialogRunner.h"
#include "ZRFileCard.h"
#include "ZRFileCardEditView.h"
#include "ZRFileCardEditorPane.h"
#include "ZRFileCardsTableModel.h"
#include "ZRFileDialogHandler.h"
#include "ZRHtmlProcessor.h"
#include "ZRLesson.h"
#include "ZRLessonTreeFixture.h"
#include "ZRLessonsTestWidgets.h"
#include "ZRModalResponder.h"
#include "ZRMyLessonsView.h"
#include "ZRTableViewFilecards.h"
#include "ZRTextEdit.h"
#include "ZRTextTable.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRWebEngineTestMain.h"
#include "ZRXMLImportDialog.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
constexpr int kWait = 20000;

// Records what the page asks of the dialogs and answers as told.
class FakeExchange : public ZRContentExchangeRunner
{
public:
    Outcome answer;
    int csvRuns = 0;
    int imports = 0;
    int exports = 0;
    ImportTargets targets;
    ZRCategory* exportedCategory = nullptr;
    ZRLesson* exportedLesson = nullptr;

    void importCsv(ZRCategory*, const std::function<void(const ZRLesson*)>&) override { ++csvRuns; }
    Outcome runContentImport(const ImportTargets& given) override
    {
        ++imports;
        targets = given;
        return answer;
    }
    Outcome runExport(ZRCategory* category, ZRLesson* lesson) override
    {
        ++exports;
        exportedCategory = category;
        exportedLesson = lesson;
        return answer;
    }
};

void click(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name));
    QVERIFY2(button != nullptr, name);
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The lessons page with what the program installs into it: the import and export
// dialogs (through the exchange runner) and the card editor beside the card table, over
// a real enciphered database.
class tst_LessonsPageWiring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void commandsReportTheDialogsOutcome_data();
    void commandsReportTheDialogsOutcome();
    void readOnlyCategoryTakesNoImport();
    void exportThenImportThroughTheDialogs();
    void csvImportAddsTheLessonAfterTheDialog();
    void editsInTheEditorReachTheCard();

private:
    ZRLesson* addLessonWithCards(ZRCategory* category, const QString& title, int cards);
    std::unique_ptr<ZRMyLessonsView> openPage(int categoryId, int lessonId,
                                              ZRCardEditorPane* editor = nullptr);

    ZRLessonTreeFixture m_fixture;
    QTemporaryDir m_dir;
};

void tst_LessonsPageWiring::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_fixture.open());
}

void tst_LessonsPageWiring::cleanupTestCase()
{
    ZRContentExchangeRunner::install(nullptr);
    // The hidden pages go before the application object.
    ZRHtmlProcessor::deleteInstance();
}

void tst_LessonsPageWiring::init()
{
    ZRUserController::instance()->getCurrentUser()->clear();
    QVERIFY(m_fixture.reset());
    ZRFileDialogHandler::clearNextFileNames();
}

void tst_LessonsPageWiring::cleanup()
{
    ZRContentExchangeRunner::install(nullptr);
    ZRUserController::instance()->getCurrentUser()->clear();
}

ZRLesson* tst_LessonsPageWiring::addLessonWithCards(ZRCategory* category, const QString& title,
                                                    int cards)
{
    ZRLesson* lesson = m_fixture.addLesson(category, nullptr, title);
    for (int i = 0; i < cards; ++i) {
        m_fixture.addCard(lesson, i, QStringLiteral("<p>%1 Frage %2</p>").arg(title).arg(i),
                          QStringLiteral("<p>%1 Antwort %2</p>").arg(title).arg(i));
    }
    return lesson;
}

std::unique_ptr<ZRMyLessonsView> tst_LessonsPageWiring::openPage(int categoryId, int lessonId,
                                                                 ZRCardEditorPane* editor)
{
    return ZRLessonsTestWidgets::openPage<ZRMyLessonsView>(
        [editor]() {
            auto page = std::make_unique<ZRMyLessonsView>(nullptr, editor);
            page->resize(1200, 800);
            return page;
        },
        categoryId, lessonId, false);
}

void tst_LessonsPageWiring::commandsReportTheDialogsOutcome_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("package");
    QTest::addColumn<QString>("error");
    // The message's title and text ids; 0: no message at all.
    QTest::addColumn<qint64>("title");
    QTest::addColumn<qint64>("message");
    QTest::newRow("package import sent")
        << "import" << 1 << true << "" << qint64(12676) << qint64(25785);
    QTest::newRow("file import done")
        << "import" << 1 << false << "" << qint64(12676) << qint64(322);
    QTest::newRow("import failed")
        << "import" << 0 << false << "Datei kaputt" << qint64(21216) << qint64(0);
    QTest::newRow("import cancelled") << "import" << 0 << true << "" << qint64(0) << qint64(0);
    QTest::newRow("lesson export done")
        << "export" << 1 << false << "" << qint64(29679) << qint64(10136);
    QTest::newRow("category export done")
        << "exportCategory" << 1 << false << "" << qint64(29679) << qint64(10136);
    QTest::newRow("export failed")
        << "export" << 0 << false << "Platte voll" << qint64(21216) << qint64(0);
    QTest::newRow("export cancelled") << "export" << 0 << false << "" << qint64(0) << qint64(0);
}

// What the page gives the dialogs (targets with local and cloud ids, the lesson or the
// whole category), what it shows after them, and that it always leaves a reload behind.
// A file import that made nothing new keeps the chosen category.
void tst_LessonsPageWiring::commandsReportTheDialogsOutcome()
{
    QFETCH(QString, command);
    QFETCH(int, result);
    QFETCH(bool, package);
    QFETCH(QString, error);
    QFETCH(qint64, title);
    QFETCH(qint64, message);
    m_fixture.addCategory(QStringLiteral("Anatomie"));
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    category->setCloudID(4711);
    ZRLesson* lesson = addLessonWithCards(category, QStringLiteral("Zelle"), 1);
    lesson->setCloudID(815);
    QVERIFY(getDatabase()->storeCategory(category, 1));
    QVERIFY(getDatabase()->storeLesson(lesson, lesson->categoryKey(), lesson->parentKey()));
    FakeExchange exchange;
    exchange.answer.result = result;
    exchange.answer.packageImport = package;
    exchange.answer.errorMessage = error;
    exchange.answer.filePath = m_dir.filePath(QStringLiteral("Zelle/Zelle.xml"));
    ZRContentExchangeRunner::install(&exchange);
    auto page = openPage(category->id(), lesson->id());
    const QString chosen = page->categoryChooser()->currentText();
    QVERIFY(chosen.contains(QStringLiteral("Biologie")));

    ZRErrorBoxAnswerer boxes;
    if (command == QLatin1String("import")) {
        page->menuActionImportContent();
        QCOMPARE(exchange.imports, 1);
        QCOMPARE(exchange.targets.categoryId, category->id());
        QCOMPARE(exchange.targets.categoryCloudId, qint64(4711));
        QCOMPARE(exchange.targets.lessonId, lesson->id());
        QCOMPARE(exchange.targets.lessonCloudId, qint64(815));
    } else {
        if (command == QLatin1String("exportCategory")) {
            page->menuActionExportCategory();
        } else {
            page->menuActionStartExport();
        }
        QCOMPARE(exchange.exports, 1);
        QCOMPARE(exchange.exportedCategory->id(), category->id());
        QCOMPARE(exchange.exportedLesson != nullptr, command == QLatin1String("export"));
        if (exchange.exportedLesson) {
            QCOMPARE(exchange.exportedLesson->id(), lesson->id());
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), title != 0 ? 1 : 0, kWait);
    if (title != 0) {
        QVERIFY2(boxes.saw(ZRTextTable::text(title)), qPrintable(boxes.shown.join(" / ")));
        QString text = message != 0 ? ZRTextTable::text(message) : error;
        if (message == 10136) {
            text = text.arg(exchange.answer.filePath);
        }
        QVERIFY2(boxes.saw(text), qPrintable(boxes.shown.join(" / ")));
    }
    // The file import reloaded the page already; every other end leaves the reload to
    // the next visit.
    const bool reloaded = command == QLatin1String("import") && result == 1 && !package;
    QCOMPARE(page->isReloadNeeded(), !reloaded);
    QCOMPARE(page->categoryChooser()->currentText(), chosen);
}

void tst_LessonsPageWiring::readOnlyCategoryTakesNoImport()
{
    ZRCategory* bought = m_fixture.addCategory(QStringLiteral("Gekauft"), true);
    ZRLesson* lesson = addLessonWithCards(bought, QStringLiteral("Zelle"), 1);
    FakeExchange exchange;
    exchange.answer.result = 1;
    ZRContentExchangeRunner::install(&exchange);
    auto page = openPage(bought->id(), lesson->id());
    ZRErrorBoxAnswerer boxes;
    page->menuActionImportContent();
    page->menuActionImportFromCSV();
    QCOMPARE(exchange.imports, 0);
    QCOMPARE(exchange.csvRuns, 0);
    // Exports read only: they work for a bought category too.
    page->menuActionStartExport();
    QCOMPARE(exchange.exports, 1);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, kWait);
}

// The program's runner: the page's export writes the category through the real export
// dialog; the page's import reads it back as a new category, which the chooser then shows,
// and the kept import dialog is ready for the next import.
void tst_LessonsPageWiring::exportThenImportThroughTheDialogs()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, QStringLiteral("Zelle"), 2);
    m_fixture.addCategory(QStringLiteral("Chemie"));
    ZRExchangeDialogRunner runner;
    ZRContentExchangeRunner::install(&runner);
    auto page = openPage(category->id(), lesson->id());

    const QString target = m_dir.filePath(QStringLiteral("karten.xml"));
    ZRFileDialogHandler::setNextFileName(target);
    ZRErrorBoxAnswerer boxes;
    {
        ZRModalResponder exportSteps([](QWidget* dialog) {
            click(dialog, "radioButtonOld");
            click(dialog, "buttonFileChooser");
            click(dialog, "ok");
        });
        page->menuActionExportCategory();
        QVERIFY(exportSteps.answered());
    }
    QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, kWait);
    const QString written = m_dir.filePath(QStringLiteral("XML Export - karten/karten.xml"));
    QVERIFY2(boxes.saw(ZRTextTable::text(10136).arg(written)), qPrintable(boxes.shown.join("/")));
    const QByteArray xml = fileBytes(written);
    QVERIFY(xml.contains("Zelle Frage 1"));
    QVERIFY(page->isReloadNeeded());

    const QStringList before = [] {
        QStringList titles;
        for (const ZRCategory* known :
             ZRUserController::instance()->getCurrentUser()->categories()) {
            titles << known->title();
        }
        return titles;
    }();
    ZRFileDialogHandler::setNextFileName(written);
    {
        ZRModalResponder importSteps([](QWidget* dialog) {
            click(dialog, "radioButtonOld");
            click(dialog, "xmlFileDialogButton");
            click(dialog, "ok");
        });
        page->menuActionImportContent();
        QVERIFY(importSteps.answered());
    }
    QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 2, kWait);
    QVERIFY2(boxes.shown.at(1).contains(ZRTextTable::text(322)), qPrintable(boxes.shown.at(1)));
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    QCOMPARE(user->categories().size(), before.size() + 1);
    page->updateCurrentSelection();
    ZRCategory* shown = ZRCurrentSelection::instance()->getCurrentCategory();
    QVERIFY(shown);
    QVERIFY2(!before.contains(shown->title()), qPrintable(shown->title()));
    QCOMPARE(shown->lessons().size(), 1);
    QCOMPARE(shown->lessons().first()->title(), QStringLiteral("Zelle"));
    QCOMPARE(m_fixture.storedLessons(shown->id()), QStringList{QStringLiteral("Zelle:0:-")});

    // Kept for the next import: the way chosen, the file field empty.
    ZRXMLImportDialog* dialog = runner.importDialog();
    QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("radioButtonOld"))->isChecked());
    QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("xmlLineEdit"))->text().isEmpty());
}

// The CSV import makes its lesson; the page reloads once the dialog has closed and shows
// the lesson in the tree.
void tst_LessonsPageWiring::csvImportAddsTheLessonAfterTheDialog()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Sprachen"));
    ZRExchangeDialogRunner runner;
    ZRContentExchangeRunner::install(&runner);
    auto page = openPage(category->id(), -1);
    const QString path = m_dir.filePath(QStringLiteral("Vokabeln.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Haus;house\r\nBaum;tree\r\nKatze;cat\r\n");
    }
    ZRFileDialogHandler::setNextFileName(path);
    ZRCategoryLessonModel* tree = page->lessonTree()->categoryLessonModel();
    int rowsDuringDialog = -1;
    // The result dialog comes while the import runs, which keeps painting.
    QTimer resultWatch;
    connect(&resultWatch, &QTimer::timeout, this, [&]() {
        auto* result = qobject_cast<ZRCSVImportDoneDialog*>(QApplication::activeModalWidget());
        if (!result || !result->isVisible()) {
            return;
        }
        resultWatch.stop();
        rowsDuringDialog = tree->rowCount();
        if (auto* ok = result->findChild<QPushButton*>(QStringLiteral("pushButtonOk"))) {
            ok->click();
        }
    });
    resultWatch.start(5);
    ZRModalResponder view([](QWidget* dialog) { click(dialog, "pushButtonImport"); });
    page->menuActionImportFromCSV();
    QVERIFY(view.answered());
    QVERIFY(!resultWatch.isActive());
    QCOMPARE(rowsDuringDialog, 0);
    const QStringList lessons = m_fixture.storedLessons(category->id());
    QCOMPARE(lessons.size(), 1);
    QVERIFY2(lessons.first().startsWith(QStringLiteral("Vokabeln:")), qPrintable(lessons.first()));
    QCOMPARE(tree->rowCount(), 1);
    QCOMPARE(tree->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("Vokabeln"));
    QCOMPARE(ZRLessonTreeFixture::scalar(
                 QStringLiteral("SELECT COUNT(*) FROM ZRFileCard WHERE deleted = 0")),
             3);
}

// The real card editor beside the table: the chosen card shows in it, typed text reaches
// the card, and the page's commit (and paging on) stores it.
void tst_LessonsPageWiring::editsInTheEditorReachTheCard()
{
    ZRCategory* category = m_fixture.addCategory(QStringLiteral("Biologie"));
    ZRLesson* lesson = addLessonWithCards(category, QStringLiteral("Zelle"), 3);
    auto* pane = new ZRFileCardEditorPane;
    auto page = openPage(category->id(), lesson->id(), pane);
    ZRFileCardEditView* editor = pane->editView();
    QVERIFY(editor);
    QVERIFY(page->isAncestorOf(editor));
    QCOMPARE(editor->objectName(), QStringLiteral("fileCardEditView"));
    QTRY_COMPARE(page->cardTable()->fileCardsModel()->rowCount(), 3);

    page->cardTable()->selectRow(0);
    QTRY_VERIFY(editor->currentFileCard());
    const int firstId = editor->currentFileCard()->id();
    QVERIFY(editor->questionEdit()->toPlainText().contains(QStringLiteral("Zelle Frage 0")));
    editor->questionEdit()->setFocus();
    QTest::keyClick(editor->questionEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor->questionEdit(), QStringLiteral(" Mitochondrien"));
    page->commitCardEdits();
    auto stored = [](int id) {
        ZRFileCard card;
        if (!getDatabase()->loadFilecard(id, card)) {
            return QStringLiteral("(not stored)");
        }
        return card.plainQuestion();
    };
    QVERIFY2(stored(firstId).contains(QStringLiteral("Mitochondrien")),
             qPrintable(stored(firstId)));

    // Paging on stores the shown card's edits first and shows the next card.
    QTest::keyClicks(editor->questionEdit(), QStringLiteral(" Ribosomen"));
    page->slotPageFwd();
    QTRY_VERIFY(editor->currentFileCard() && editor->currentFileCard()->id() != firstId);
    QVERIFY(editor->questionEdit()->toPlainText().contains(QStringLiteral("Zelle Frage 1")));
    QVERIFY2(stored(firstId).contains(QStringLiteral("Ribosomen")), qPrintable(stored(firstId)));

    // Signing out empties the editor.
    page->unsetUser();
    QVERIFY(!editor->currentFileCard());
}

ZR_WEBENGINE_TEST_MAIN(tst_LessonsPageWiring)
#include "tst_lessonspagewiring.moc"
