#include "ZRCardCommands.h"
#include "ZRCategory.h"
#include "ZRCommunicationUserService.h"
#include "ZRCsvFileImporter.h"
#include "ZRCurrentSelection.h"
#include "ZRDatabaseFactory.h"
#include "ZRDialogWatch.h"
#include "ZRErrorBoxAnswerer.h"
#include "ZRFileCard.h"
#include "ZRFileCardClipboard.h"
#include "ZRFileCardsTableModel.h"
#include "ZRHtmlProcessor.h"
#include "ZRJsonParser.h"
#include "ZRLesson.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRModelClock.h"
#include "ZRNetworkManager.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRSettingsService.h"
#include "ZRSyncDialog.h"
#include "ZRSyncLegalCheck.h"
#include "ZRSyncService.h"
#include "ZRSyncTexts.h"
#include "ZRSyncUploadTestSupport.h"
#include "ZRSystemInformation.h"
#include "ZRTableViewFilecards.h"
#include "ZRTestSql.h"
#include "ZRTestUsers.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QMimeData>
#include <QNetworkCookieJar>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

constexpr int kResponderTurns = 20;
const QStringList kAnimals{QStringLiteral("Fuchs"), QStringLiteral("Hase"), QStringLiteral("Igel"),
                           QStringLiteral("Dachs"), QStringLiteral("Reh")};

class AgreeingLegalCheck : public ZRSyncLegalCheck
{
public:
    bool checkLegalDocuments() override { return true; }
};

// The card table's drag data for one row (row, then column).
QByteArray dragOfRow(int row)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(row) << qint32(0);
    return bytes;
}

} // namespace

// One account on two computers: each with a home, an enciphered database and a hardware
// id of its own, both registered with the account on the local test server. The lesson
// comes from the CSV importer on computer A and reaches B through the server; then A
// edits a card, B does something else to the same lesson through its card table, and the
// two synchronise A, B, A. No edit may be lost on either computer or on the server.
class TestTwoDevices : public ZRSyncUploadTestBase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void editOnOneSurvivesTheOthersTableWork_data();
    void editOnOneSurvivesTheOthersTableWork();
    void bigCsvLessonSyncsWithTheWindowsOpen();
    void syncCutAtAPartThenRunAgainLosesNoCard_data();
    void syncCutAtAPartThenRunAgainLosesNoCard();
    void editUploadedWhileTheOtherDownloadsReachesIt();
    void cardsSkippedForTheirLessonComeWithIt();
    void syncCancelledInsideTheCardListAndStartedAgainLosesNoCard();

private:
    struct Device
    {
        QString name;
        QString hardwareId;
        QTemporaryDir home;
        QString databasePath;
        bool created = false;
        bool known = false;
        int userId = 0;
    };

    bool switchTo(Device& device);
    // A part size above 0 replaces the upload's own.
    bool syncNow(int partSize = 0, QString* failure = nullptr);
    // The learner's vocabulary file (question;answer;crib) imported as the lesson "Wald":
    // the five animals, or that many numbered words.
    bool importLesson(int numbered = 0);
    // One synchronisation started with the sync action of the main window, the lessons
    // page shown; the dialog confirmed at its end.
    // With a function number, the server holds that request of the first synchronisation
    // past the watchdog's time; the learner confirms the failure and starts again at once.
    bool syncInTheWindow(int heldFunction = 0);
    // Every card of the open database: question, answer and crib, in lesson order.
    static QStringList allCardTexts();
    std::unique_ptr<ZRLesson> loadLesson();
    // The lesson's cards in their stored order: question word and answer HTML.
    QList<QPair<QString, QString>> storedCards();
    QString wordOf(const ZRFileCard& card) const;

    Device m_a;
    Device m_b;
    Device* m_pCurrent = nullptr;
    // The plain answers of the cards storedCards() read last, in the same order.
    QStringList m_plainAnswers;
    AgreeingLegalCheck m_legalCheck;
    std::unique_ptr<ZRCategory> m_pCategory;
    qlonglong m_clock = 1700000000000LL;
};

void TestTwoDevices::initTestCase()
{
    ZRSettingsService::setLanguage(QStringLiteral("DE"));
    ZRTestUsers::installValues();
    QVERIFY(setUpOnce());
    ZRSyncLegalCheck::install(&m_legalCheck);
    // The card HTML processor as the running program installs it.
    ZRHtmlProcessor::instance();
    m_a.name = QStringLiteral("A");
    m_a.hardwareId = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F9012345678");
    m_b.name = QStringLiteral("B");
    m_b.hardwareId = QStringLiteral("B1C2D3E4F5061728394A5B6C7D8E9F0123456789");
    for (Device* device : {&m_a, &m_b}) {
        QVERIFY(device->home.isValid());
        device->databasePath = device->home.filePath(QStringLiteral("user.zdb"));
    }
}

void TestTwoDevices::cleanupTestCase()
{
    ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
    ZRSyncLegalCheck::install(nullptr);
    ZRModelClock::setFixedUtc(QDateTime());
    ZRHtmlProcessor::deleteInstance();
    tearDownOnce();
}

void TestTwoDevices::init()
{
    // Both computers start empty, each known to the server as a device of the account.
    QVERIFY(m_pServer->reset());
    m_pServer->useForClient();
    // Room for the big lesson.
    m_pServer->addAccount({{"username", kUser}, {"filecards", 200000}});
    for (Device* device : {&m_a, &m_b}) {
        int status = 0;
        m_pServer->control("POST", QStringLiteral("/_control/devices"),
                           {{"username", kUser},
                            {"hardwareID", device->hardwareId},
                            {"registrationID", kRegistration}},
                           &status);
        QCOMPARE(status, 200);
        if (m_pCurrent == device) {
            getDatabase()->closeDatabaseConnection();
            m_pCurrent = nullptr;
        }
        QFile::remove(device->databasePath);
        device->created = false;
        device->userId = 0;
    }
    m_registrations.ids.clear();
    m_registrations.ids.insert(kUser, kRegistration);
    ZRFileCardClipboard::instance()->clear();
}

// Closes the other computer's database and opens this one's, in its home, under its
// hardware id, signed in as the account with cookies of its own.
bool TestTwoDevices::switchTo(Device& device)
{
    ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
    m_pCategory.reset();
    ZRDatabase* database = getDatabase();
    if (m_pCurrent) {
        database->closeDatabaseConnection();
    }
    m_pCurrent = &device;
    const QByteArray home = device.home.path().toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    ZRSystemInformation::instance()->overrideUniqueSystemIdentifier(device.hardwareId);
    ZRRegistryDAOAccessor::instance()->reinitPrivateSystemRegistry();
    if (!device.known) {
        // The learner has signed in on this computer before.
        ZRTestUsers::addUser(kUser, kRegistration);
        device.known = true;
    }
    try {
        database->initDatabaseConnectionPrivate(device.databasePath, ZRTestDatabase::kKeyMaterial);
        if (!device.created && !database->createTables()) {
            return false;
        }
        database->updateDatabase();
    } catch (const std::exception& e) {
        qWarning() << "opening the database of" << device.name << "failed:" << e.what();
        return false;
    }
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setUsername(kUser);
    user->setUserid(kUserId);
    if (!device.created) {
        user->setId(0);
        if (!database->storeUser(user)) {
            return false;
        }
        device.userId = user->id();
        device.created = true;
    }
    user->setId(device.userId);
    ZRRestfulCommunicationService::instance()->clearAllLists();
    ZRCommunicationUserService::instance()->clearUserData();
    ZRCommunicationUserService::instance()->setAccountData(kUser, kPassword);
    ZRCommunicationUserService::instance()->setUserID(kUserId);
    ZRNetworkManager::instance()->getNetworkAccessManager()->setCookieJar(new QNetworkCookieJar);
    ZRRestfulCommunicationService::instance()->setSecurityEnabled(true);
    return user->id() > 0;
}

// One whole synchronisation of the open computer, as the sync action starts it.
bool TestTwoDevices::syncNow(int partSize, QString* failureText)
{
    ZRSyncService service;
    service.setDatabase(getDatabase());
    if (partSize > 0) {
        service.upload()->setPartSize(partSize);
    }
    bool succeeded = false;
    QString failure;
    connect(&service, &ZRSyncService::signalSyncSuccessful, this, [&]() { succeeded = true; });
    connect(&service, &ZRSyncService::signalSyncFailed, this,
            [&](const QString& text) { failure = text; });
    service.startSync();
    const bool ended = QTest::qWaitFor([&]() { return !service.isSyncRunning(); }, 4 * kWait);
    disconnect(&service, nullptr, this, nullptr);
    if (failureText) {
        *failureText = failure;
    } else if (!ended || !succeeded) {
        qWarning() << "the sync of" << m_pCurrent->name << "did not succeed:" << failure;
    }
    return ended && succeeded;
}

bool TestTwoDevices::importLesson(int numbered)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wald.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QByteArray bytes;
    for (const QString& animal : kAnimals) {
        if (numbered > 0) {
            break;
        }
        bytes += QStringLiteral("Wie heißt %1 auf Französisch?;%1: le mot;Tiere im Wald"
                                "\r\n")
                     .arg(animal)
                     .toUtf8();
    }
    for (int i = 0; i < numbered; ++i) {
        bytes += QStringLiteral("Wie heißt Nr. %1 auf Französisch: \"der Fuchs\"?;le renard "
                                "(%1);Tiere im Wald, Lektion %2\r\n")
                     .arg(i)
                     .arg(i % 40)
                     .toUtf8();
    }
    if (file.write(bytes) != bytes.size()) {
        return false;
    }
    file.close();
    ZRCategory category;
    category.setTitle(QStringLiteral("Französisch"));
    if (!getDatabase()->storeCategory(&category, m_pCurrent->userId)) {
        return false;
    }
    ZRCsvFileImporter importer(&file);
    importer.setEncoding(QStringLiteral("UTF-8"));
    importer.setFont(QFont(QStringLiteral("Arial"), 12));
    return importer.importLesson(&category, QStringLiteral("Wald"));
}

std::unique_ptr<ZRLesson> TestTwoDevices::loadLesson()
{
    ZRDatabase* database = getDatabase();
    QList<ZRCategory*> categories;
    if (!database->loadAllCategories(ZRUserController::instance()->getCurrentUser(), categories) ||
        categories.size() != 1) {
        qWarning() << "computer" << m_pCurrent->name << "has" << categories.size() << "categories";
        qDeleteAll(categories);
        return nullptr;
    }
    m_pCategory.reset(categories.first());
    ZRBusinessLogicObjectList<ZRLesson> lessons;
    if (!database->loadAllLessonsForCategory(m_pCategory.get(), lessons) || lessons.size() != 1) {
        qWarning() << "computer" << m_pCurrent->name << "has" << lessons.size() << "lessons";
        return nullptr;
    }
    std::unique_ptr<ZRLesson> lesson(lessons.takeFirst());
    if (!database->loadAllFilecardsForLesson(lesson.get())) {
        return nullptr;
    }
    ZRCurrentSelection::instance()->setCurrentCategory(m_pCategory.get());
    ZRCurrentSelection::instance()->setCurrentLesson(lesson.get());
    return lesson;
}

QString TestTwoDevices::wordOf(const ZRFileCard& card) const
{
    for (const QString& animal : kAnimals) {
        if (card.plainQuestion().contains(QStringLiteral("heißt %1 auf").arg(animal))) {
            return animal;
        }
    }
    return QString();
}

QList<QPair<QString, QString>> TestTwoDevices::storedCards()
{
    QList<QPair<QString, QString>> cards;
    m_plainAnswers.clear();
    std::unique_ptr<ZRLesson> lesson = loadLesson();
    if (!lesson) {
        return cards;
    }
    QList<ZRFileCard*> sorted(lesson->filecards().begin(), lesson->filecards().end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const ZRFileCard* a, const ZRFileCard* b) {
        return a->orderID() < b->orderID();
    });
    for (const ZRFileCard* card : sorted) {
        cards.append({wordOf(*card), card->answerHtml()});
        m_plainAnswers.append(card->plainAnswer());
    }
    ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
    return cards;
}

void TestTwoDevices::editOnOneSurvivesTheOthersTableWork_data()
{
    // What B does to the lesson in its card table while A edits the answer of "Fuchs",
    // and the lesson's cards on both computers afterwards.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("delete another card")
        << "remove 2" << QStringList{"Fuchs", "Hase", "Dachs", "Reh"};
    QTest::newRow("paste a copy of another card")
        << "paste 3" << QStringList{"Fuchs", "Hase", "Igel", "Dachs", "Reh", "Dachs"};
    QTest::newRow("drag another card to the top")
        << "drag 4 0" << QStringList{"Reh", "Fuchs", "Hase", "Igel", "Dachs"};
    QTest::newRow("show the favourites and all again")
        << "filter" << QStringList{"Fuchs", "Hase", "Igel", "Dachs", "Reh"};
}

void TestTwoDevices::editOnOneSurvivesTheOthersTableWork()
{
    QFETCH(QString, action);
    QFETCH(QStringList, after);
    auto tick = [this]() {
        m_clock += 60000;
        ZRModelClock::setFixedUtc(QDateTime::fromMSecsSinceEpoch(m_clock, Qt::UTC));
    };
    auto dropClock = qScopeGuard([]() { ZRModelClock::setFixedUtc(QDateTime()); });

    // A imports the lesson and sends it; B fetches it.
    tick();
    QVERIFY(switchTo(m_a));
    QVERIFY(importLesson());
    QVERIFY(syncNow());
    tick();
    QVERIFY(switchTo(m_b));
    QVERIFY(syncNow());
    const QList<QPair<QString, QString>> fetched = storedCards();
    QCOMPARE(fetched.size(), kAnimals.size());
    QVERIFY2(fetched.first().second.size() > 300, qPrintable(fetched.first().second));

    // A changes the answer of "Fuchs" as the editor stores it.
    tick();
    QVERIFY(switchTo(m_a));
    QString edited;
    {
        std::unique_ptr<ZRLesson> lesson = loadLesson();
        QVERIFY(lesson);
        ZRFileCard* fuchs = nullptr;
        for (ZRFileCard* card : lesson->filecards()) {
            if (wordOf(*card) == QLatin1String("Fuchs")) {
                fuchs = card;
            }
        }
        QVERIFY(fuchs);
        edited = QString(fuchs->answerHtml())
                     .replace(QStringLiteral("mot</p>"), QStringLiteral("renard</p>"));
        QVERIFY2(edited != fuchs->answerHtml(), qPrintable(fuchs->answerHtml()));
        fuchs->setAnswerHtml(edited);
        fuchs->setChanged(true);
        QVERIFY(getDatabase()->storeFilecard(fuchs, fuchs->lessonKey()));
        ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
    }
    QVERIFY(storedCards().first().second.contains(QStringLiteral("renard</p>")));
    const QString editedAnswer = m_plainAnswers.first();
    QCOMPARE(editedAnswer, QStringLiteral("Fuchs: le renard"));

    // B works on the same lesson in its card table, later than A's edit.
    tick();
    QVERIFY(switchTo(m_b));
    {
        std::unique_ptr<ZRLesson> lesson = loadLesson();
        QVERIFY(lesson);
        ZRTableViewFilecards table;
        table.setModel(table.fileCardsModel());
        table.showLesson(lesson.get());
        ZRFileCardsTableModel* model = table.fileCardsModel();
        const QStringList words = action.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("remove")) {
            table.selectWholeRow(words.at(1).toInt());
            ZRDialogWatch watch(ZRDialogWatch::anyModal(kResponderTurns));
            table.menuActionRemoveFilecard();
            QVERIFY(watch.shown());
        } else if (words.first() == QLatin1String("paste")) {
            table.selectWholeRow(words.at(1).toInt());
            table.menuActionCopyFilecardSelection();
            table.selectWholeRow(model->rowCount() - 1);
            table.menuActionPasteFilecard();
        } else if (words.first() == QLatin1String("drag")) {
            QMimeData data;
            data.setData(ZRFileCardsTableModel::fileCardMimeType(), dragOfRow(words.at(1).toInt()));
            QVERIFY(model->dropMimeData(&data, Qt::MoveAction, -1, 0,
                                        model->index(words.at(2).toInt(), 0)));
        } else {
            model->currentModelModeChanged(FAVOURITE_FILECARDS);
            model->currentModelModeChanged(ALL_FILECARDS);
        }
        ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
    }

    // A, B, A.
    tick();
    QVERIFY(switchTo(m_a));
    QVERIFY(syncNow());
    tick();
    QVERIFY(switchTo(m_b));
    QVERIFY(syncNow());
    tick();
    QVERIFY(switchTo(m_a));
    QVERIFY(syncNow());

    // Both computers hold B's lesson with A's answer of "Fuchs".
    for (Device* device : {&m_a, &m_b}) {
        QVERIFY(switchTo(*device));
        const QList<QPair<QString, QString>> cards = storedCards();
        QStringList words;
        for (int i = 0; i < cards.size(); ++i) {
            words.append(cards.at(i).first);
            // The texts as the learner reads them: each computer keeps its own local form
            // of the card HTML.
            if (cards.at(i).first == QLatin1String("Fuchs")) {
                QVERIFY2(m_plainAnswers.at(i) == editedAnswer,
                         qPrintable(device->name + QStringLiteral(": ") + cards.at(i).second));
            }
        }
        QVERIFY2(words == after,
                 qPrintable(device->name + QStringLiteral(": ") + words.join(QLatin1Char(','))));
    }
    // So does the server, without the deleted card among the living ones.
    int living = 0;
    bool fuchsEdited = false;
    for (const QJsonValue& value : storedObjects(QStringLiteral("filecard"))) {
        const QJsonObject card = value.toObject();
        if (card.value("status").toString() != QLatin1String("ACTIVE")) {
            QVERIFY(!card.value("question").toString().contains(QStringLiteral("Fuchs")));
            continue;
        }
        ++living;
        if (card.value("question").toString().contains(QStringLiteral("Fuchs"))) {
            fuchsEdited = card.value("answer").toString().contains(QStringLiteral("renard"));
        }
    }
    QCOMPARE(living, after.size());
    QVERIFY(fuchsEdited);
}

bool TestTwoDevices::syncInTheWindow(int heldFunction)
{
    ZRMainView window;
    {
        // A computer with many unsent changes is reminded at once; the learner declines
        // and starts the synchronisation with the sync action.
        ZRDialogWatch reminder(ZRDialogWatch::anyModal(kResponderTurns, QStringLiteral("no")));
        window.show();
    }
    if (!QTest::qWaitForWindowExposed(&window)) {
        return false;
    }
    window.slotEditView(false);
    if (window.currentPage() != ZRMainView::LessonsPage) {
        qWarning() << "the lessons page did not open";
        return false;
    }
    ZRSyncService* service = ZRSyncService::instance();
    if (heldFunction > 0) {
        const int hold =
            m_pServer->addFault({{"kind", "hold"}, {"function", heldFunction}, {"count", 1}});
        service->setWatchdogInterval(2000);
        auto restore = qScopeGuard([service]() { service->setWatchdogInterval(5 * 60 * 1000); });
        QSignalSpy timedOut(service, &ZRSyncService::signalSyncFailed);
        ZRErrorBoxAnswerer boxes(QStringLiteral("ok"));
        window.mainToolBar()->m_pSyncAction->trigger();
        const bool ended = QTest::qWaitFor(
            [&]() { return !service->isSyncRunning() && !boxes.shown.isEmpty(); }, 300000);
        m_pServer->releaseHeld(hold);
        if (!ended || timedOut.count() != 1 || !boxes.saw(ZRSyncTexts::stepName(heldFunction))) {
            qWarning() << "the first sync of" << m_pCurrent->name << "did not time out at"
                       << heldFunction << boxes.shown;
            return false;
        }
        if (window.syncDialog()->isVisible() || !window.mainToolBar()->m_pSyncAction->isEnabled()) {
            qWarning() << "the window was not ready for the next sync";
            return false;
        }
    }
    QSignalSpy succeeded(service, &ZRSyncService::signalSyncSuccessful);
    QSignalSpy failed(service, &ZRSyncService::signalSyncFailed);
    window.mainToolBar()->m_pSyncAction->trigger();
    ZRSyncDialog* dialog = window.syncDialog();
    if (!dialog->isVisible()) {
        qWarning() << "the sync dialog did not open";
        return false;
    }
    const bool ended = QTest::qWaitFor([&]() { return !service->isSyncRunning(); }, 300000);
    if (!ended || succeeded.count() != 1 || failed.count() != 0) {
        qWarning() << "the sync of" << m_pCurrent->name << "did not succeed:"
                   << (failed.isEmpty() ? QString() : failed.first().first().toString());
        return false;
    }
    QTest::keyClick(dialog, Qt::Key_Return);
    return !dialog->isVisible();
}

QStringList TestTwoDevices::allCardTexts()
{
    QStringList texts;
    QSqlQuery query(ZRTestDatabase::connection());
    if (!query.exec(QStringLiteral("SELECT plain_question, plain_answer, plain_crib "
                                   "FROM ZRFileCard ORDER BY orderID, plain_question"))) {
        qWarning() << query.lastError().text();
        return texts;
    }
    while (query.next()) {
        texts.append(query.value(0).toString() + QLatin1Char('|') + query.value(1).toString() +
                     QLatin1Char('|') + query.value(2).toString());
    }
    return texts;
}

// The learner imports a 20,000-card CSV lesson on A and syncs from the main window with
// the lessons page open; B, the same windows open, fetches it (its first sync timing out
// after the card step, the second started at once). Both end with the same cards, none
// sent twice and none left changed, and B's own upload goes through.
void TestTwoDevices::bigCsvLessonSyncsWithTheWindowsOpen()
{
    constexpr int kCards = 20000;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(switchTo(m_a));
    QVERIFY(importLesson(kCards));
    qInfo("imported on A after %lld ms", static_cast<long long>(clock.elapsed()));
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard"), kCards);
    QVERIFY(syncInTheWindow());
    qInfo("uploaded from A after %lld ms", static_cast<long long>(clock.elapsed()));
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE changed = 0 AND "
                              "cloudID > 0"),
             kCards);
    const QStringList sent = allCardTexts();
    QCOMPARE(sent.size(), kCards);
    // A page of card HTML with its style header behind each text.
    QVERIFY(ZRTestSql::count("SELECT min(length(question) + length(answer)) FROM ZRFileCard") >
            2 * 400);

    QVERIFY(switchTo(m_b));
    // B's first sync times out right after it has stored the cards (the server keeps the
    // card user data list past the watchdog's time); the learner confirms and starts again
    // at once.
    QVERIFY(syncInTheWindow(ZRFunctionDownloadUserdata));
    qInfo("downloaded on B after %lld ms", static_cast<long long>(clock.elapsed()));
    const QStringList fetched = allCardTexts();
    QCOMPARE(fetched.size(), kCards);
    QVERIFY(ZRTestSql::count("SELECT min(length(question) + length(answer)) FROM ZRFileCard") >
            2 * 400);
    QCOMPARE(ZRTestSql::count("SELECT count(DISTINCT cloudID) FROM ZRFileCard"), kCards);
    for (int i = 0; i < kCards; ++i) {
        if (fetched.at(i) != sent.at(i)) {
            QCOMPARE(fetched.at(i), sent.at(i));
        }
    }
    int living = 0;
    for (const QJsonValue& value : storedObjects(QStringLiteral("filecard"))) {
        living += value.toObject().value("status").toString() == QLatin1String("ACTIVE");
    }
    QCOMPARE(living, kCards);
    // Each card once with its records of the three learning methods, none left changed,
    // and B's own upload afterwards goes through.
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFilecardLearningMethod"), 3 * kCards);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE changed = 1"), 0);
    QVERIFY(syncNow());
}

void TestTwoDevices::syncCutAtAPartThenRunAgainLosesNoCard_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("function");
    // Whether the other computer synchronises while the lesson is only partly on the
    // server (its lists taken between two parts of the upload).
    QTest::addColumn<bool>("otherSyncsBetween");
    // Whether the learner marked every card a favourite on A, so that each card has user
    // data to send.
    QTest::addColumn<bool>("favourites");
    // The server stores the second part of the cards and the reply is lost; or the
    // connection drops before the server sees it; or the server gives the part its ids
    // and that reply is lost; or the server refuses the part.
    QTest::newRow("card part stored, reply lost")
        << "lost" << int(ZRFunctionUpdateFilecards) << false << false;
    QTest::newRow("card part dropped")
        << "drop" << int(ZRFunctionUpdateFilecards) << false << false;
    QTest::newRow("card ids given, reply lost")
        << "lost" << int(ZRFunctionCreateFilecards) << false << false;
    QTest::newRow("card part refused, a day later")
        << "error" << int(ZRFunctionUpdateFilecards) << false << false;
    QTest::newRow("card part stored, reply lost, B syncs between")
        << "lost" << int(ZRFunctionUpdateFilecards) << true << false;
    QTest::newRow("card part dropped, B syncs between")
        << "drop" << int(ZRFunctionUpdateFilecards) << true << false;
    QTest::newRow("card part refused, B syncs between, a day later")
        << "error" << int(ZRFunctionUpdateFilecards) << true << false;
    // The user data step creates before it updates: the next run's creation comes first
    // and the server gives the refused part's lapsed ids back before their update.
    QTest::newRow("user data part refused, a day later")
        << "error" << int(ZRFunctionUpdateUserdata) << false << true;
    QTest::newRow("user data part refused, B syncs between, a day later")
        << "error" << int(ZRFunctionUpdateUserdata) << true << true;
}

// A sync of a CSV lesson cut at a part boundary, then started again (at once, or a day
// later): the second run ends well, the other computer gets every card once with its
// learning records, the server holds each card once, and the other computer's own
// upload goes through.
void TestTwoDevices::syncCutAtAPartThenRunAgainLosesNoCard()
{
    QFETCH(QString, fault);
    QFETCH(int, function);
    QFETCH(bool, otherSyncsBetween);
    QFETCH(bool, favourites);
    constexpr int kCards = 600;
    constexpr int kPart = 200;
    QVERIFY(switchTo(m_a));
    QVERIFY(importLesson(kCards));
    if (favourites) {
        std::unique_ptr<ZRLesson> lesson = loadLesson();
        QVERIFY(lesson);
        for (ZRFileCard* card : lesson->filecards()) {
            QVERIFY(ZRCardCommands::setFavourite(*card, true).isDone());
        }
        ZRCurrentSelection::instance()->setCurrentLesson(nullptr);
    }
    // The network layer tries a request four times in all when its connection closes
    // without an answer: the fault takes the second part's request and each of its tries
    // (a refusal is not tried again).
    m_pServer->addFault({{"kind", fault},
                         {"function", function},
                         {"skip", 1},
                         {"count", fault == QLatin1String("error") ? 1 : 4}});
    QString failure;
    QVERIFY(!syncNow(kPart, &failure));
    QVERIFY(!failure.isEmpty());
    if (fault == QLatin1String("error")) {
        // The next sync comes a day later, when the ids the server gave the refused part
        // have lapsed there.
        int status = 0;
        m_pServer->control("POST", QStringLiteral("/_control/config"),
                           {{"clockOffsetMs", 25LL * 3600 * 1000}}, &status);
        QCOMPARE(status, 200);
    }
    QVERIFY2(!failure.contains(QStringLiteral("Bereich: )")), qPrintable(failure));
    if (otherSyncsBetween) {
        // B takes what the server holds of the lesson so far: the lesson and the cards
        // of the parts stored before the cut.
        QVERIFY(switchTo(m_b));
        QVERIFY2(syncNow(kPart, &failure), qPrintable(failure));
        if (!favourites) {
            QVERIFY(allCardTexts().size() < kCards);
        }
        QVERIFY(switchTo(m_a));
    }
    QVERIFY2(syncNow(kPart), "the sync after the cut failed");
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE changed = 0 AND "
                              "cloudID > 0"),
             kCards);
    const QStringList sent = allCardTexts();

    QVERIFY(switchTo(m_b));
    QVERIFY2(syncNow(kPart, &failure), qPrintable(failure));
    QCOMPARE(allCardTexts(), sent);
    QCOMPARE(ZRTestSql::count("SELECT count(DISTINCT cloudID) FROM ZRFileCard"), kCards);
    // Each card with its record of each of the three learning methods and one statistic.
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFilecardLearningMethod"), 3 * kCards);
    QCOMPARE(ZRTestSql::count("SELECT count(DISTINCT fk_filecard) FROM ZRFilecardStatistics"),
             kCards);
    int living = 0;
    for (const QJsonValue& value : storedObjects(QStringLiteral("filecard"))) {
        living += value.toObject().value("status").toString() == QLatin1String("ACTIVE");
    }
    QCOMPARE(living, kCards);
    if (favourites) {
        // Each card's user data once, on B and on the server, with the mark A gave it.
        QCOMPARE(ZRTestSql::count("SELECT count(DISTINCT fk_filecard) FROM ZRFilecardUserdata "
                                  "WHERE cloudID > 0 AND is_favourite = 1"),
                 kCards);
        QSet<qlonglong> cards;
        for (const QJsonValue& value : storedObjects(QStringLiteral("filecarduserdata"))) {
            const QJsonObject data = value.toObject();
            if (data.value("status").toString() == QLatin1String("ACTIVE")) {
                QVERIFY(data.value("is_favourite").toBool());
                cards.insert(data.value("card_ref").toVariant().toLongLong());
            }
        }
        QCOMPARE(cards.size(), kCards);
    }
    // And B's own upload afterwards goes through.
    QVERIFY(syncNow(kPart));
}

// A's edit reaches the server while B downloads, right after B has taken the card list,
// and the server is slow to tell B its time (the ping's connection lags, say). B's next
// synchronisation still brings the edit: the sync time B keeps is never later than the
// lists it took.
void TestTwoDevices::editUploadedWhileTheOtherDownloadsReachesIt()
{
    QVERIFY(switchTo(m_a));
    QVERIFY(importLesson());
    QVERIFY(syncNow());
    QVERIFY(switchTo(m_b));
    QVERIFY(syncNow());
    QCOMPARE(storedCards().size(), kAnimals.size());
    QDateTime before;
    QVERIFY(getDatabase()->loadLastSyncTimestamp(before));

    // The server keeps B's question for its time waiting until A's edit has landed, or
    // for a second at most.
    const int hold =
        m_pServer->addFault({{"kind", "hold"}, {"function", 0}, {"count", 1}, {"ms", 1000}});
    ZRSyncService service;
    service.setDatabase(getDatabase());
    bool cardsTaken = false;
    connect(&service, &ZRSyncService::signalObjectTypeProcessed, this, [&](ZRObjectType kind) {
        cardsTaken = cardsTaken || kind == ZRObjectTypeFilecardUserdata;
    });
    bool succeeded = false;
    connect(&service, &ZRSyncService::signalSyncSuccessful, this, [&]() { succeeded = true; });
    service.startSync();
    QVERIFY(QTest::qWaitFor([&]() { return cardsTaken || !service.isSyncRunning(); }, kWait));

    // A's upload of its new answer of "Fuchs" as the editor wrote it.
    QJsonObject fuchs;
    for (const QJsonValue& value : storedObjects(QStringLiteral("filecard"))) {
        if (value.toObject().value("question").toString().contains(QStringLiteral("Fuchs"))) {
            fuchs = value.toObject();
        }
    }
    QVERIFY(fuchs.contains("cloudID"));
    const QString answer = fuchs.value("answer").toString();
    QVERIFY2(answer.contains(QStringLiteral("mot</p>")), qPrintable(answer));
    fuchs.insert("answer",
                 QString(answer).replace(QStringLiteral("mot</p>"), QStringLiteral("renard</p>")));
    fuchs.insert("lastModified", fuchs.value("lastModified").toDouble() + 60000);
    int status = 0;
    m_pServer->control("POST", QStringLiteral("/_control/objects"),
                       {{"username", kUser}, {"kind", "filecard"}, {"objects", QJsonArray{fuchs}}},
                       &status);
    QCOMPARE(status, 200);
    m_pServer->releaseHeld(hold);
    QVERIFY(QTest::qWaitFor([&]() { return !service.isSyncRunning(); }, 4 * kWait));
    disconnect(&service, nullptr, this, nullptr);
    QVERIFY(succeeded);
    // The time B keeps is stored once the server has told it, however late that is.
    QVERIFY(QTest::qWaitFor(
        [&]() {
            QDateTime time;
            return getDatabase()->loadLastSyncTimestamp(time) && time > before;
        },
        kWait));

    QVERIFY(syncNow());
    storedCards();
    QVERIFY2(m_plainAnswers.contains(QStringLiteral("Fuchs: le renard")),
             qPrintable(m_plainAnswers.join(QStringLiteral(" / "))));
}

// B's lists name cards of a lesson that B does not have, and the lesson's own change is
// older than B's sync time (an earlier list of B's left it out). B skips the cards; its
// next synchronisation asks for lessons and cards completely and brings both.
void TestTwoDevices::cardsSkippedForTheirLessonComeWithIt()
{
    QVERIFY(switchTo(m_a));
    QVERIFY(importLesson());
    QVERIFY(syncNow());
    QVERIFY(switchTo(m_b));
    QVERIFY(syncNow());
    QDateTime synced;
    QVERIFY(getDatabase()->loadLastSyncTimestamp(synced));

    // A's second lesson with copies of two cards as the CSV importer wrote them: the
    // lesson landed on the server before B's last sync time, its cards after it.
    QJsonObject lesson = storedObjects(QStringLiteral("lesson")).first().toObject();
    lesson.remove("cloudID");
    lesson.insert("title", QStringLiteral("Wiese"));
    int status = 0;
    const QJsonObject lessonIds = m_pServer
                                      ->control("POST", QStringLiteral("/_control/objects"),
                                                {{"username", kUser},
                                                 {"kind", "lesson"},
                                                 {"serverTime", synced.toMSecsSinceEpoch() - 1},
                                                 {"objects", QJsonArray{lesson}}},
                                                &status)
                                      .object();
    QCOMPARE(status, 200);
    const qlonglong wiese = lessonIds.value("ids").toArray().first().toVariant().toLongLong();
    QJsonArray cards;
    for (const QJsonValue& value : storedObjects(QStringLiteral("filecard"))) {
        QJsonObject card = value.toObject();
        if (cards.size() < 2) {
            card.remove("cloudID");
            card.insert("lesson_ref", wiese);
            cards.append(card);
        }
    }
    m_pServer->control("POST", QStringLiteral("/_control/objects"),
                       {{"username", kUser}, {"kind", "filecard"}, {"objects", cards}}, &status);
    QCOMPARE(status, 200);

    QVERIFY(syncNow());
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRLesson WHERE title = 'Wiese'"), 0);
    QVERIFY(syncNow());
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRLesson WHERE title = 'Wiese'"), 1);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard AS card JOIN ZRLesson AS lesson "
                              "ON lesson.id = card.fk_lesson_filecard WHERE lesson.title = 'Wiese' "
                              "AND card.plain_question LIKE '%auf Franz%'"),
             2);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard"), kAnimals.size() + 2);
    // Asked for once: the sync after that asks for the changes since its time again.
    QVERIFY(syncNow());
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRLocalUserInformation WHERE processed = 0"),
             0);
}

// The learner closes the sync dialog while B reads the card list (the editor conversion
// of the card texts lets the window's events run) and starts the sync again at once,
// before the reading has finished. The second sync brings every card once.
void TestTwoDevices::syncCancelledInsideTheCardListAndStartedAgainLosesNoCard()
{
    constexpr int kCards = 600;
    QVERIFY(switchTo(m_a));
    QVERIFY(importLesson(kCards));
    QVERIFY(syncNow());
    const QStringList sent = allCardTexts();
    QCOMPARE(sent.size(), kCards);

    QVERIFY(switchTo(m_b));
    ZRSyncService service;
    service.setDatabase(getDatabase());
    bool cancelled = false;
    bool restarted = false;
    int successes = 0;
    int failures = 0;
    // The cards still to read when the reader reports, from the restart on.
    QList<qlonglong> afterRestart;
    connect(ZRJsonParser::getInstance(), &ZRJsonParser::signalObjectParsed, this,
            [&](ZRObjectType type, qlonglong remaining) {
                if (type != ZRObjectTypeFilecard) {
                    return;
                }
                if (restarted) {
                    afterRestart.append(remaining);
                }
                if (cancelled) {
                    return;
                }
                cancelled = true;
                service.cancelSync();
                QTimer::singleShot(0, this, [&]() {
                    restarted = true;
                    service.startSync();
                });
            });
    connect(&service, &ZRSyncService::signalSyncSuccessful, this, [&]() { ++successes; });
    connect(&service, &ZRSyncService::signalSyncFailed, this, [&]() { ++failures; });
    service.startSync();
    QVERIFY(QTest::qWaitFor([&]() { return restarted && !service.isSyncRunning(); }, 4 * kWait));
    disconnect(ZRJsonParser::getInstance(), nullptr, this, nullptr);
    disconnect(&service, nullptr, this, nullptr);
    QVERIFY(cancelled);
    QCOMPARE(failures, 0);
    QCOMPARE(successes, 1);
    // The new sync began while the first list was still being read: that reading went on
    // (fewer cards left than the whole list), and the new sync read its own list whole.
    QVERIFY2(!afterRestart.isEmpty() && afterRestart.first() < kCards,
             qPrintable(QString::number(afterRestart.value(0))));
    QVERIFY(afterRestart.contains(kCards));

    QCOMPARE(allCardTexts(), sent);
    QCOMPARE(ZRTestSql::count("SELECT count(DISTINCT cloudID) FROM ZRFileCard"), kCards);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFilecardLearningMethod"), 3 * kCards);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE changed = 1"), 0);
    QVERIFY(syncNow());
}

int main(int argc, char* argv[])
{
    // The big lesson's two synchronisations outlast Qt Test's five minutes per function on
    // a busy machine.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        qputenv("QTEST_FUNCTION_TIMEOUT", "1200000");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestTwoDevices test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_twodevices.moc"
