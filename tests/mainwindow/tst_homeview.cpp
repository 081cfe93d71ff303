#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorDialog.h"
#include "ZRErrorService.h"
#include "ZRHomeViewColumn.h"
#include "ZRHomeviewContentWidget.h"
#include "ZRLearningHistoryDao.h"
#include "ZRNetworkManager.h"
#include "ZRNewHomeview.h"
#include "ZRNews.h"
#include "ZRNewsPopup.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRStyleSheets.h"
#include "ZRSystemInformation.h"
#include "ZRTestClock.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRWebEngineTestMain.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QString kUser = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("geheim42");
const QString kRegistration = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
const QString kUserId = QStringLiteral("1000001");
constexpr int kWait = 15000;

class FixedRegistrationIdSource : public ZRRegistrationIdSource
{
public:
    QString getRegistrationID(const QString&) override { return kRegistration; }
    bool setRegistrationID(const QString&, const QString&) override { return true; }
    QString getPreviousRegistrationID(const QString&) override { return QString(); }
    bool setPreviousRegistrationID(const QString&, const QString&) override { return true; }
};

// The messages the error service would have shown.
class RecordingErrorDialog : public ZRErrorDialog
{
public:
    void showMessage(const QString& title, const QString& text, const QString&) override
    {
        shown.append(title + QLatin1Char('|') + text);
    }
    QStringList shown;
};

// Each error of the error service as the receivers after the page left it.
struct SeenError
{
    int function = -1;
    quint64 serial = 0;
    QString handledBy;
    int status = -1;
};

class LateErrorRecorder : public QObject
{
public:
    void listen()
    {
        connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, this,
                [this](ErrorObject* error) {
                    seen.append({error->getFunctionNumber(), error->getRequestSerial(),
                                 error->getHandledBy(), error->getStatus()});
                });
    }
    QList<SeenError> seen;
};

ZRNews news(int id, const QString& title, const QString& body, int daysAgo)
{
    ZRNews item;
    item.setNewsID(id);
    item.setTitle(title);
    item.setBody(body);
    item.setLanguage(QStringLiteral("DE"));
    item.setCreatedDate(QDateTime::currentDateTimeUtc().addDays(-daysAgo));
    return item;
}

bool storeNews(int count)
{
    QList<ZRNews> items;
    for (int i = 0; i < count; ++i) {
        items.append(news(100 + i, QStringLiteral("Meldung %1").arg(i),
                          QStringLiteral("<p>Inhalt der Meldung %1 mit einigen Worten.</p>").arg(i),
                          i + 1));
    }
    return getDatabase()->updateAllNewsItems(items);
}

// Whether the page still listens to the maintenance answer or the error service; a
// connection found is removed, so the test fails once, not in every later test.
bool listensToTheCheck(ZRNewHomeview* page)
{
    const bool maintenance =
        QObject::disconnect(ZRRestfulCommunicationService::instance(),
                            &ZRRestfulCommunicationService::signalMaintenanceModeReceived, page,
                            &ZRNewHomeview::slotServerMaintenanceModeReceived);
    const bool errors =
        QObject::disconnect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, page,
                            &ZRNewHomeview::slotHandleError);
    return maintenance || errors;
}

QStringList titles(ZRHomeViewColumn* column)
{
    QStringList result;
    for (ZRHomeviewContentWidget* item : column->items()) {
        result.append(item->title());
    }
    return result;
}

} // namespace

// The home page: its layout and buttons, the greeting, the to-do list from a test database
// under an injected date, and the news cycle against the local cloud test server, with
// stored news, the placeholder without news, maintenance, errors of its own and of others.
class TestHomeView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pageHoldsTwoColumnsAndForwardsTheirButtons();
    void pageTakesItsLookFromTheMainStyleSheet();
    void retranslateSetsTheColumnTexts();
    void greeting_data();
    void greeting();
    void todoDays_data();
    void todoDays();
    void todoCountsFromTheDatabase();
    void todoListIsReplacedWhenOpenedAgain();
    void todoListWithoutDatabaseShowsZeros();

    void slotHeights_data();
    void slotHeights();
    void previews_data();
    void previews();
    void previewsShrinkWithMoreNews();
    void storedNewsFillTheLearnColumn_data();
    void storedNewsFillTheLearnColumn();
    void noNewsPlaceholder_data();
    void noNewsPlaceholder();
    void openPopupKeepsTheList();

    void timerRunsTheCheckEveryFiveHours();
    void maintenanceNeverDownloads();
    void downloadRebuildsTheList();
    void ownErrorIsHandledHere_data();
    void ownErrorIsHandledHere();
    void othersAnswersAndErrorsAreNotTaken();

private:
    std::unique_ptr<ZRNewHomeview> newPage();

    ZRCloudTestServer* m_pServer = nullptr;
    FixedRegistrationIdSource m_registrations;
    RecordingErrorDialog m_dialog;
    ZRTestDatabase m_database;
};

void TestHomeView::initTestCase()
{
    ZRHomeviewContentWidget::setAnimationDurations(60, 40);
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    ZRRegistrationIdSource::install(&m_registrations);
    ZRErrorDialog::install(&m_dialog);
    QVERIFY(m_database.open());
}

void TestHomeView::cleanupTestCase()
{
    ZRErrorDialog::install(nullptr);
    ZRRegistrationIdSource::install(nullptr);
}

void TestHomeView::init()
{
    QVERIFY(m_pServer->reset());
    m_pServer->useForClient();
    int status = 0;
    m_pServer->control(
        QByteArrayLiteral("POST"), QStringLiteral("/_control/devices"),
        {{"username", kUser},
         {"hardwareID", ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString()},
         {"registrationID", kRegistration}},
        &status);
    QCOMPARE(status, 200);
    ZRCommunicationUserService::instance()->clearUserData();
    ZRCommunicationUserService::instance()->setAccountData(kUser, kPassword);
    ZRCommunicationUserService::instance()->setUserID(kUserId);
    ZRNetworkManager::instance()->getNetworkAccessManager()->setCookieJar(new QNetworkCookieJar);
    QVERIFY(ZRTestDatabase::clearContent());
    QVERIFY(storeNews(0));
    m_dialog.shown.clear();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestHomeView::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

std::unique_ptr<ZRNewHomeview> TestHomeView::newPage()
{
    auto page = std::make_unique<ZRNewHomeview>();
    page->resize(1000, 800);
    return page;
}

void TestHomeView::pageHoldsTwoColumnsAndForwardsTheirButtons()
{
    auto page = newPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    ZRHomeViewColumn* learn = page->learnColumn();
    ZRHomeViewColumn* edit = page->editColumn();
    QCOMPARE(learn->caption(), ZRTextTable::text(3443));
    QCOMPARE(learn->buttonCaption(), ZRTextTable::text(14672));
    QCOMPARE(edit->caption(), ZRTextTable::text(22038));
    QCOMPARE(edit->buttonCaption(), ZRTextTable::text(11899));
    QCOMPARE(edit->findChild<QLabel*>(QStringLiteral("labelColumnCaption"))->toolTip(),
             QStringLiteral("<span>%1</span>").arg(ZRTextTable::text(10064)));
    QVERIFY(learn->findChild<QLabel*>(QStringLiteral("labelColumnCaption"))->toolTip().isEmpty());
    for (ZRHomeViewColumn* column : {learn, edit}) {
        QVERIFY(!column->findChild<QPushButton*>(QStringLiteral("pushButtonColumnControlButton"))
                     ->icon()
                     .isNull());
        QVERIFY(!column->findChild<QLabel*>(QStringLiteral("labelColumnImage"))
                     ->pixmap(Qt::ReturnByValue)
                     .isNull());
    }
    // Two columns of 340 pixels side by side, centred in the page's frame.
    QWidget* container = page->findChild<QWidget*>(QStringLiteral("widgetContainerForColumns"));
    QCOMPARE(learn->parentWidget(), container);
    QCOMPARE(edit->parentWidget(), container);
    QCOMPARE(learn->width(), 340);
    QCOMPARE(edit->geometry().left(), learn->geometry().right() + 1);
    QWidget* frame = page->findChild<QWidget*>(QStringLiteral("widgetSuperDuperContainer"));
    const int left = container->mapTo(frame, QPoint(0, 0)).x();
    const int right = frame->width() - (left + container->width());
    QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    // The learn column holds the placeholder until news are shown.
    QCOMPARE(titles(learn), QStringList{QString()});
    QCOMPARE(learn->items().first()->body(), ZRTextTable::text(32650));

    QSignalSpy learning(page.get(), &ZRNewHomeview::signalLearningRequested);
    QSignalSpy lessons(page.get(), &ZRNewHomeview::signalMylessonsviewRequested);
    QTest::mouseClick(
        learn->findChild<QPushButton*>(QStringLiteral("pushButtonColumnControlButton")),
        Qt::LeftButton);
    QCOMPARE(learning.count(), 1);
    QCOMPARE(lessons.count(), 0);
    QTest::mouseClick(
        edit->findChild<QPushButton*>(QStringLiteral("pushButtonColumnControlButton")),
        Qt::LeftButton);
    QCOMPARE(learning.count(), 1);
    QCOMPARE(lessons.count(), 1);
}

void TestHomeView::pageTakesItsLookFromTheMainStyleSheet()
{
    // As in the main window: its style sheet on a parent of the page and of other pages.
    QWidget window;
    window.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kMainViewStyleSheet)));
    auto* page = new ZRNewHomeview(&window);
    auto* otherPage = new QWidget(&window);
    auto* foreignTitle = new QLabel(QStringLiteral("x"), otherPage);
    foreignTitle->setObjectName(QStringLiteral("titleLabel"));
    auto* foreignWelcome = new QLabel(QStringLiteral("x"), otherPage);
    foreignWelcome->setObjectName(QStringLiteral("welcomeLabel"));
    page->setWelcomeLabel(QStringLiteral("anna"));
    page->fillTodoFromDB();
    window.resize(1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(page->styleSheet().isEmpty());

    const auto colour = [](QWidget* widget) {
        widget->ensurePolished();
        return widget->palette().color(QPalette::WindowText).name();
    };
    QCOMPARE(colour(page->findChild<QLabel*>(QStringLiteral("welcomeLabel"))),
             QStringLiteral("#6892c0"));
    auto* caption =
        page->learnColumn()->findChild<QLabel*>(QStringLiteral("labelPushButtonCaption"));
    QCOMPARE(colour(caption), QStringLiteral("#767676"));
    QCOMPARE(caption->font().pixelSize(), 20);
    QVERIFY(caption->font().bold());
    auto* header = page->editColumn()->findChild<QLabel*>(QStringLiteral("labelColumnCaption"));
    QCOMPARE(header->font().pixelSize(), 22);
    // The to-do entries: grey titles, blue bold counts.
    ZRHomeviewContentWidget* today = page->editColumn()->items().first();
    QCOMPARE(colour(today->findChild<QLabel*>(QStringLiteral("titleLabel"))),
             QStringLiteral("#767676"));
    QCOMPARE(colour(today->findChild<QLabel*>(QStringLiteral("bodyLabel"))),
             QStringLiteral("#6892c0"));
    // The home page's rules stay on the home page.
    const QString plain = QWidget().palette().color(QPalette::WindowText).name();
    QCOMPARE(colour(foreignTitle), plain);
    QCOMPARE(colour(foreignWelcome), plain);
    QVERIFY(!foreignTitle->font().bold());
}

void TestHomeView::retranslateSetsTheColumnTexts()
{
    auto page = newPage();
    page->learnColumn()->setCaption(QStringLiteral("x"));
    page->learnColumn()->setButtonCaption(QStringLiteral("x"));
    page->editColumn()->setCaption(QStringLiteral("x"));
    page->editColumn()->setButtonCaption(QStringLiteral("x"));
    page->setWelcomeLabel(QStringLiteral("anna"));
    const QString welcome = page->welcomeText();
    page->retranslateUi();
    QCOMPARE(page->learnColumn()->caption(), ZRTextTable::text(3443));
    QCOMPARE(page->learnColumn()->buttonCaption(), ZRTextTable::text(14672));
    QCOMPARE(page->editColumn()->caption(), ZRTextTable::text(22038));
    QCOMPARE(page->editColumn()->buttonCaption(), ZRTextTable::text(11899));
    QCOMPARE(page->welcomeText(), welcome);
}

void TestHomeView::greeting_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("greeted");
    QTest::newRow("first name") << "anna"
                                << "Berger"
                                << "ann@example.org"
                                << "Anna";
    QTest::newRow("mail address stays") << ""
                                        << ""
                                        << "bob@x.org"
                                        << "bob@x.org";
    QTest::newRow("first name alone") << "Carla"
                                      << ""
                                      << "carla"
                                      << "Carla";
    QTest::newRow("last name alone") << ""
                                     << "Dorn"
                                     << "dorn@x.org"
                                     << "dorn@x.org";
    QTest::newRow("umlaut") << "ärmel"
                            << "Kanal"
                            << "x@y.org"
                            << "Ärmel";
    QTest::newRow("markup and placeholder") << ""
                                            << ""
                                            << "<b>%1</b>"
                                            << "<b>%1</b>";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "";
}

void TestHomeView::greeting()
{
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    QFETCH(QString, userName);
    QFETCH(QString, greeted);
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setUsername(userName);
    user->setFirstAndLastName(firstName, lastName);
    auto page = newPage();
    page->refreshWelcomeLabel();
    const QString expected = ZRTextTable::text(29248).replace(QStringLiteral("%1"), greeted);
    QCOMPARE(page->welcomeText(), expected);
    QCOMPARE(expected, QStringLiteral("Willkommen, %1!").arg(greeted));
    auto* welcome = page->findChild<QLabel*>(QStringLiteral("welcomeLabel"));
    QCOMPARE(welcome->textFormat(), Qt::PlainText);
}

void TestHomeView::todoDays_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("5 March, German")
        << QDate(2026, 3, 5) << int(QLocale::German)
        << QStringList{"Heute, 5.03:",  "Morgen, 6.03:",    "Samstag, 7.03:",  "Sonntag, 8.03:",
                       "Montag, 9.03:", "Dienstag, 10.03:", "Mittwoch, 11.03:"};
    QTest::newRow("5 March, English")
        << QDate(2026, 3, 5) << int(QLocale::English)
        << QStringList{"Heute, 5-03:",  "Morgen, 6-03:",   "Saturday, 7-03:",  "Sunday, 8-03:",
                       "Monday, 9-03:", "Tuesday, 10-03:", "Wednesday, 11-03:"};
    QTest::newRow("12 November, Portuguese")
        << QDate(2026, 11, 12) << int(QLocale::Portuguese)
        << QStringList{"Heute, 12.11:",       "Morgen, 13.11:",        "sábado, 14.11:",
                       "domingo, 15.11:",     "segunda-feira, 16.11:", "terça-feira, 17.11:",
                       "quarta-feira, 18.11:"};
    QTest::newRow("end of January, German")
        << QDate(2026, 1, 30) << int(QLocale::German)
        << QStringList{"Heute, 30.01:",   "Morgen, 31.01:",  "Sonntag, 1.02:",   "Montag, 2.02:",
                       "Dienstag, 3.02:", "Mittwoch, 4.02:", "Donnerstag, 5.02:"};
}

void TestHomeView::todoDays()
{
    QFETCH(QDate, today);
    QFETCH(int, language);
    QFETCH(QStringList, titles);
    QLocale::setDefault(QLocale(QLocale::Language(language)));
    // Late in the local evening: the day is still the local one.
    const ZRTestClock clock(QDateTime(today, QTime(23, 30), Qt::LocalTime).toUTC());
    auto page = newPage();
    page->fillTodoFromDB();
    QCOMPARE(::titles(page->editColumn()), titles);
    for (ZRHomeviewContentWidget* item : page->editColumn()->items()) {
        QCOMPARE(item->body(), QStringLiteral("0 fällig"));
    }
}

void TestHomeView::todoCountsFromTheDatabase()
{
    const ZRTestClock clock(QDateTime(QDate(2026, 6, 10), QTime(10, 0), Qt::UTC));
    const QDate today = ZRLearningHistoryDao::today();
    const int days[] = {1, 3, 10, 30, 50, 80};
    for (int box = 1; box <= 6; ++box) {
        QVERIFY(getDatabase()->storeOption(QStringLiteral("box_%1_days").arg(box),
                                           QString::number(days[box - 1]),
                                           QDateTime::currentDateTimeUtc(), false));
    }
    // Due today: two overdue and one never learned in box 1; in two days: one; on the
    // last day: one (box 3, learned four days ago); beyond the week: one.
    struct Row
    {
        int box;
        QString lastLearned;
    };
    const auto learned = [&](int daysAgo) {
        return today.addDays(-daysAgo).toString(Qt::ISODate) + QStringLiteral("T09:00:00.000");
    };
    const QList<Row> rows{
        {2, learned(30)}, {3, learned(40)}, {1, QStringLiteral("1970-01-01T01:00:00.000")},
        {2, learned(1)},  {3, learned(4)},  {3, learned(1)}};
    int card = 500;
    for (const Row& row : rows) {
        QVERIFY(m_database.addCard(card, 1, 0));
        QVERIFY(ZRTestSql::exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, "
                                               "currentBox, lastLearned, fk_learning_method_id) "
                                               "VALUES (%1, %2, '%3', 1)")
                                    .arg(card)
                                    .arg(row.box)
                                    .arg(row.lastLearned)));
        ++card;
    }
    auto page = newPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->fillTodoFromDB();
    const QList<ZRHomeviewContentWidget*> items = page->editColumn()->items();
    QCOMPARE(items.size(), 7);
    const QStringList counts{"3 fällig", "0 fällig", "1 fällig", "0 fällig",
                             "0 fällig", "0 fällig", "1 fällig"};
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(items.at(i)->body(), counts.at(i));
        QCOMPARE(items.at(i)->property("mode").toString(),
                 i % 2 == 0 ? QStringLiteral("secondcolor") : QStringLiteral("firstcolor"));
        QCOMPARE(items.at(i)->contentType(), int(ToDo));
        QCOMPARE(items.at(i)->height(), 59);
        QCOMPARE(items.at(i)->findChild<QLabel*>(QStringLiteral("titleLabel"))->property("mode"),
                 QVariant(QStringLiteral("todo")));
    }
    QVERIFY(page->editColumn()->alternatesColors());
}

void TestHomeView::todoListIsReplacedWhenOpenedAgain()
{
    auto page = newPage();
    page->fillTodoFromDB();
    QList<QPointer<ZRHomeviewContentWidget>> first;
    for (ZRHomeviewContentWidget* item : page->editColumn()->items()) {
        first.append(item);
    }
    QCOMPARE(first.size(), 7);
    page->fillTodoFromDB();
    for (const auto& item : first) {
        QVERIFY(item.isNull());
    }
    const QList<ZRHomeviewContentWidget*> second = page->editColumn()->items();
    QCOMPARE(second.size(), 7);
    QCOMPARE(
        page->editColumn()->findChild<QWidget*>(QStringLiteral("contentWidget"))->layout()->count(),
        7);
    QCOMPARE(second.first()->property("mode").toString(), QStringLiteral("secondcolor"));
    QCOMPARE(second.at(1)->property("mode").toString(), QStringLiteral("firstcolor"));
}

void TestHomeView::todoListWithoutDatabaseShowsZeros()
{
    m_database.close();
    auto page = newPage();
    page->fillTodoFromDB();
    const QList<ZRHomeviewContentWidget*> items = page->editColumn()->items();
    QCOMPARE(items.size(), 7);
    for (ZRHomeviewContentWidget* item : items) {
        QCOMPARE(item->body(), QStringLiteral("0 fällig"));
    }
    // Nor are news read: the placeholder stays.
    page->fillNewsFromDB();
    QCOMPARE(page->learnColumn()->items().size(), 1);
    QCOMPARE(page->learnColumn()->items().first()->body(), ZRTextTable::text(32650));
    QVERIFY(m_database.open());
}

void TestHomeView::slotHeights_data()
{
    QTest::addColumn<int>("news");
    QTest::addColumn<int>("height");
    QTest::newRow("one") << 1 << 360;
    QTest::newRow("two") << 2 << 180;
    QTest::newRow("three") << 3 << 120;
    QTest::newRow("four") << 4 << 90;
    QTest::newRow("five") << 5 << 90;
}

void TestHomeView::slotHeights()
{
    QFETCH(int, news);
    QFETCH(int, height);
    QCOMPARE(ZRNewHomeview::newsSlotHeight(news), height);
}

void TestHomeView::previews_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("preview");
    QTest::newRow("short body loses its last word") << "<p>Kurz und gut</p>"
                                                    << "Kurz und...";
    QTest::newRow("one word") << "<p>Hallo</p>"
                              << "Hallo...";
    QTest::newRow("markup and line breaks")
        << "<p>Erste&nbsp;Zeile</p><p>Zweite <b>Zeile</b><br>hier</p>"
        << "Erste Zeile Zweite Zeile...";
    QTest::newRow("links become text") << "<a href=\"https://x.example\">Mehr</a> lesen bitte"
                                       << "Mehr lesen...";
    QTest::newRow("empty") << ""
                           << "...";
}

void TestHomeView::previews()
{
    QFETCH(QString, body);
    QFETCH(QString, preview);
    ZRHomeviewContentWidget item(nullptr, QString(), QString());
    QCOMPARE(ZRNewHomeview::newsPreview(body, QStringLiteral("01.Mai, Neu"), 1, item.titleFont(),
                                        item.bodyFont()),
             preview);
}

void TestHomeView::previewsShrinkWithMoreNews()
{
    ZRHomeviewContentWidget item(nullptr, QString(), QString());
    QString words;
    for (int i = 0; i < 400; ++i) {
        words += QStringLiteral("Wort%1 ").arg(i);
    }
    const QString body = QStringLiteral("<p>%1Schluss</p>").arg(words);
    const QFontMetrics metrics(item.bodyFont());
    int previous = INT_MAX;
    for (int news = 1; news <= 5; ++news) {
        const QString preview = ZRNewHomeview::newsPreview(body, QStringLiteral("01.Mai, Neu"),
                                                           news, item.titleFont(), item.bodyFont());
        QVERIFY(preview.endsWith(QStringLiteral("...")));
        QVERIFY(!preview.contains(QStringLiteral("Schluss")));
        QVERIFY(!preview.contains(QChar(0x2026)));
        // The words are shown from the start, whole.
        QVERIFY(preview.startsWith(QStringLiteral("Wort0 Wort1 Wort2")));
        QVERIFY(QRegularExpression(QStringLiteral("^(Wort\\d+ )*Wort\\d+\\.\\.\\.$"))
                    .match(preview)
                    .hasMatch());
        // It fits the lines the slot leaves: fewer news, longer previews.
        const int lines =
            news == 1
                ? (360 - metrics.height()) / metrics.height() - 3
                : (ZRNewHomeview::newsSlotHeight(news) - metrics.height()) / metrics.height() - 2;
        QVERIFY(metrics.horizontalAdvance(preview) <= qMax(lines, 1) * 264 + metrics.height());
        QVERIFY(preview.size() <= previous);
        if (news <= 4) {
            QVERIFY(preview.size() < previous);
        }
        previous = preview.size();
    }
    // A heading that takes the whole slot still leaves a line.
    QString heading;
    for (int i = 0; i < 40; ++i) {
        heading += QStringLiteral("Überschrift ");
    }
    const QString squeezed =
        ZRNewHomeview::newsPreview(body, heading, 4, item.titleFont(), item.bodyFont());
    QVERIFY(squeezed.startsWith(QStringLiteral("Wort0")));
    QVERIFY(metrics.horizontalAdvance(squeezed) <= 264 + metrics.height());
}

void TestHomeView::storedNewsFillTheLearnColumn_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("five") << 5 << 4;
    QTest::newRow("four") << 4 << 4;
    QTest::newRow("two") << 2 << 2;
    QTest::newRow("one") << 1 << 1;
}

void TestHomeView::storedNewsFillTheLearnColumn()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    QVERIFY(storeNews(stored));
    auto page = newPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->fillNewsFromDB();
    const QList<ZRHomeviewContentWidget*> items = page->learnColumn()->items();
    QCOMPARE(items.size(), shown);
    QList<ZRNews> loaded;
    QVERIFY(getDatabase()->loadAllNewsItems(loaded, QStringLiteral("DE")));
    for (int i = 0; i < shown; ++i) {
        ZRHomeviewContentWidget* item = items.at(i);
        // Newest first, as stored.
        QCOMPARE(item->title(), loaded.at(i).heading());
        QVERIFY(item->title().endsWith(QStringLiteral(", Meldung %1").arg(i)));
        QCOMPARE(item->body(),
                 ZRNewHomeview::newsPreview(loaded.at(i).body(), loaded.at(i).heading(), stored,
                                            item->titleFont(), item->bodyFont()));
        QVERIFY(item->body().endsWith(QStringLiteral("...")));
        QVERIFY(!item->body().contains(QStringLiteral("Worten")));
        QCOMPARE(item->contentType(), int(News));
        QCOMPARE(item->property("mode").toString(), QStringLiteral("firstcolor"));
        QCOMPARE(item->findChild<QLabel*>(QStringLiteral("titleLabel"))->property("mode"),
                 QVariant(QStringLiteral("news")));
        QCOMPARE(item->cursor().shape(), Qt::PointingHandCursor);
    }
    // A click opens the whole news under its heading.
    ZRHomeviewContentWidget* first = items.first();
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(first->popup() && first->popup()->isVisible());
    QCOMPARE(first->popup()->title(), loaded.first().heading());
    QTRY_VERIFY_WITH_TIMEOUT(!first->isBusy(), kWait);
    QTest::keyClick(first->popup(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!first->popup()->isVisible() && !first->isBusy(), kWait);
}

void TestHomeView::noNewsPlaceholder_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("none stored") << QString();
    QTest::newRow("only other languages") << "EN";
}

void TestHomeView::noNewsPlaceholder()
{
    QFETCH(QString, language);
    if (!language.isEmpty()) {
        QList<ZRNews> items{news(1, QStringLiteral("News"), QStringLiteral("<p>Text</p>"), 1)};
        items.first().setLanguage(language);
        QVERIFY(getDatabase()->updateAllNewsItems(items));
    }
    auto page = newPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QVERIFY(storeNews(2));
    page->fillNewsFromDB();
    QCOMPARE(page->learnColumn()->items().size(), 2);
    if (language.isEmpty()) {
        QVERIFY(storeNews(0));
    } else {
        QList<ZRNews> items{news(1, QStringLiteral("News"), QStringLiteral("<p>Text</p>"), 1)};
        items.first().setLanguage(language);
        QVERIFY(getDatabase()->updateAllNewsItems(items));
    }
    page->fillNewsFromDB();
    const QList<ZRHomeviewContentWidget*> items = page->learnColumn()->items();
    QCOMPARE(items.size(), 1);
    ZRHomeviewContentWidget* placeholder = items.first();
    QCOMPARE(placeholder->body(), ZRTextTable::text(32650));
    QVERIFY(placeholder->title().isEmpty());
    auto* body = placeholder->findChild<QLabel*>(QStringLiteral("bodyLabel"));
    QVERIFY(body->alignment() & Qt::AlignHCenter);
    body->ensurePolished();
    QCOMPARE(body->font().pixelSize(), 36);
    QCOMPARE(body->palette().color(QPalette::WindowText), QColor(QStringLiteral("lightgray")));
    QVERIFY(!placeholder->showMoreEnabled());
    QCOMPARE(placeholder->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(placeholder, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(body, Qt::LeftButton);
    QVERIFY(placeholder->popup() == nullptr);
    QVERIFY(!placeholder->isBusy());
    // clearNews leaves the column empty, without placeholder.
    page->clearNews();
    QVERIFY(page->learnColumn()->items().isEmpty());
    page->showNoNews();
    QCOMPARE(page->learnColumn()->items().size(), 1);
}

void TestHomeView::openPopupKeepsTheList()
{
    QVERIFY(storeNews(3));
    auto page = newPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->fillNewsFromDB();
    QList<QPointer<ZRHomeviewContentWidget>> shown;
    for (ZRHomeviewContentWidget* item : page->learnColumn()->items()) {
        shown.append(item);
    }
    QVERIFY(storeNews(1));
    ZRHomeviewContentWidget* item = shown.at(1);
    const qlonglong since = m_pServer->nextRequestSeq();
    // Opening, open and closing: neither a rebuild nor a check changes the list.
    QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    for (int phase = 0; phase < 3; ++phase) {
        if (phase == 1) {
            QTRY_VERIFY_WITH_TIMEOUT(!item->isBusy(), kWait);
        } else if (phase == 2) {
            QTest::keyClick(item->popup(), Qt::Key_Escape);
            QVERIFY(item->isBusy());
        }
        QVERIFY(item->popup()->isVisible());
        page->fillNewsFromDB();
        emit ZRRestfulCommunicationService::instance()->signalNewsLoaded();
        page->slotLoadNewsAgain();
        QVERIFY(!page->isCheckingNews());
        for (const auto& entry : shown) {
            QVERIFY(!entry.isNull());
        }
        QCOMPARE(page->learnColumn()->items().size(), 3);
    }
    QVERIFY(!listensToTheCheck(page.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!item->popup()->isVisible() && !item->isBusy(), kWait);
    QTest::qWait(200);
    QCOMPARE(m_pServer->requests(since).size(), 0);
    // Once it has closed, the list is rebuilt again.
    page->fillNewsFromDB();
    QCOMPARE(page->learnColumn()->items().size(), 1);
}

void TestHomeView::timerRunsTheCheckEveryFiveHours()
{
    auto page = newPage();
    QTimer* timer = page->newsTimer();
    QCOMPARE(timer->interval(), 18000000);
    QVERIFY(!timer->isSingleShot());
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->parent(), page.get());
    QSignalSpy loaded(ZRRestfulCommunicationService::instance(),
                      &ZRRestfulCommunicationService::signalNewsLoaded);
    const qlonglong first = m_pServer->nextRequestSeq();
    page->startNews();
    QVERIFY(timer->isActive());
    QVERIFY(page->isCheckingNews());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isCheckingNews(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kWait);
    QCOMPARE(m_pServer->requests(first).last().toObject().value("function").toInt(),
             int(ZRFunctionAllNews));
    const qlonglong since = m_pServer->nextRequestSeq();
    timer->setInterval(100);
    timer->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_pServer->requests(since).size() >= 1, kWait);
    page->stopNews();
    QVERIFY(!timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isCheckingNews(), kWait);
    QCOMPARE(m_pServer->requests(since).first().toObject().value("function").toInt(),
             int(ZRFunctionMaintenance));
    QVERIFY(!listensToTheCheck(page.get()));
    // Every check the server answered with "no maintenance" downloaded the news once;
    // wait for the downloads, so none lands in a later test.
    const auto count = [this, since](int function) {
        int found = 0;
        for (const QJsonValue& request : m_pServer->requests(since)) {
            found += request.toObject().value("function").toInt() == function ? 1 : 0;
        }
        return found;
    };
    QTRY_VERIFY_WITH_TIMEOUT(count(ZRFunctionAllNews) == count(ZRFunctionMaintenance) &&
                                 loaded.count() == count(ZRFunctionAllNews) + 1,
                             kWait);
}

void TestHomeView::maintenanceNeverDownloads()
{
    QVERIFY(storeNews(2));
    int status = 0;
    m_pServer->control(QByteArrayLiteral("POST"), QStringLiteral("/_control/maintenance"),
                       {{"on", true}}, &status);
    QCOMPARE(status, 200);
    const qlonglong since = m_pServer->nextRequestSeq();
    auto page = newPage();
    page->showNoNews();
    page->startNews();
    // The stored news are shown at once and again after the answer.
    QCOMPARE(page->learnColumn()->items().size(), 2);
    QVERIFY(page->isCheckingNews());
    QTRY_VERIFY_WITH_TIMEOUT(!page->isCheckingNews(), kWait);
    QTest::qWait(300);
    const QJsonArray requests = m_pServer->requests(since);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().toObject().value("function").toInt(), int(ZRFunctionMaintenance));
    QCOMPARE(page->learnColumn()->items().size(), 2);
    QVERIFY(!listensToTheCheck(page.get()));
    QVERIFY(m_dialog.shown.isEmpty());
}

void TestHomeView::downloadRebuildsTheList()
{
    // One news stored, three others on the server.
    QVERIFY(storeNews(1));
    QJsonArray served;
    for (int i = 0; i < 3; ++i) {
        served.append(QJsonObject{{"newsID", 700 + i},
                                  {"title", QStringLiteral("Vom Server %1").arg(i)},
                                  {"body", QStringLiteral("<p>Neu auf dem Server, Nummer %1 "
                                                          "von drei Meldungen.</p>")
                                               .arg(i)},
                                  {"createdDate", 1767225600000LL + i * 86400000LL},
                                  {"language", "German"}});
    }
    int status = 0;
    m_pServer->control(QByteArrayLiteral("POST"), QStringLiteral("/_control/news"),
                       {{"items", served}}, &status);
    QCOMPARE(status, 200);
    const qlonglong since = m_pServer->nextRequestSeq();
    auto page = newPage();
    QSignalSpy loaded(ZRRestfulCommunicationService::instance(),
                      &ZRRestfulCommunicationService::signalNewsLoaded);
    page->startNews();
    // The stored news first, then the download.
    QCOMPARE(page->learnColumn()->items().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(page->learnColumn()->items().size(), 3, kWait);
    QCOMPARE(loaded.count(), 1);
    QStringList shown = titles(page->learnColumn());
    shown.sort();
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(shown.at(i).endsWith(QStringLiteral(", Vom Server %1").arg(i)),
                 qPrintable(shown.join(QLatin1Char('|'))));
    }
    QList<int> functions;
    for (const QJsonValue& request : m_pServer->requests(since)) {
        functions.append(request.toObject().value("function").toInt());
    }
    QCOMPARE(functions, (QList<int>{ZRFunctionMaintenance, ZRFunctionAllNews}));
    QVERIFY(!page->isCheckingNews());
    QVERIFY(!listensToTheCheck(page.get()));
    QVERIFY(m_dialog.shown.isEmpty());

    // A download started elsewhere rebuilds the list too.
    m_pServer->control(QByteArrayLiteral("POST"), QStringLiteral("/_control/news"),
                       {{"items", QJsonArray{served.first()}}}, &status);
    ZRCloudReply::serialOf(ZRRestfulCommunicationService::instance()->loadAllNews());
    QTRY_COMPARE_WITH_TIMEOUT(page->learnColumn()->items().size(), 1, kWait);
}

void TestHomeView::ownErrorIsHandledHere_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::newRow("server error") << QJsonObject{
        {"kind", "error"}, {"key", "DEFAULT_MASKED_ERROR_MESSAGE"}, {"count", 1}};
    QTest::newRow("status 500") << QJsonObject{{"kind", "status"}, {"status", 500}, {"count", 1}};
    // Qt sends a request again when its connection closes before an answer, more than once.
    QTest::newRow("connection dropped") << QJsonObject{{"kind", "drop"}, {"count", 10}};
}

void TestHomeView::ownErrorIsHandledHere()
{
    QFETCH(QJsonObject, fault);
    QVERIFY(storeNews(1));
    fault.insert(QStringLiteral("function"), int(ZRFunctionMaintenance));
    QVERIFY(m_pServer->addFault(fault) > 0);
    const qlonglong since = m_pServer->nextRequestSeq();
    auto page = newPage();
    page->startNews();
    LateErrorRecorder late;
    late.listen();
    QTRY_VERIFY_WITH_TIMEOUT(!page->isCheckingNews(), kWait);
    m_pServer->control(QByteArrayLiteral("DELETE"), QStringLiteral("/_control/faults"));
    // The page's error came on its own request alone, handled and shown there: nothing
    // further is shown.
    QCOMPARE(late.seen.size(), 0);
    QVERIFY(m_dialog.shown.isEmpty());
    QCOMPARE(page->learnColumn()->items().size(), 1);
    QVERIFY(page->learnColumn()->items().first()->title().endsWith(QStringLiteral("Meldung 0")));
    // Nothing is left listening: no later maintenance answer starts a download.
    QVERIFY(!listensToTheCheck(page.get()));
    const quint64 other = ZRCloudReply::serialOf(
        ZRRestfulCommunicationService::instance()->isServerInMaintenanceMode());
    QVERIFY(other != 0);
    QTest::qWait(1000);
    for (const QJsonValue& request : m_pServer->requests(since)) {
        QCOMPARE(request.toObject().value("function").toInt(), int(ZRFunctionMaintenance));
    }
}

void TestHomeView::othersAnswersAndErrorsAreNotTaken()
{
    QVERIFY(storeNews(2));
    int status = 0;
    m_pServer->control(QByteArrayLiteral("POST"), QStringLiteral("/_control/maintenance"),
                       {{"on", true}}, &status);
    QCOMPARE(status, 200);
    // The page's own question is held back until the others are done.
    const int hold = m_pServer->addFault(
        {{"kind", "hold"}, {"function", int(ZRFunctionMaintenance)}, {"count", 1}});
    QVERIFY(hold > 0);
    auto page = newPage();
    page->startNews();
    QVERIFY(page->isCheckingNews());
    QTRY_COMPARE_WITH_TIMEOUT(m_pServer->heldRequests(hold), 1, kWait);
    LateErrorRecorder late;
    late.listen();

    // Another part of the program asks too and gets its answer first.
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    QSignalSpy answers(rest, &ZRRestfulCommunicationService::signalMaintenanceModeReceived);
    const quint64 other = ZRCloudReply::serialOf(rest->isServerInMaintenanceMode());
    QVERIFY(answers.wait(kWait));
    QVERIFY(page->isCheckingNews());

    // An error of another request, even of the same function, stays with its receiver.
    auto* foreign = new ZRErrorObj(500, QString(), ZRErrorObj::SourceNetwork,
                                   QStringLiteral("Unknown Network Error"));
    foreign->setRequest(ZRFunctionMaintenance, other);
    ZRErrorService::instance()->handleError(foreign);
    auto* unnamed = new ZRErrorObj(0, QStringLiteral("x"), ZRErrorObj::SourceNetwork, QString());
    ZRErrorService::instance()->handleError(unnamed);
    QCOMPARE(late.seen.size(), 2);
    for (const SeenError& seen : late.seen) {
        QVERIFY(!seen.handledBy.contains(QStringLiteral("ZRNewHomeview")));
    }
    QVERIFY(page->isCheckingNews());

    // Then its own answer comes, and it is done.
    QVERIFY(m_pServer->releaseHeld(hold));
    QTRY_VERIFY_WITH_TIMEOUT(!page->isCheckingNews(), kWait);
    QCOMPARE(answers.count(), 2);
    QCOMPARE(page->learnColumn()->items().size(), 2);
    QVERIFY(!listensToTheCheck(page.get()));
}

ZR_WEBENGINE_TEST_MAIN(TestHomeView)
#include "tst_homeview.moc"
