#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseInternalEventStore.h"
#include "ZREnumMapping.h"
#include "ZRExplanationNoticeDialog.h"
#include "ZRInternalEventService.h"
#include "ZRLocalUserInformation.h"
#include "ZRModalResponder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

const QString kKeyOfAnna = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
const QString kKeyOfBen = QStringLiteral("FEDCBA9876543210FEDCBA9876543210FEDCBA98");

constexpr int kResponderTurns = 20;

// What the responder saw of one notice.
struct Seen
{
    bool shown = false;
    QString text;
};

} // namespace

// One-time notices end to end: the notice service, the explanation dialog
// answered by a responder, and the user's enciphered database.
class tst_OneTimeNotices : public QObject
{
    Q_OBJECT
private:
    QString m_folder;

    QString fileOf(const QString& user) const
    {
        return m_folder + QLatin1Char('/') + user + QStringLiteral(".zdb");
    }

    // Opens the user's database through the facade, as the login does; a new
    // file gets its tables first.
    void signIn(const QString& user, const QString& key)
    {
        const bool isNew = !QFile::exists(fileOf(user));
        ZRDatabase* database = getDatabase();
        database->initDatabaseConnectionPrivate(fileOf(user), key);
        if (isNew) {
            QVERIFY(database->createTables());
        }
        database->updateDatabase();
    }

    // Triggers the notice; the responder closes the dialog with the box ticked
    // or not, pressing OK.
    Seen trigger(int event, bool tick)
    {
        // The responder outlives this call when no dialog comes; it then looks a
        // few more turns and gives up, so it only ever touches this call's state.
        auto seen = std::make_shared<Seen>();
        ZRModalResponder responder(
            [seen, tick](QWidget* dialog) {
                seen->shown = true;
                seen->text = dialog->findChild<QLabel*>(QStringLiteral("labelExplanation"))->text();
                if (tick) {
                    dialog->findChild<QCheckBox*>(QStringLiteral("checkBox"))->click();
                }
                dialog->findChild<QAbstractButton*>(QStringLiteral("ok"))->click();
            },
            kResponderTurns);
        ZRInternalEventService::instance()->showEventNotice(event, QStringLiteral("Favourites"));
        for (int turn = 0; turn < 4 * kResponderTurns && !responder.answered(); ++turn) {
            QCoreApplication::processEvents();
        }
        return *seen;
    }

private slots:
    void initTestCase()
    {
        m_folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
                   QStringLiteral("/.Mindorra/Profiles");
        QVERIFY(QDir().mkpath(m_folder));
        ZRDatabaseInternalEventStore::install();
        ZRExplanationNoticeDialog::install();
    }

    void cleanup() { getDatabase()->closeDatabaseConnection(); }

    void tickedNoticeNeverShowsAgainForThisUser()
    {
        signIn(QStringLiteral("anna"), kKeyOfAnna);
        const Seen first = trigger(UserRemindedAboutSpecialFilecardFilterLearnview, true);
        QVERIFY(first.shown);
        QCOMPARE(first.text, QStringLiteral("Favourites"));
        QVERIFY(!trigger(UserRemindedAboutSpecialFilecardFilterLearnview, true).shown);
        QVERIFY(getDatabase()->isUserInformationEventProcessed(
            QStringLiteral("UserRemindedAboutSpecialFilecardFilterLearnview")));
        // The memory lies in the enciphered file.
        QFile file(fileOf(QStringLiteral("anna")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.read(16).startsWith("SQLite format 3"));
    }

    void dismissalSurvivesARestart()
    {
        // A new facade on the same file, as after starting the program again.
        delete ZRDatabaseFactory::instance();
        signIn(QStringLiteral("anna"), kKeyOfAnna);
        QVERIFY(!trigger(UserRemindedAboutSpecialFilecardFilterLearnview, false).shown);
        QList<ZRLocalUserInformation> events;
        QVERIFY(getDatabase()->loadAllUserInformationEvents(events));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().eventKind(), int(UserRemindedAboutSpecialFilecardFilterLearnview));
    }

    void anotherUserStillSeesIt()
    {
        signIn(QStringLiteral("ben"), kKeyOfBen);
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLearnview, false).shown);
        signIn(QStringLiteral("anna"), kKeyOfAnna);
        QVERIFY(!trigger(UserRemindedAboutSpecialFilecardFilterLearnview, false).shown);
    }

    void untickedNoticeShowsAgain()
    {
        signIn(QStringLiteral("ben"), kKeyOfBen);
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLessonTree, false).shown);
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLessonTree, false).shown);
        QList<ZRLocalUserInformation> events;
        QVERIFY(getDatabase()->loadAllUserInformationEvents(events));
        QVERIFY(events.isEmpty());
    }

    void noticesAreRememberedOneByOne()
    {
        signIn(QStringLiteral("ben"), kKeyOfBen);
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterTableviewFilecards, true).shown);
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLearnselection, false).shown);
        QVERIFY(!trigger(UserRemindedAboutSpecialFilecardFilterTableviewFilecards, false).shown);
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLearnselection, false).shown);
    }

    void unknownEventNameGivesKindZero()
    {
        signIn(QStringLiteral("ben"), kKeyOfBen);
        ZRLocalUserInformation stranger(QStringLiteral("NoSuchEvent"), 17,
                                        QDateTime::currentDateTimeUtc(), true);
        QVERIFY(getDatabase()->storeUserInformationEvent(stranger));
        QList<ZRLocalUserInformation> events;
        QVERIFY(getDatabase()->loadAllUserInformationEvents(events));
        QCOMPARE(events.last().eventName(), QStringLiteral("NoSuchEvent"));
        QCOMPARE(events.last().eventKind(), 0);
    }

    void closedDatabaseStillShowsTheNotice()
    {
        // Without an open database the look-up fails, which counts as not dismissed.
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilecardEditView, true).shown);
    }
};

QTEST_MAIN(tst_OneTimeNotices)
#include "tst_onetimenotices.moc"
