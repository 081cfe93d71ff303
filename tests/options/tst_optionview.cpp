#include "ZRAutostartEntry.h"
#include "ZRComboBoxClicks.h"
#include "ZRComboBoxFontSize.h"
#include "ZRComboBoxLearningMethods.h"
#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRLearningOptions.h"
#include "ZRModalResponder.h"
#include "ZROptionViewNew.h"
#include "ZRPlaceHolderTextEdit.h"
#include "ZRResizingStackedWidget.h"
#include "ZRSyncService.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTextTable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <functional>

namespace {

const QDateTime kStored = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
const QDateTime kLater = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);

using Rows = QMap<QString, QString>;

// Every option row as "value|change time|changed", keyed by its option key.
Rows optionRows()
{
    Rows rows;
    QSqlQuery query(ZRTestDatabase::connection());
    if (!query.exec(QStringLiteral("SELECT option_key, option_value, object_changed_timestamp, "
                                   "changed FROM ZROption;"))) {
        qWarning() << query.lastError().text();
        return rows;
    }
    while (query.next()) {
        rows.insert(query.value(0).toString(),
                    QStringLiteral("%1|%2|%3")
                        .arg(query.value(1).toString(), query.value(2).toString(),
                             query.value(3).toString()));
    }
    return rows;
}

QString stored(const QString& key)
{
    QString value = QStringLiteral("<missing>");
    loadOptionValue(key, value);
    return value;
}

QStringList storedBoxes(const char* pattern)
{
    QStringList values;
    for (int box = 1; box <= 6; ++box) {
        values << stored(QString::fromLatin1(pattern).arg(box));
    }
    return values;
}

void removeOption(const QString& key)
{
    QSqlQuery query(ZRTestDatabase::connection());
    query.prepare(QStringLiteral("DELETE FROM ZROption WHERE option_key = ?;"));
    query.addBindValue(key);
    QVERIFY(query.exec());
}

// What the messages of one action showed, each answered with the named button.
struct Messages
{
    QStringList texts;
};

// Runs the action and answers every message it shows with the button ("yes" is the
// one button of a plain message); a message nobody answers would block the test.
Messages runAnswering(const std::function<void()>& action, const char* button = "yes")
{
    Messages shown;
    const QString name = QString::fromLatin1(button);
    std::function<void(QWidget*)> answer;
    auto arm = std::make_shared<std::unique_ptr<ZRModalResponder>>();
    answer = [&shown, name, arm, &answer](QWidget* dialog) {
        shown.texts << dialog->findChild<QLabel*>(QStringLiteral("label"))->text();
        // A second message of the same action is answered too.
        *arm = std::make_unique<ZRModalResponder>(answer, 20);
        dialog->findChild<QAbstractButton*>(name)->click();
    };
    *arm = std::make_unique<ZRModalResponder>(answer, 20);
    action();
    for (int i = 0; i < 60; ++i) {
        QCoreApplication::processEvents();
    }
    arm->reset();
    return shown;
}

// A click on a check box's indicator: the box may be wider than what it draws.
void clickBox(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QStringList split(const QString& csv)
{
    return csv.split(QLatin1Char(','));
}

} // namespace

// The options page on a real enciphered user database: what each setting writes, the
// messages of the probability, day and session-size checks, loading without writing,
// the learning-method pages and the help texts.
class TestOptionView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pageStartsWithItsTextsAndTheRandomPage();

    void formKeepsItsSizes_data();
    void formKeepsItsSizes();
    void tabOrderRunsAcrossThePages();

    void applyProbabilities_data();
    void applyProbabilities();
    void normalisedSharesKeepTheLowestLargestBox_data();
    void normalisedSharesKeepTheLowestLargestBox();
    void defaultButtonsWriteAtOnce();

    void storeDays_data();
    void storeDays();
    void dayEditsAcceptOneToNineHundredNinetyNine_data();
    void dayEditsAcceptOneToNineHundredNinetyNine();

    void sessionSize_data();
    void sessionSize();
    void sessionSizeStillHandledAfterAnUnreadableEntry();

    void cardsADayRadioButtons();
    void cardsADayLoads_data();
    void cardsADayLoads();
    void unchangedCardsADayIsNotStampedAgain();

    void loadingWritesNothing();
    void loadingReplacesUnusableBoxValues_data();
    void loadingReplacesUnusableBoxValues();
    void loadingFollowsASuccessfulSync();

    void fontChangesWriteAndNotify();
    void fontSizeLoads_data();
    void fontSizeLoads();
    void flagsAndOrderWriteTheirValues();
    void autostartFollowsTheCheckBox();

    void learningMethodShowsItsPageOnly();
    void learningMethodBoxIsTheMethodInUse_data();
    void learningMethodBoxIsTheMethodInUse();
    void learningMethodCaptionsShowWhole();
    void explanationIconsShowTheirHelp_data();
    void explanationIconsShowTheirHelp();
    void testTextHeightFollowsItsLines();

private:
    template <typename T>
    T* child(const char* name)
    {
        T* widget = m_pPage->findChild<T*>(QString::fromLatin1(name));
        if (!widget) {
            qFatal("no child %s", name);
        }
        return widget;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    QList<QLineEdit*> boxEdits(const char* pattern);
    void setBoxTexts(const char* pattern, const QStringList& texts);
    QStringList shownBoxes(const char* pattern);
    // Puts the text into the edit as typed and finishes the edit with Return.
    void typeAndFinish(QLineEdit* lineEdit, const QString& text);

    ZRTestDatabase m_database;
    ZRLearningDefaultOptionsWriter m_writer;
    std::unique_ptr<ZRTestClock> m_pClock;
    std::unique_ptr<ZROptionViewNew> m_pPage;
};

void TestOptionView::initTestCase()
{
    ZRDefaultOptionsWriter::install(&m_writer);
    QVERIFY(m_database.open(QString::fromLatin1(
        ZRCryptoService::buildKeyMaterial(QStringLiteral("R"), QStringLiteral("H")))));
    QVERIFY(!ZRTestDatabase::fileHeader(m_database.filePath()).startsWith("SQLite format 3"));
}

void TestOptionView::cleanupTestCase()
{
    getDatabase()->closeDatabaseConnection();
    ZRDefaultOptionsWriter::install(nullptr);
}

void TestOptionView::init()
{
    m_pClock = std::make_unique<ZRTestClock>(kStored);
    storeDefaultOptions();
    storeBoxProbabilities(50, 30, 10, 5, 3, 2);
    storeBoxDays(1, 3, 10, 30, 50, 80);
    storeOptionValue(QStringLiteral("activation_buffer_size"), QStringLiteral("20"));
    setTwistQuestionAnswer(false);
    setAlwaysShowCrib(false);
    storeOptionValue(QStringLiteral("random_order_sequence"), QStringLiteral("0"));
    ZRAutostartEntry::remove();
    m_pPage = std::make_unique<ZROptionViewNew>();
    m_pPage->resize(1000, 900);
    m_pPage->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pPage.get()));
    m_pPage->slotLoadAllOptions();
    m_pClock->set(kLater);
}

void TestOptionView::cleanup()
{
    m_pPage.reset();
    m_pClock.reset();
}

QList<QLineEdit*> TestOptionView::boxEdits(const char* pattern)
{
    QList<QLineEdit*> edits;
    for (int box = 1; box <= 6; ++box) {
        edits << edit(QString::fromLatin1(pattern).arg(box).toLatin1().constData());
    }
    return edits;
}

void TestOptionView::setBoxTexts(const char* pattern, const QStringList& texts)
{
    const QList<QLineEdit*> edits = boxEdits(pattern);
    for (int i = 0; i < 6; ++i) {
        edits[i]->setText(texts.value(i));
    }
}

QStringList TestOptionView::shownBoxes(const char* pattern)
{
    QStringList texts;
    for (QLineEdit* e : boxEdits(pattern)) {
        texts << e->text();
    }
    return texts;
}

void TestOptionView::typeAndFinish(QLineEdit* lineEdit, const QString& text)
{
    lineEdit->setFocus();
    lineEdit->selectAll();
    QTest::keyClick(lineEdit, Qt::Key_Backspace);
    QTest::keyClicks(lineEdit, text);
    QTest::keyClick(lineEdit, Qt::Key_Return);
}

void TestOptionView::pageStartsWithItsTextsAndTheRandomPage()
{
    ZROptionViewNew page;
    QCOMPARE(page.objectName(), QStringLiteral("ZROptionViewNew"));
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("headerGeneral"))->text(),
             ZRTextTable::text(8626));
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("headerExtended"))->text(),
             ZRTextTable::text(7704));
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("labelStartMindorraWhenWindowsStarts"))->text(),
             ZRTextTable::text(24507).arg(QStringLiteral("Mindorra")).toUpper());
    QVERIFY(page.findChild<QLabel*>(QStringLiteral("labelStartMindorraWhenWindowsStarts"))
                ->text()
                .contains(QStringLiteral("MINDORRA")));
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("labelBoxDuration4"))->text(),
             ZRTextTable::text(31538));
    for (const char* hidden : {"labelREST", "checkBoxAutoUpdate", "pushButtonChangePassword"}) {
        QVERIFY2(page.findChild<QWidget*>(QString::fromLatin1(hidden))->isHidden(), hidden);
    }
    QVERIFY(!page.findChild<QLabel*>(QStringLiteral("headerExtended"))->isHidden());
    // The empty test text shows its placeholder, also while no card is selected.
    QCOMPARE(page.findChild<ZRPlaceHolderTextEdit*>(QStringLiteral("textEditTestFont"))
                 ->shownPlaceHolderText(),
             ZRTextTable::text(29905));

    // One page in the stack, the random one; the others stay with the page.
    auto* stack =
        page.findChild<ZRResizingStackedWidget*>(QStringLiteral("stackedWidgetLearningMethods"));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageRandom"));
    QCOMPARE(stack->pages().size(), 3);
    QVERIFY(page.findChild<QWidget*>(QStringLiteral("pageSequence")));

    // The two probability buttons share one width.
    QCOMPARE(
        page.findChild<QPushButton*>(QStringLiteral("pushButtonSaveProbabilities"))->width(),
        page.findChild<QPushButton*>(QStringLiteral("pushButtonProbabilitiesDefault"))->width());
}

void TestOptionView::formKeepsItsSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("method");
    QTest::newRow("small, random") << QSize(700, 400) << 0;
    QTest::newRow("large, random") << QSize(1800, 1300) << 0;
    QTest::newRow("small, long-time") << QSize(700, 400) << 1;
    QTest::newRow("large, long-time") << QSize(1800, 1300) << 1;
}

void TestOptionView::formKeepsItsSizes()
{
    QFETCH(QSize, size);
    QFETCH(int, method);
    child<ZRComboBoxLearningMethods>("comboBoxLearningMethods")->setCurrentIndex(method);
    m_pPage->resize(size);
    QTest::qWait(0);
    QCoreApplication::processEvents();

    for (const char* header : {"headerGeneral", "headerLearningMethods", "headerExtended"}) {
        QCOMPARE(child<QLabel>(header)->height(), 19);
    }
    const char* edits = method == 0 ? "lineEditProbabilityBox%1" : "lineEditDurationBox%1";
    const char* captions = method == 0 ? "labelBoxProbability%1" : "labelBoxDuration%1";
    for (int box = 1; box <= 6; ++box) {
        QLineEdit* boxEdit = edit(QString::fromLatin1(edits).arg(box).toLatin1().constData());
        // Narrow enough that a box row fits the main window's page at the form's width.
        QCOMPARE(boxEdit->size(), QSize(64, 65));
        QCOMPARE(boxEdit->maxLength(), 3);
        QCOMPARE(boxEdit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(boxEdit->contextMenuPolicy(), Qt::NoContextMenu);
        // The caption of box n stands under box n, also past the empty columns.
        QLabel* caption =
            child<QLabel>(QString::fromLatin1(captions).arg(box).toLatin1().constData());
        QVERIFY(caption->y() > boxEdit->y());
        QVERIFY2(qAbs(caption->geometry().center().x() - boxEdit->geometry().center().x()) <= 2,
                 qPrintable(QStringLiteral("box %1").arg(box)));
    }
    const char* single =
        method == 0 ? "lineEditNumberOfCardsInASession" : "lineEditNumberOfCardsADay";
    QCOMPARE(edit(single)->height(), 30);
    for (QLabel* arrow : m_pPage->findChildren<QLabel*>(QRegularExpression("^labelArrow"))) {
        if (arrow->isVisible()) {
            QCOMPARE(arrow->size(), QSize(32, 22));
            QVERIFY(!arrow->pixmap(Qt::ReturnByValue).isNull());
        }
    }
    auto* fonts = child<QFontComboBox>("fontComboBox");
    QVERIFY(!fonts->isEditable());
    QCOMPARE(fonts->fontFilters(), QFontComboBox::ScalableFonts);
}

void TestOptionView::tabOrderRunsAcrossThePages()
{
    // The long-time page's widgets come before the hidden update check box, the random
    // page's after it.
    const QStringList expected = {"lineEditDurationBox6", "pushButtonDaysDefault",
                                  "checkBoxAutoUpdate", "lineEditProbabilityBox1"};
    QWidget* widget = child<QWidget>("lineEditDurationBox6");
    QStringList chain;
    for (int i = 0; i < expected.size(); ++i) {
        chain << widget->objectName();
        widget = widget->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
}

void TestOptionView::applyProbabilities_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("written");

    const QString a = ZRTextTable::text(31559);
    const QString b = ZRTextTable::text(24208);
    const QString before = QStringLiteral("50,30,10,5,3,2");
    QTest::newRow("sum 110, yes") << "60,30,10,5,3,2"
                                  << "yes" << b.arg(110) << "55,27,9,5,3,1"
                                  << "55,27,9,5,3,1";
    QTest::newRow("sum 110, no") << "60,30,10,5,3,2"
                                 << "no" << b.arg(110) << "60,30,10,5,3,2" << before;
    QTest::newRow("a zero") << "50,30,10,5,3,0"
                            << "yes" << a << "50,31,10,5,3,1"
                            << "50,31,10,5,3,1";
    QTest::newRow("twenty each") << "20,20,20,20,20,20"
                                 << "yes" << b.arg(120) << "17,17,17,17,17,15"
                                 << "17,17,17,17,17,15";
    QTest::newRow("all empty") << ",,,,,"
                               << "yes" << a << "1,1,1,1,1,95"
                               << "1,1,1,1,1,95";
    QTest::newRow("not a number") << "40,x,30,10,10,10"
                                  << "yes" << a << "39,1,30,10,10,10"
                                  << "39,1,30,10,10,10";
    QTest::newRow("exactly 100") << "40,30,10,10,5,5"
                                 << "yes" << QString() << "40,30,10,10,5,5"
                                 << "40,30,10,10,5,5";
}

void TestOptionView::applyProbabilities()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QString, written);

    const Rows before = optionRows();
    setBoxTexts("lineEditProbabilityBox%1", split(typed));
    const Messages messages = runAnswering(
        [this]() {
            QTest::mouseClick(child<QPushButton>("pushButtonSaveProbabilities"), Qt::LeftButton);
        },
        button.toLatin1().constData());

    QCOMPARE(messages.texts, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(shownBoxes("lineEditProbabilityBox%1"), split(shown));
    QCOMPARE(storedBoxes("box_%1_prob"), split(written));
    const Rows after = optionRows();
    const QString writtenNow = QStringLiteral("|%1|1").arg(kLater.toMSecsSinceEpoch());
    for (int box = 1; box <= 6; ++box) {
        const QString key = QStringLiteral("box_%1_prob").arg(box);
        if (written == QLatin1String("50,30,10,5,3,2")) {
            // "No" writes nothing: the rows keep their values and change times.
            QCOMPARE(after.value(key), before.value(key));
        } else {
            // Written rows carry the new change time and the changed flag.
            QVERIFY2(after.value(key).endsWith(writtenNow), qPrintable(after.value(key)));
        }
    }
}

void TestOptionView::normalisedSharesKeepTheLowestLargestBox_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("shares");
    // Boxes 1 to 5 round to 20 each, box 6 would be 0: it gets 1, taken from box 1.
    QTest::newRow("box 6 raised") << "100,100,100,100,100,1"
                                  << "19,20,20,20,20,1";
    // Boxes 1 and 2 both 50: the lowest of the equal largest gives up what is over.
    QTest::newRow("equal largest") << "1,1,0,0,0,0"
                                   << "46,50,1,1,1,1";
    // 12.5 rounds to 13, not to the even 12.
    QTest::newRow("halves round away from zero") << "1,1,1,1,1,3"
                                                 << "13,13,13,13,13,35";
}

void TestOptionView::normalisedSharesKeepTheLowestLargestBox()
{
    QFETCH(QString, values);
    QFETCH(QString, shares);
    std::array<int, 6> in{};
    int sum = 0;
    const QStringList parts = split(values);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i] = parts[static_cast<int>(i)].toInt();
        sum += in[i];
    }
    const std::array<int, 6> out = ZROptionViewNew::normalisedShares(in, sum);
    QStringList got;
    for (int share : out) {
        got << QString::number(share);
    }
    QCOMPARE(got, split(shares));
}

void TestOptionView::defaultButtonsWriteAtOnce()
{
    storeBoxProbabilities(40, 30, 10, 10, 5, 5);
    storeBoxDays(2, 4, 8, 16, 32, 64);
    m_pPage->slotLoadAllOptions();
    QCOMPARE(shownBoxes("lineEditDurationBox%1"), split(QStringLiteral("2,4,8,16,32,64")));

    QTest::mouseClick(child<QPushButton>("pushButtonProbabilitiesDefault"), Qt::LeftButton);
    QCOMPARE(shownBoxes("lineEditProbabilityBox%1"), split(QStringLiteral("50,30,10,5,3,2")));
    QCOMPARE(storedBoxes("box_%1_prob"), split(QStringLiteral("50,30,10,5,3,2")));

    auto* combo = child<ZRComboBoxLearningMethods>("comboBoxLearningMethods");
    combo->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>("pushButtonDaysDefault"), Qt::LeftButton);
    QCOMPARE(shownBoxes("lineEditDurationBox%1"), split(QStringLiteral("1,3,10,30,50,80")));
    QCOMPARE(storedBoxes("box_%1_days"), split(QStringLiteral("1,3,10,30,50,80")));
}

void TestOptionView::storeDays_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("finishedBox");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("result");

    QTest::newRow("equal neighbours") << "1,3,3,30,50,80" << 3 << false << "1,3,3,30,50,80";
    QTest::newRow("smaller than the box before")
        << "1,3,2,30,50,80" << 3 << true << "1,3,10,30,50,80";
    QTest::newRow("one cleared") << "1,3,10,,50,80" << 4 << true << "1,3,10,30,50,80";
    QTest::newRow("longer intervals") << "2,5,12,40,90,365" << 6 << false << "2,5,12,40,90,365";
}

void TestOptionView::storeDays()
{
    QFETCH(QString, typed);
    QFETCH(int, finishedBox);
    QFETCH(bool, message);
    QFETCH(QString, result);

    child<ZRComboBoxLearningMethods>("comboBoxLearningMethods")->setCurrentIndex(1);
    storeBoxDays(1, 3, 10, 30, 50, 81); // so that the defaults are a change too
    m_pPage->slotLoadDays();
    const QStringList texts = split(typed);
    const QList<QLineEdit*> edits = boxEdits("lineEditDurationBox%1");
    for (int i = 0; i < 6; ++i) {
        if (i != finishedBox - 1) {
            edits[i]->setText(texts[i]);
        }
    }
    QLineEdit* finished = edits[finishedBox - 1];
    const Messages messages =
        runAnswering([&]() { typeAndFinish(finished, texts[finishedBox - 1]); });

    QCOMPARE(messages.texts, message ? QStringList{ZRTextTable::text(7601)} : QStringList());
    QCOMPARE(shownBoxes("lineEditDurationBox%1"), split(result));
    QCOMPARE(storedBoxes("box_%1_days"), split(result));
    // The edit's signals are unblocked again: a later edit is handled.
    const Messages later = runAnswering([&]() { typeAndFinish(edits[5], QStringLiteral("400")); });
    QVERIFY(later.texts.isEmpty());
    QCOMPARE(stored(QStringLiteral("box_6_days")), QStringLiteral("400"));
}

void TestOptionView::dayEditsAcceptOneToNineHundredNinetyNine_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("leading zero") << "0"
                                  << "";
    QTest::newRow("zero after a digit") << "10"
                                        << "10";
    QTest::newRow("four digits") << "1234"
                                 << "123";
    QTest::newRow("letters") << "a7"
                             << "7";
}

void TestOptionView::dayEditsAcceptOneToNineHundredNinetyNine()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    child<ZRComboBoxLearningMethods>("comboBoxLearningMethods")->setCurrentIndex(1);
    QLineEdit* day = edit("lineEditDurationBox3");
    day->setFocus();
    day->clear();
    QTest::keyClicks(day, keys);
    QCOMPARE(day->text(), text);
    QCOMPARE(day->maxLength(), 3);
    day->setText(QStringLiteral("10")); // leave a valid row behind
}

void TestOptionView::sessionSize_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("written");
    QTest::newRow("four") << "4" << true << "20";
    QTest::newRow("zero") << "0" << true << "20";
    QTest::newRow("five") << "5" << false << "5";
    QTest::newRow("leading zeros kept") << "007" << false << "007";
}

void TestOptionView::sessionSize()
{
    QFETCH(QString, typed);
    QFETCH(bool, message);
    QFETCH(QString, written);
    QLineEdit* field = edit("lineEditNumberOfCardsInASession");
    QCOMPARE(field->text(), QStringLiteral("20"));
    const Messages messages = runAnswering([&]() { typeAndFinish(field, typed); });
    QCOMPARE(messages.texts, message ? QStringList{ZRTextTable::text(4741)} : QStringList());
    QCOMPARE(stored(QStringLiteral("activation_buffer_size")), written);
    // After message D the field shows the stored value again.
    QCOMPARE(field->text(), written);
}

void TestOptionView::sessionSizeStillHandledAfterAnUnreadableEntry()
{
    QLineEdit* field = edit("lineEditNumberOfCardsInASession");
    const Rows before = optionRows();
    field->setText(QStringLiteral("zwölf")); // only the program can put such a text there
    const Messages messages = runAnswering([&]() { emit field->editingFinished(); });
    QVERIFY(messages.texts.isEmpty());
    QCOMPARE(field->text(), QStringLiteral("20"));
    QCOMPARE(optionRows(), before);

    typeAndFinish(field, QStringLiteral("12"));
    QCOMPARE(stored(QStringLiteral("activation_buffer_size")), QStringLiteral("12"));
}

void TestOptionView::cardsADayRadioButtons()
{
    child<ZRComboBoxLearningMethods>("comboBoxLearningMethods")->setCurrentIndex(1);
    auto* unlimited = child<QRadioButton>("radioButtonInfiniteNumberOfCardsADay");
    auto* number = child<QRadioButton>("radioButtonNumberOfCardsADay");
    QLineEdit* field = edit("lineEditNumberOfCardsADay");
    // The defaults hold -1: unlimited, field empty and disabled, the dash shown.
    QVERIFY(unlimited->isChecked());
    QVERIFY(field->text().isEmpty());
    QVERIFY(!field->isEnabled());
    QCOMPARE(field->placeholderText(), QString(QChar(0x2013)));

    QTest::mouseClick(number, Qt::LeftButton);
    QVERIFY(field->isEnabled());
    QCOMPARE(field->text(), QStringLiteral("40"));
    QCOMPARE(stored(QStringLiteral("filecards_per_day_longterm")), QStringLiteral("40"));

    typeAndFinish(field, QStringLiteral("25"));
    QCOMPARE(stored(QStringLiteral("filecards_per_day_longterm")), QStringLiteral("25"));

    QTest::mouseClick(unlimited, Qt::LeftButton);
    QVERIFY(!number->isChecked());
    QVERIFY(field->text().isEmpty());
    QVERIFY(!field->isEnabled());
    QCOMPARE(stored(QStringLiteral("filecards_per_day_longterm")), QStringLiteral("-1"));
}

void TestOptionView::cardsADayLoads_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("unlimited");
    QTest::addColumn<QString>("shown");
    QTest::newRow("unlimited") << "-1" << true << "";
    QTest::newRow("twenty-five") << "25" << false << "25";
    QTest::newRow("unreadable") << "viele" << false << "0";
}

void TestOptionView::cardsADayLoads()
{
    QFETCH(QString, value);
    QFETCH(bool, unlimited);
    QFETCH(QString, shown);
    storeOptionValue(QStringLiteral("filecards_per_day_longterm"), value);
    // Start from the other state, so that loading has to switch.
    storeOptionValue(QStringLiteral("filecards_per_day_longterm"), unlimited ? "12" : "-1");
    m_pPage->slotLoadNumberOfCardsADay();
    storeOptionValue(QStringLiteral("filecards_per_day_longterm"), value);
    const Rows before = optionRows();
    m_pPage->slotLoadNumberOfCardsADay();
    QCOMPARE(child<QRadioButton>("radioButtonInfiniteNumberOfCardsADay")->isChecked(), unlimited);
    QCOMPARE(child<QRadioButton>("radioButtonNumberOfCardsADay")->isChecked(), !unlimited);
    QCOMPARE(edit("lineEditNumberOfCardsADay")->text(), shown);
    QCOMPARE(edit("lineEditNumberOfCardsADay")->isEnabled(), !unlimited);
    QCOMPARE(optionRows(), before);
}

void TestOptionView::unchangedCardsADayIsNotStampedAgain()
{
    // The main window calls this each time the home page opens.
    const Rows before = optionRows();
    m_pPage->slotNumberOfCardsADayChanged();
    QCOMPARE(optionRows(), before);
}

void TestOptionView::loadingWritesNothing()
{
    const QString missingFamily = QStringLiteral("Nonexistent Family Qx");
    QVERIFY(!QFontDatabase().families().contains(missingFamily));
    m_pClock->set(kStored);
    storeOptionValue(QStringLiteral("default_font_name"), missingFamily);
    storeOptionValue(QStringLiteral("default_font_size"), QStringLiteral("10.5"));
    storeOptionValue(QStringLiteral("twist_question_answer"), QStringLiteral("0"));
    storeOptionValue(QStringLiteral("always_show_crib"), QStringLiteral("1"));
    storeOptionValue(QStringLiteral("random_order_sequence"), QStringLiteral("1"));
    storeOptionValue(QStringLiteral("filecards_per_day_longterm"), QStringLiteral("25"));
    QVERIFY(ZRAutostartEntry::write(QStringLiteral("/opt/mindorra/mindorra")));
    // A rewrite of the entry would drop this line.
    QFile entry(ZRAutostartEntry::filePath());
    QVERIFY(entry.open(QIODevice::Append));
    entry.write("# kept\n");
    entry.close();
    m_pClock->set(kLater);

    // A fresh page, as the main window's first load finds it, and a second load.
    m_pPage = std::make_unique<ZROptionViewNew>();
    m_pPage->show();
    QSignalSpy fontChanged(m_pPage.get(), &ZROptionViewNew::signalFontChanged);
    const Rows before = optionRows();
    m_pPage->slotLoadAllOptions();
    m_pPage->slotLoadAllOptions();

    QCOMPARE(optionRows(), before);
    QCOMPARE(
        optionRows().value(QStringLiteral("default_font_name")).section(QLatin1Char('|'), 0, 0),
        missingFamily);
    QCOMPARE(fontChanged.count(), 0);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().endsWith("# kept\n"));

    // The widgets show what is stored; the test text shows the loaded font.
    auto* fonts = child<QFontComboBox>("fontComboBox");
    auto* testText = child<ZRPlaceHolderTextEdit>("textEditTestFont");
    QCOMPARE(testText->font().family(), fonts->currentFont().family());
    QCOMPARE(child<ZRComboBoxFontSize>("comboBoxFontSize")->currentText(), QStringLiteral("10.5"));
    QCOMPARE(testText->font().pointSizeF(), 10.5);
    QVERIFY(child<QCheckBox>("checkBoxTwistQuestionAnswer")->isChecked());
    QVERIFY(child<QCheckBox>("checkBoxShowCrib")->isChecked());
    QVERIFY(child<QRadioButton>("radioButtonSequenceRandom")->isChecked());
    QVERIFY(child<QCheckBox>("checkBoxStartMindorraWhenWindowsStarts")->isChecked());
    QCOMPARE(edit("lineEditNumberOfCardsADay")->text(), QStringLiteral("25"));
    QVERIFY(fonts->hasFocus() || !QApplication::focusWindow());
}

void TestOptionView::loadingReplacesUnusableBoxValues_data()
{
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("probabilitiesReset");
    QTest::addColumn<bool>("daysReset");
    QTest::newRow("missing box 3 probability") << "box_3_prob"
                                               << "2,4,8,16,32,64" << true << false;
    QTest::newRow("falling days") << ""
                                  << "2,4,3,16,32,64" << false << true;
    QTest::newRow("a zero day") << ""
                                << "0,4,8,16,32,64" << false << true;
}

void TestOptionView::loadingReplacesUnusableBoxValues()
{
    QFETCH(QString, remove);
    QFETCH(QString, days);
    QFETCH(bool, probabilitiesReset);
    QFETCH(bool, daysReset);
    storeBoxProbabilities(40, 30, 10, 10, 5, 5);
    const QStringList d = split(days);
    storeBoxDays(d[0].toInt(), d[1].toInt(), d[2].toInt(), d[3].toInt(), d[4].toInt(),
                 d[5].toInt());
    if (!remove.isEmpty()) {
        removeOption(remove);
    }
    m_pPage->slotLoadAllOptions();
    const QStringList probabilities = probabilitiesReset ? split(QStringLiteral("50,30,10,5,3,2"))
                                                         : split(QStringLiteral("40,30,10,10,5,5"));
    QCOMPARE(shownBoxes("lineEditProbabilityBox%1"), probabilities);
    QCOMPARE(storedBoxes("box_%1_prob"), probabilities);
    const QStringList shownDays = daysReset ? split(QStringLiteral("1,3,10,30,50,80")) : d;
    QCOMPARE(shownBoxes("lineEditDurationBox%1"), shownDays);
    QCOMPARE(storedBoxes("box_%1_days"), shownDays);
}

void TestOptionView::loadingFollowsASuccessfulSync()
{
    // What a download brought: the page shows it once the synchronisation succeeded.
    storeBoxDays(2, 4, 8, 16, 32, 64);
    storeOptionValue(QStringLiteral("activation_buffer_size"), QStringLiteral("33"));
    emit ZRSyncService::instance()->signalSyncSuccessful();
    QCOMPARE(shownBoxes("lineEditDurationBox%1"), split(QStringLiteral("2,4,8,16,32,64")));
    QCOMPARE(edit("lineEditNumberOfCardsInASession")->text(), QStringLiteral("33"));
}

void TestOptionView::fontChangesWriteAndNotify()
{
    auto* fonts = child<QFontComboBox>("fontComboBox");
    auto* sizes = child<ZRComboBoxFontSize>("comboBoxFontSize");
    auto* testText = child<ZRPlaceHolderTextEdit>("textEditTestFont");
    QSignalSpy fontChanged(m_pPage.get(), &ZROptionViewNew::signalFontChanged);
    QVERIFY(fonts->count() > 1);

    // The size first: the test text takes it in points.
    sizes->setFocus();
    const int sizeIndex = sizes->findText(QStringLiteral("10.5"));
    QVERIFY(sizeIndex >= 0);
    sizes->setCurrentIndex(sizeIndex);
    QCOMPARE(fontChanged.count(), 1);
    QCOMPARE(stored(QStringLiteral("default_font_size")), QStringLiteral("10.5"));
    QCOMPARE(testText->font().pointSizeF(), 10.5);

    fonts->setFocus();
    const bool down = fonts->currentIndex() + 1 < fonts->count();
    const int other = fonts->currentIndex() + (down ? 1 : -1);
    const QString family = fonts->itemText(other);
    QTest::keyClick(fonts, down ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(fonts->currentIndex(), other);
    QCOMPARE(fontChanged.count(), 2);
    QCOMPARE(stored(QStringLiteral("default_font_name")), family);
    QCOMPARE(optionRows().value(QStringLiteral("default_font_name")),
             QStringLiteral("%1|%2|1").arg(family).arg(kLater.toMSecsSinceEpoch()));
    QCOMPARE(testText->font().family(), family);
    // The family keeps the chosen size.
    QCOMPARE(testText->font().pointSizeF(), 10.5);
}

void TestOptionView::fontSizeLoads_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << "12"
                           << "12";
    QTest::newRow("half") << "10.5"
                          << "10.5";
    QTest::newRow("no such item") << "12.5"
                                  << "20";
    QTest::newRow("missing") << QString() << "20";
}

void TestOptionView::fontSizeLoads()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    storeOptionValue(QStringLiteral("default_font_size"), QStringLiteral("20"));
    m_pPage->slotLoadFontSize();
    if (value.isNull()) {
        removeOption(QStringLiteral("default_font_size"));
    } else {
        storeOptionValue(QStringLiteral("default_font_size"), value);
    }
    QSignalSpy fontChanged(m_pPage.get(), &ZROptionViewNew::signalFontChanged);
    const Rows before = optionRows();
    m_pPage->slotLoadFontSize();
    QCOMPARE(child<ZRComboBoxFontSize>("comboBoxFontSize")->currentText(), shown);
    QCOMPARE(child<ZRPlaceHolderTextEdit>("textEditTestFont")->font().pointSizeF(),
             shown.toDouble());
    QCOMPARE(fontChanged.count(), 0);
    QCOMPARE(optionRows(), before);
}

void TestOptionView::flagsAndOrderWriteTheirValues()
{
    auto* twist = child<QCheckBox>("checkBoxTwistQuestionAnswer");
    auto* crib = child<QCheckBox>("checkBoxShowCrib");
    QVERIFY(!twist->isChecked()); // the default "1": not twisted
    clickBox(twist);
    QCOMPARE(stored(QStringLiteral("twist_question_answer")), QStringLiteral("0"));
    clickBox(twist);
    QCOMPARE(stored(QStringLiteral("twist_question_answer")), QStringLiteral("1"));

    clickBox(crib);
    QCOMPARE(stored(QStringLiteral("always_show_crib")), QStringLiteral("1"));
    clickBox(crib);
    QCOMPARE(stored(QStringLiteral("always_show_crib")), QStringLiteral("0"));

    child<ZRComboBoxLearningMethods>("comboBoxLearningMethods")->setCurrentIndex(2);
    auto* random = child<QRadioButton>("radioButtonSequenceRandom");
    auto* ordered = child<QRadioButton>("radioButtonSequenceOrdered");
    QVERIFY(ordered->isChecked());
    QTest::mouseClick(random, Qt::LeftButton);
    QCOMPARE(stored(QStringLiteral("random_order_sequence")), QStringLiteral("1"));
    QTest::mouseClick(ordered, Qt::LeftButton);
    QCOMPARE(stored(QStringLiteral("random_order_sequence")), QStringLiteral("0"));
    // The long-time page's radio buttons are untouched by the sequence page's.
    QVERIFY(child<QRadioButton>("radioButtonInfiniteNumberOfCardsADay")->isChecked());
}

void TestOptionView::autostartFollowsTheCheckBox()
{
    auto* box = child<QCheckBox>("checkBoxStartMindorraWhenWindowsStarts");
    QVERIFY(!box->isChecked());
    clickBox(box);
    QVERIFY(box->isChecked());
    QVERIFY(ZRAutostartEntry::exists());
    clickBox(box);
    QVERIFY(!ZRAutostartEntry::exists());
}

void TestOptionView::learningMethodShowsItsPageOnly()
{
    auto* combo = child<ZRComboBoxLearningMethods>("comboBoxLearningMethods");
    auto* stack = child<ZRResizingStackedWidget>("stackedWidgetLearningMethods");
    const Rows before = optionRows();
    const char* pages[] = {"pageRandom", "pageLongTime", "pageSequence"};
    QList<int> heights;
    for (int index : {1, 2, 0}) {
        combo->setFocus();
        combo->setCurrentIndex(index);
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->currentWidget()->objectName(), QString::fromLatin1(pages[index]));
        QCOMPARE(stack->maximumHeight(), stack->sizeHint().height());
        heights << stack->maximumHeight();
    }
    // The sequence page is one row: the stack shrinks to it.
    QVERIFY(heights[1] < heights[0]);
    QVERIFY(heights[1] < heights[2]);
    QCOMPARE(optionRows(), before);

    // Renewing the texts keeps the chosen method and its page.
    combo->setCurrentIndex(2);
    m_pPage->retranslateUi();
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageSequence"));
}

void TestOptionView::learningMethodBoxIsTheMethodInUse_data()
{
    QTest::addColumn<int>("inUse");
    QTest::addColumn<int>("chosen");
    const char* pages[] = {"pageRandom", "pageLongTime", "pageSequence"};
    for (int inUse = 0; inUse < 3; ++inUse) {
        const int chosen = (inUse + 1) % 3;
        QTest::addRow("%s, then %s", pages[inUse], pages[chosen]) << inUse << chosen;
    }
}

// The box opens on the method in use with its settings, and the learner's choice there
// becomes the method in use, once: choosing it again writes nothing. A page made anew
// (the next start) opens on it.
void TestOptionView::learningMethodBoxIsTheMethodInUse()
{
    QFETCH(int, inUse);
    QFETCH(int, chosen);
    const char* pages[] = {"pageRandom", "pageLongTime", "pageSequence"};
    m_pClock->set(kStored);
    storeCurrentLearnEngine(inUse);
    m_pClock->set(kLater);
    const Rows before = optionRows();
    m_pPage->slotLoadAllOptions();
    auto* combo = child<ZRComboBoxLearningMethods>("comboBoxLearningMethods");
    auto* stack = child<ZRResizingStackedWidget>("stackedWidgetLearningMethods");
    QCOMPARE(combo->currentLearningMethod().id(), inUse);
    QCOMPARE(stack->currentWidget()->objectName(), QString::fromLatin1(pages[inUse]));
    QCOMPARE(optionRows(), before);

    QSignalSpy changed(m_pPage.get(), &ZROptionViewNew::signalLearningMethodChanged);
    ZRComboBoxClicks::choose(combo, chosen);
    QCOMPARE(stack->currentWidget()->objectName(), QString::fromLatin1(pages[chosen]));
    QCOMPARE(currentLearningMethod().id(), chosen);
    QCOMPARE(changed.count(), 1);
    const QString row = optionRows().value(QStringLiteral("current_learnengine"));
    QCOMPARE(row, QStringLiteral("%1|%2|1").arg(chosen).arg(kLater.toMSecsSinceEpoch()));
    m_pClock->set(kLater.addSecs(60));
    ZRComboBoxClicks::choose(combo, chosen);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(optionRows().value(QStringLiteral("current_learnengine")), row);

    ZROptionViewNew next;
    next.slotLoadAllOptions();
    auto* nextCombo =
        next.findChild<ZRComboBoxLearningMethods*>(QStringLiteral("comboBoxLearningMethods"));
    QCOMPARE(nextCombo->currentLearningMethod().id(), chosen);
    QCOMPARE(
        next.findChild<ZRResizingStackedWidget*>(QStringLiteral("stackedWidgetLearningMethods"))
            ->currentWidget()
            ->objectName(),
        QString::fromLatin1(pages[chosen]));
}

// The captions of the method pages are one line high: each shows its whole text on
// that line.
void TestOptionView::learningMethodCaptionsShowWhole()
{
    auto* combo = child<ZRComboBoxLearningMethods>("comboBoxLearningMethods");
    const QList<QPair<int, const char*>> captions{{0, "labelNumberOfFileCardsInASession"},
                                                  {0, "labelProbabilities"},
                                                  {1, "labelNumberOfCardsADay"},
                                                  {1, "labelDurations"}};
    for (const auto& caption : captions) {
        combo->setCurrentIndex(caption.first);
        auto* label = child<QLabel>(caption.second);
        QTRY_VERIFY(label->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // As high at its width as it would be on a line of any length.
        QVERIFY2(label->heightForWidth(label->width()) == label->heightForWidth(QWIDGETSIZE_MAX),
                 caption.second);
    }
}

void TestOptionView::explanationIconsShowTheirHelp_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("textId");
    QTest::newRow("twist") << "labelExplanationTwistQA" << 27946;
    QTest::newRow("crib") << "labelExplanationShowCrib" << 16605;
    QTest::newRow("methods") << "labelExplanationLearningMethods" << 15268;
    QTest::newRow("session") << "labelExplanationAktivierungspuffer" << 31052;
    QTest::newRow("probabilities") << "labelExplanationBoxProbabilities" << 2076;
    QTest::newRow("cards a day") << "labelExplanationCountOfCardsPerSession" << 20706;
    QTest::newRow("durations") << "labelExplanationDurations" << 25425;
    QTest::newRow("order") << "labelExplanationLearnOrder" << 5759;
}

void TestOptionView::explanationIconsShowTheirHelp()
{
    QFETCH(QString, icon);
    QFETCH(int, textId);
    QLabel* label = child<QLabel>(icon.toLatin1().constData());
    QVERIFY(!ZRTextTable::text(textId).isEmpty());

    // A second filter behind the page's sees every event: the page consumes none.
    struct Counter : QObject
    {
        int enters = 0;
        int leaves = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            enters += event->type() == QEvent::Enter;
            leaves += event->type() == QEvent::Leave;
            return false;
        }
    } counter;
    label->installEventFilter(&counter);
    label->installEventFilter(m_pPage.get()); // the page's filter now runs first

    QEnterEvent enter(QPointF(4, 4), label->mapToGlobal(QPoint(4, 4)),
                      label->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(label, &enter);
    QCOMPARE(QToolTip::text(), ZRTextTable::text(textId));
    QVERIFY(QToolTip::isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    QTRY_VERIFY(!QToolTip::isVisible());
    QCOMPARE(counter.enters, 1);
    QCOMPARE(counter.leaves, 1);
    label->removeEventFilter(&counter);
}

void TestOptionView::testTextHeightFollowsItsLines()
{
    auto* testText = child<ZRPlaceHolderTextEdit>("textEditTestFont");
    testText->setFocus();
    testText->setPlainText(QStringLiteral("eins"));
    const int line = testText->fontMetrics().height();
    QCOMPARE(testText->minimumHeight(), line + 10);
    QCOMPARE(testText->maximumHeight(), line + 10);
    testText->setPlainText(QStringLiteral("eins\nzwei\ndrei"));
    QCOMPARE(testText->document()->blockCount(), 3);
    QCOMPARE(testText->minimumHeight(), 3 * line + 10);
    QCOMPARE(testText->maximumHeight(), 3 * line + 10);
    // One long line wraps at the field's width: the field is as high as its lines, also
    // when it gets narrower.
    const QString sample =
        QStringLiteral("So sieht der Text Ihrer Karten aus, auch wenn er länger ist.");
    testText->setPlainText(sample);
    testText->resize(testText->fontMetrics().horizontalAdvance(sample) / 2, testText->height());
    QTRY_VERIFY(testText->minimumHeight() >= 2 * line + 10);
    QCOMPARE(testText->maximumHeight(), testText->minimumHeight());
    QCOMPARE(testText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(testText->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(testText->tabChangesFocus());
}

QTEST_MAIN(TestOptionView)
#include "tst_optionview.moc"
