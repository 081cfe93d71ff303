#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseInternalEventStore.h"
#include "ZREnumMapping.h"
#include "ZRExplanationNoticeDialog.h"
#include "ZRInternalEventService.h"
#include "ZRLocalUserInformation.h"
#include "ZRModalResponder.h"
#include "ZRSettingsService.h"
#include "ZRTestDatabase.h"
#include "ZRTestUsers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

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
    // Signs a local user in as the login does: the user's profile database is
    // opened with the key material of the user's registration value, and a new
    // user's database gets its tables first.
    void signIn(const QString& user)
    {
        if (!ZRSettingsService::getUsers().contains(user)) {
            ZRTestUsers::addUser(user, QStringLiteral("REG-") + user);
        }
        const bool isNew = !QFile::exists(ZRSettingsService::getUserProfilePath(user));
        ZRDatabase* database = getDatabase();
        database->initDatabaseConnection(user);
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
        ZRTestUsers::installValues();
        ZRDatabaseInternalEventStore::install();
        ZRExplanationNoticeDialog::install();
    }

    void cleanup() { getDatabase()->closeDatabaseConnection(); }

    void tickedNoticeNeverShowsAgainForThisUser()
    {
        signIn(QStringLiteral("anna"));
        const Seen first = trigger(UserRemindedAboutSpecialFilecardFilterLearnview, true);
        QVERIFY(first.shown);
        QCOMPARE(first.text, QStringLiteral("Favourites"));
        QVERIFY(!trigger(UserRemindedAboutSpecialFilecardFilterLearnview, true).shown);
        QVERIFY(getDatabase()->isUserInformationEventProcessed(
            QStringLiteral("UserRemindedAboutSpecialFilecardFilterLearnview")));
        // The memory lies in the enciphered file.
        QFile file(ZRSettingsService::getUserProfilePath(QStringLiteral("anna")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.read(16).startsWith("SQLite format 3"));
    }

    void dismissalSurvivesARestart()
    {
        // A new facade on the same file, as after starting the program again.
        delete ZRDatabaseFactory::instance();
        signIn(QStringLiteral("anna"));
        QVERIFY(!trigger(UserRemindedAboutSpecialFilecardFilterLearnview, false).shown);
        QList<ZRLocalUserInformation> events;
        QVERIFY(getDatabase()->loadAllUserInformationEvents(events));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().eventKind(), int(UserRemindedAboutSpecialFilecardFilterLearnview));
    }

    void anotherUserStillSeesIt()
    {
        signIn(QStringLiteral("ben"));
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLearnview, false).shown);
        signIn(QStringLiteral("anna"));
        QVERIFY(!trigger(UserRemindedAboutSpecialFilecardFilterLearnview, false).shown);
    }

    void untickedNoticeShowsAgain()
    {
        signIn(QStringLiteral("ben"));
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLessonTree, false).shown);
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLessonTree, false).shown);
        QList<ZRLocalUserInformation> events;
        QVERIFY(getDatabase()->loadAllUserInformationEvents(events));
        QVERIFY(events.isEmpty());
    }

    void noticesAreRememberedOneByOne()
    {
        signIn(QStringLiteral("ben"));
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterTableviewFilecards, true).shown);
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLearnselection, false).shown);
        QVERIFY(!trigger(UserRemindedAboutSpecialFilecardFilterTableviewFilecards, false).shown);
        QVERIFY(trigger(UserRemindedAboutSpecialFilecardFilterLearnselection, false).shown);
    }

    void unknownEventNameGivesKindZero()
    {
        signIn(QStringLiteral("ben"));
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
