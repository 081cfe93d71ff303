// The program's start-up and shut-down on the real path (ZRStartup::run, as main runs it,
// on this executable's application object): the command line, the required files, the
// hand-over to Patchwell, the exit codes and the upward calls installed for the run.
#include "ZRCardHtmlConverter.h"
#include "ZRCloudTestServer.h"
#include "ZRCommandLine.h"
#include "ZRContentExchangeRunner.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseFontMediaSource.h"
#include "ZRDatabaseHousekeepingService.h"
#include "ZRDatabaseInternalEventStore.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZREntityStore.h"
#include "ZRErrorDialog.h"
#include "ZRException.h"
#include "ZRExchangeDialogRunner.h"
#include "ZRExplanationDialog.h"
#include "ZRExplanationDialogUpgradeNotice.h"
#include "ZRExplanationNoticeDialog.h"
#include "ZRFileCardEditView.h"
#include "ZRFontService.h"
#include "ZRHousekeepingProgressDialog.h"
#include "ZRHtmlProcessor.h"
#include "ZRImageTextObject.h"
#include "ZRInputDialogErrorDialog.h"
#include "ZRInstallationValues.h"
#include "ZRInternalEventService.h"
#include "ZRLearningOptions.h"
#include "ZRLegalsSyncCheck.h"
#include "ZRLoginMainView.h"
#include "ZRMainView.h"
#include "ZRMediaCopyRules.h"
#include "ZRMediaImportIndicator.h"
#include "ZRMediaKeyUser.h"
#include "ZRMediaLessonTarget.h"
#include "ZRMediaObjectInserter.h"
#include "ZRMediaPlayerOwner.h"
#include "ZRModalResponder.h"
#include "ZRProxyDialogRunner.h"
#include "ZRProxyStyle.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServerUrlProvider.h"
#include "ZRSetUpProxyRunner.h"
#include "ZRSettingsService.h"
#include "ZRShopDialogHandler.h"
#include "ZRShownMessages.h"
#include "ZRStartupTestSupport.h"
#include "ZRStyleSheets.h"
#include "ZRSyncLegalCheck.h"
#include "ZRSyncService.h"
#include "ZRSystemInformation.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRTextEdit.h"
#include "ZRTextTable.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRUpgradeNotice.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserRegistrationIdSource.h"
#include "ZRUserService.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <type_traits>

#include <unistd.h>

using namespace ZRStartupTest;

namespace {

const QString kLea = QStringLiteral("lea@example.org");
const QString kLeasPassword = QStringLiteral("Lea-Passwort-7");
const QString kWrongPassword = QStringLiteral("Falsch-Passwort-9");

enum Prompt
{
    NoPrompt,
    Cancel,
    WrongPassword,
    RightPassword
};

ZRSystemRegistryDAO* publicStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

QString storedLanguage()
{
    return publicStore()->readFromSystemRegistry(ZRRegistryKeys::kLanguage, QString()).toString();
}

bool hasUserGroup(const QString& name)
{
    try {
        ZRSettingsService::getUserGroup(name);
        return true;
    } catch (const ZRException&) {
        return false;
    }
}

// A confirmed local profile of Lea, closed again.
void makeLeasProfile()
{
    if (hasUserGroup(kLea)) {
        return;
    }
    ZRUserService::createUser(kLea, kLeasPassword);
    QVERIFY(getDatabase()->setUserConfirmed(true));
    getDatabase()->closeDatabaseConnection();
}

// One line of the log that holds both texts.
bool loggedLine(const QString& log, const QString& level, const QString& text)
{
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("][") + level.leftJustified(6) + QStringLiteral("]")) &&
            line.contains(text)) {
            return true;
        }
    }
    return false;
}

// One row of the README's "Calls that go upwards": the first name in backticks of its
// first column, and its second column.
struct UpwardRow
{
    QString interface;
    QString implementation;
};

QList<UpwardRow> readmeUpwardRows()
{
    QFile readme(ZRTestSupport::sourceDir() + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    const QString text = QString::fromUtf8(readme.readAll());
    const int section = text.indexOf(QStringLiteral("### Calls that go upwards"));
    if (section < 0) {
        return {};
    }
    QList<UpwardRow> rows;
    const QRegularExpression firstName(QStringLiteral("`([^`]+)`"));
    bool inTable = false;
    for (const QString& line : text.mid(section).split(QLatin1Char('\n')).mid(1)) {
        if (line.startsWith(QLatin1String("###")) || line.startsWith(QLatin1String("## "))) {
            break;
        }
        if (!line.startsWith(QLatin1Char('|'))) {
            if (inTable) {
                break;
            }
            continue;
        }
        inTable = true;
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4 || cells.at(1).trimmed().startsWith(QLatin1String("---")) ||
            cells.at(1).trimmed() == QLatin1String("Interface (declared in)")) {
            continue;
        }
        const QRegularExpressionMatch match = firstName.match(cells.at(1));
        rows.append(
            {match.hasMatch() ? match.captured(1) : cells.at(1).trimmed(), cells.at(2).trimmed()});
    }
    return rows;
}

template <typename Implementation, typename Interface>
QString expectInstalled(Interface* installed)
{
    return dynamic_cast<Implementation*>(installed) != nullptr
               ? QString()
               : QStringLiteral("answers another object");
}

// How the running program answers each row of the table: an empty text when the row's
// implementation is in place for the run, else what is wrong.
using RowCheck = std::function<QString()>;

QMap<QString, RowCheck> upwardChecks(const ZRInstallationValues* valuesBeforeStart)
{
    using HousekeepingRun = bool (*)(const ZRDatabaseHousekeepingService::Cleaning&);
    return {
        {QStringLiteral("ZREntityStore"),
         []() {
             // The database installs itself: the facade of the open profile.
             return dynamic_cast<ZRDatabase*>(ZREntityStore::instance()) == getDatabase()
                        ? QString()
                        : QStringLiteral("is not the facade");
         }},
        {QStringLiteral("ZRCardHtmlConverter"),
         []() {
             return ZRCardHtmlConverter::instance() ==
                            static_cast<ZRCardHtmlConverter*>(ZRHtmlProcessor::instance())
                        ? QString()
                        : QStringLiteral("is not the card HTML processor");
         }},
        {QStringLiteral("ZRDatabaseHousekeepingService::setRunner"),
         []() {
             const HousekeepingRun* run =
                 ZRDatabaseHousekeepingService::runner().target<HousekeepingRun>();
             return run != nullptr && *run == &ZRHousekeepingProgressDialog::run
                        ? QString()
                        : QStringLiteral("runs without the progress dialog");
         }},
        {QStringLiteral("ZRMediaCopyRules"),
         []() {
             // Rules of the model itself, nothing to install: a path never passes.
             return !ZRMediaCopyRules::isPlainFileName(QStringLiteral("../x.png")) &&
                            ZRMediaCopyRules::isPlainFileName(QStringLiteral("x.png"))
                        ? QString()
                        : QStringLiteral("rules changed");
         }},
        {QStringLiteral("ZRUpgradeNotice"),
         []() {
             return expectInstalled<ZRExplanationDialogUpgradeNotice>(ZRUpgradeNotice::instance());
         }},
        {QStringLiteral("ZRDefaultOptionsWriter"),
         []() {
             return expectInstalled<ZRLearningDefaultOptionsWriter>(
                 ZRDefaultOptionsWriter::instance());
         }},
        {QStringLiteral("ZRRegistrationIdSource"),
         []() {
             return expectInstalled<ZRUserRegistrationIdSource>(ZRRegistrationIdSource::instance());
         }},
        {QStringLiteral("ZRFontMediaSource"),
         []() {
             return expectInstalled<ZRDatabaseFontMediaSource>(
                 ZRFontService::instance()->fontMediaSource());
         }},
        {QStringLiteral("ZRInternalEventStore"),
         []() {
             return expectInstalled<ZRDatabaseInternalEventStore>(
                 ZRInternalEventService::instance()->eventStore());
         }},
        {QStringLiteral("ZRInternalEventDialog"),
         []() {
             return expectInstalled<ZRExplanationNoticeDialog>(
                 ZRInternalEventService::instance()->eventDialog());
         }},
        {QStringLiteral("ZRInstallationValues"),
         [valuesBeforeStart]() {
             // Start-up keeps the source in force (the machine's, or the one a test set).
             return ZRInstallationValues::current() == valuesBeforeStart
                        ? QString()
                        : QStringLiteral("was replaced at start-up");
         }},
        {QStringLiteral("ZRMediaKeyUser"),
         []() { return expectInstalled<ZRUserController>(ZRMediaKeyUser::installed()); }},
        {QStringLiteral("ZRErrorDialog"),
         []() { return expectInstalled<ZRInputDialogErrorDialog>(ZRErrorDialog::instance()); }},
        {QStringLiteral("signalDeleteAndUpdateVocabMedia(ZRMedia*)"),
         []() {
             // Connected by signature, per picture: both ends must exist.
             return ZRImageTextObject::staticMetaObject.indexOfSignal(
                        "signalDeleteAndUpdateVocabMedia(ZRMedia*)") >= 0 &&
                            ZRFileCardEditView::staticMetaObject.indexOfSlot(
                                "slotDeleteAndUpdateVocabMedia(ZRMedia*)") >= 0
                        ? QString()
                        : QStringLiteral("signal or slot missing");
         }},
        {QStringLiteral("ZRMediaPlayerOwner"),
         []() {
             // Handed in per object: the card editor is one.
             return std::is_base_of<ZRMediaPlayerOwner, ZRFileCardEditView>::value
                        ? QString()
                        : QStringLiteral("the card editor is no player owner");
         }},
        {QStringLiteral("ZRMediaLessonTarget"),
         []() {
             return std::is_base_of<ZRMediaLessonTarget, ZRTreeViewCategoryLesson>::value
                        ? QString()
                        : QStringLiteral("the lesson tree is no media-lesson target");
         }},
        {QStringLiteral("ZRMediaObjectInserter"),
         []() {
             return std::is_base_of<ZRMediaObjectInserter, ZRTextEdit>::value
                        ? QString()
                        : QStringLiteral("the card text edit inserts no media");
         }},
        {QStringLiteral("ZRProxyDialogRunner"),
         []() { return expectInstalled<ZRSetUpProxyRunner>(ZRProxyDialogRunner::installed()); }},
        {QStringLiteral("ZRSyncLegalCheck"),
         []() { return expectInstalled<ZRLegalsSyncCheck>(ZRSyncLegalCheck::instance()); }},
        {QStringLiteral("ZRSyncService::setQuestion"),
         []() {
             return ZRSyncService::instance()->hasQuestion() ? QString()
                                                             : QStringLiteral("no question");
         }},
        {QStringLiteral("ZRContentExchangeRunner"),
         []() {
             return expectInstalled<ZRExchangeDialogRunner>(ZRContentExchangeRunner::installed());
         }},
        {QStringLiteral("ZRMediaImportIndicator"),
         []() {
             return expectInstalled<ZRShopDialogHandler>(ZRMediaImportIndicator::installed());
         }},
    };
}

// The rows nothing answers for: a row of the README without a check, or whose check fails
// in the running program.
QStringList uninstalledRows(const QList<UpwardRow>& rows, const QMap<QString, RowCheck>& checks)
{
    QStringList failures;
    for (const UpwardRow& row : rows) {
        const auto check = checks.constFind(row.interface);
        if (check == checks.constEnd()) {
            failures << row.interface + QStringLiteral(": nothing installs ") + row.implementation;
            continue;
        }
        const QString failure = (*check)();
        if (!failure.isEmpty()) {
            failures << row.interface + QStringLiteral(": ") + failure;
        }
    }
    return failures;
}

// Every upward-call object the running program answers, for the check after shut-down.
QList<const void*> installedObjects()
{
    return {ZRUpgradeNotice::instance(),
            ZRDefaultOptionsWriter::instance(),
            ZRFontService::instance()->fontMediaSource(),
            ZRInternalEventService::instance()->eventStore(),
            ZRInternalEventService::instance()->eventDialog(),
            ZRCardHtmlConverter::instance(),
            ZRRegistrationIdSource::instance(),
            ZRErrorDialog::instance(),
            ZRProxyDialogRunner::installed(),
            ZRSyncLegalCheck::instance(),
            ZRContentExchangeRunner::installed(),
            ZRMediaImportIndicator::installed()};
}

} // namespace

Q_DECLARE_METATYPE(Prompt)

class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void findArgumentMatchesInsideArguments_data();
    void findArgumentMatchesInsideArguments();
    void commandLine_data();
    void commandLine();
    void upwardCallsLiveForTheRun();
    void readmeTableRowsAreAllInstalled();
    void aRowNothingInstallsIsReported();
    void missingInstallerEndsBeforeAnyWindow();
    void failedStartIsLoggedAndShown_data();
    void failedStartIsLoggedAndShown();
    void styleAndStyleSheetOfTheRun();
    void qtTextsAndDatesSpeakTheProgramLanguage();
    void pendingUpdateHandOver_data();
    void pendingUpdateHandOver();
    void theProgramItselfHandsOverToPatchwell();
    void theProgramWithoutAWindowSystemSaysWhy();

private:
    ZRCloudTestServer* m_pServer = nullptr;
    QString m_packagePath;
};

void tst_Startup::initTestCase()
{
    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    m_pServer = ZRCloudTestServer::instance();
    useTestServer(m_pServer);
    m_packagePath = ZRSettingsService::getProgramUpdateFilePath();
}

void tst_Startup::init()
{
    removeUpdatePackage(m_packagePath);
    ZRSettingsService::setAutologin(false);
}

void tst_Startup::cleanupTestCase()
{
    removeUpdatePackage(m_packagePath);
    getDatabase()->closeDatabaseConnection();
}

void tst_Startup::findArgumentMatchesInsideArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("switchText");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");

    const QString program = QStringLiteral("/opt/mindorra/mindorra");
    QTest::newRow("capitals inside a longer argument")
        << QStringList{program, QStringLiteral("x--VERBOSEx")} << QStringLiteral("--verbose") << 1
        << QStringLiteral("x--VERBOSEx");
    QTest::newRow("argv[0] is searched")
        << QStringList{QStringLiteral("/tmp/--verbose/mindorra"), QStringLiteral("--verbose")}
        << QStringLiteral("--verbose") << 0 << QStringLiteral("/tmp/--verbose/mindorra");
    QTest::newRow("the first match wins")
        << QStringList{program, QStringLiteral("--deleteuser=a"), QStringLiteral("--deleteuser=b")}
        << QStringLiteral("--deleteuser") << 1 << QStringLiteral("a");
    QTest::newRow("the last part after an equals sign")
        << QStringList{program, QStringLiteral("--deleteuser=a=b")}
        << QStringLiteral("--deleteuser") << 1 << QStringLiteral("b");
    QTest::newRow("an empty last part") << QStringList{program, QStringLiteral("--deleteuser=")}
                                        << QStringLiteral("--deleteuser") << 1 << QString();
    QTest::newRow("no equals sign gives the argument")
        << QStringList{program, QStringLiteral("--deleteuser")} << QStringLiteral("--deleteuser")
        << 1 << QStringLiteral("--deleteuser");
    QTest::newRow("no match") << QStringList{program, QStringLiteral("--verb")}
                              << QStringLiteral("--verbose") << -1 << QStringLiteral("untouched");
}

void tst_Startup::findArgumentMatchesInsideArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, switchText);
    QFETCH(int, index);
    QFETCH(QString, value);
    QString found = QStringLiteral("untouched");
    QCOMPARE(ZRCommandLine::findArgument(switchText, arguments, &found), index);
    QCOMPARE(found, value);
}

void tst_Startup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("argv0");
    QTest::addColumn<Prompt>("prompt");
    QTest::addColumn<QString>("promptedName");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("noticeLines");
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<bool>("redirected");
    QTest::addColumn<bool>("screenScale");

    const QString program = QCoreApplication::applicationFilePath();
    const QString verboseLine = QStringLiteral("Log level is now set to information");
    const QString standard = ZRServerUrlProvider::defaultBaseUrl();
    const QStringList none;

    // Every start writes the version line, as a notice.
    const QString versionLine = QStringLiteral("Mindorra 2 %1, %2")
                                    .arg(ZRSystemInformation::instance()->getProgramVersionString())
                                    .arg(ZRSystemInformation::instance()->getProgramVersion());
    QTest::newRow("no arguments") << none << program << NoPrompt << QString() << "DE" << 0 << true
                                  << none << QStringList{versionLine} << standard << true << true;
    QTest::newRow("--VERBOSE inside a longer argument")
        << QStringList{QStringLiteral("x--VERBOSEx")} << program << NoPrompt << QString() << "DE"
        << 0 << true << none << QStringList{verboseLine} << standard << true << true;
    QTest::newRow("argv[0] is searched")
        << none << QStringLiteral("/tmp/--verbose/mindorra") << NoPrompt << QString() << "DE" << 0
        << true << none << QStringList{verboseLine} << standard << true << true;
    QTest::newRow("--deleteuser=a=b names b")
        << QStringList{QStringLiteral("--deleteuser=a=b")} << program << Cancel << "b"
        << "DE" << 0 << true << none << none << standard << true << true;
    QTest::newRow("bare --deleteuser names itself")
        << QStringList{QStringLiteral("--deleteuser")} << program << Cancel << "--deleteuser"
        << "DE" << 0 << true << none << none << standard << true << true;
    QTest::newRow("cancelled prompt starts normally")
        << QStringList{QStringLiteral("--deleteuser=") + kLea} << program << Cancel << kLea << "DE"
        << 0 << true << none << none << standard << true << true;
    QTest::newRow("wrong password starts normally")
        << QStringList{QStringLiteral("--deleteuser=") + kLea} << program << WrongPassword << kLea
        << "DE" << 0 << true << QStringList{ZRTextTable::text(32612)} << none << standard << true
        << true;
    QTest::newRow("unknown user starts normally")
        << QStringList{QStringLiteral("--deleteuser=nobody@example.org")} << program
        << WrongPassword << "nobody@example.org"
        << "DE" << 0 << true << QStringList{ZRTextTable::text(32612)} << none << standard << true
        << true;
    QTest::newRow("right password removes the group")
        << QStringList{QStringLiteral("--deleteuser=") + kLea} << program << RightPassword << kLea
        << "DE" << 0 << false << QStringList{ZRTextTable::text(32614)} << none << standard << true
        << true;
    QTest::newRow("stored FR becomes DE") << none << program << NoPrompt << QString() << "FR" << 0
                                          << true << none << none << standard << true << true;
    QTest::newRow("empty language becomes DE")
        << none << program << NoPrompt << QString() << "" << 0 << true << none << none << standard
        << true << true;
    QTest::newRow("http address keeps the default")
        << QStringList{QStringLiteral("http://cloud.example.org/")} << program << NoPrompt
        << QString() << "DE" << 0 << true << none << none << standard << true << true;
    QTest::newRow("https address replaces it, trimmed")
        << QStringList{QStringLiteral("  https://127.0.0.1:4443/api  ")} << program << NoPrompt
        << QString() << "DE" << 0 << true << none << none
        << QStringLiteral("https://127.0.0.1:4443/api/") << true << true;
    QTest::newRow("https wins over http")
        << QStringList{QStringLiteral("https://127.0.0.1:4443/"),
                       QStringLiteral("http://cloud.example.org/")}
        << program << NoPrompt << QString() << "DE" << 0 << true << none << none
        << QStringLiteral("https://127.0.0.1:4443/") << true << true;
    QTest::newRow("--disable-screen-scale")
        << QStringList{QStringLiteral("--disable-screen-scale")} << program << NoPrompt << QString()
        << "DE" << 0 << true << none << none << standard << true << false;
    QTest::newRow("--qdebug-no-redirect")
        << QStringList{QStringLiteral("--qdebug-no-redirect")} << program << NoPrompt << QString()
        << "DE" << 0 << true << none << none << standard << false << true;
}

void tst_Startup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, argv0);
    QFETCH(Prompt, prompt);
    QFETCH(QString, promptedName);
    QFETCH(QString, language);
    QFETCH(int, exitCode);
    QFETCH(bool, windows);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, noticeLines);
    QFETCH(QString, baseUrl);
    QFETCH(bool, redirected);
    QFETCH(bool, screenScale);

    makeLeasProfile();
    publicStore()->writeToSystemRegistry(ZRRegistryKeys::kLanguage, language);
    ProgramFolder folder;

    // main() sets up the scaling before the application object; here it exists already,
    // which Qt notes once for the scaling attribute.
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    if (screenScale) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("must be set before QCoreApp")));
    }
    ZRStartup::setupHighDpiScaling(QStringList{argv0} + arguments);
    QCOMPARE(qEnvironmentVariable("QT_AUTO_SCREEN_SCALE_FACTOR"),
             screenScale ? QStringLiteral("1") : QString());

    QString promptLabel;
    std::unique_ptr<ZRModalResponder> responder;
    if (prompt != NoPrompt) {
        responder = std::make_unique<ZRModalResponder>([&promptLabel, prompt](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            if (input == nullptr) {
                return;
            }
            promptLabel = input->labelText();
            QCOMPARE(input->windowTitle(), ZRTextTable::text(32610));
            QCOMPARE(input->textEchoMode(), QLineEdit::Password);
            input->setTextValue(prompt == RightPassword ? kLeasPassword : kWrongPassword);
            if (prompt == Cancel) {
                input->reject();
            } else {
                input->accept();
            }
        });
    }
    ZRShownMessages shown;
    shown.autoAnswer = QStringLiteral("yes");
    const qint64 logStart = ZRTestLog::size();
    const QString probe = QStringLiteral("startup probe %1").arg(QTest::currentDataTag());
    QString usedBaseUrl;
    QString languageInLoop;

    const Run run = runStartup(
        arguments, folder.path(),
        [&](ZRStartup&) {
            usedBaseUrl = ZRRestfulCommunicationService::instance()->getBaseUrl();
            languageInLoop = storedLanguage();
            qWarning("%s", qPrintable(probe));
        },
        0, argv0);

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.windowsBuilt, windows);
    if (prompt != NoPrompt) {
        QVERIFY(responder->answered());
        QCOMPARE(promptLabel, ZRTextTable::text(32611).arg(promptedName));
    }
    QStringList titles;
    for (const ZRShownMessages::Message& message : shown.messages) {
        titles << message.title;
    }
    QCOMPARE(titles, messages);

    const QString log = ZRTestLog::since(logStart);
    for (const QString& line : noticeLines) {
        QVERIFY2(loggedLine(log, QStringLiteral("NOTICE"), line), qPrintable(line));
    }
    if (!noticeLines.contains(QStringLiteral("Log level is now set to information"))) {
        QVERIFY(!log.contains(QStringLiteral("Log level is now set to information")));
    }
    // The password is checked, never written down.
    QVERIFY(!log.contains(kLeasPassword));
    QVERIFY(!log.contains(kWrongPassword));

    if (prompt == RightPassword) {
        QVERIFY(!hasUserGroup(kLea));
        QVERIFY(loggedLine(log, QStringLiteral("NOTICE"), kLea));
        return;
    }
    if (prompt != NoPrompt) {
        QVERIFY(hasUserGroup(kLea));
    }
    QCOMPARE(usedBaseUrl, baseUrl);
    if (arguments.join(QString()).contains(QLatin1String("http://"))) {
        QVERIFY(loggedLine(log, QStringLiteral("ERROR"), QStringLiteral("without TLS")));
    }
    QCOMPARE(languageInLoop, QStringLiteral("DE"));
    QCOMPARE(loggedLine(log, QStringLiteral("WARN"), probe), redirected);
}

void tst_Startup::upwardCallsLiveForTheRun()
{
    ProgramFolder folder;
    const ZRInstallationValues* values = ZRInstallationValues::current();
    QStringList failures;
    QList<const void*> objects;
    int optionRows = -1;
    ZRTestDatabase database;

    const Run run = runStartup({}, folder.path(), [&](ZRStartup&) {
        // A new profile opened as the login does gets the default learning options.
        if (!database.open()) {
            failures << QStringLiteral("no database");
            return;
        }
        optionRows = ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZROption"));
        failures = uninstalledRows(readmeUpwardRows(), upwardChecks(values));
        objects = installedObjects();
        database.close();
    });
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(optionRows, 21);

    // After shut-down no interface answers an object of the run.
    const QList<const void*> after = installedObjects();
    for (int i = 0; i < objects.size(); ++i) {
        QVERIFY2(after.at(i) != objects.at(i), qPrintable(QString::number(i)));
    }
    QVERIFY(!ZRDatabaseHousekeepingService::runner());
    QVERIFY(!ZRSyncService::instance()->hasQuestion());
}

void tst_Startup::readmeTableRowsAreAllInstalled()
{
    const QList<UpwardRow> rows = readmeUpwardRows();
    QVERIFY(rows.size() >= 18);
    // Every check stands for a row: a row the README dropped leaves no check behind.
    const QMap<QString, RowCheck> checks = upwardChecks(nullptr);
    QStringList interfaces;
    for (const UpwardRow& row : rows) {
        interfaces << row.interface;
    }
    for (const QString& checked : checks.keys()) {
        QVERIFY2(interfaces.contains(checked), qPrintable(checked));
    }
}

void tst_Startup::aRowNothingInstallsIsReported()
{
    QList<UpwardRow> rows = readmeUpwardRows();
    rows.append({QStringLiteral("ZRNothingInstallsThis"), QStringLiteral("`ZRNobody` (lessons/)")});
    const QStringList failures = uninstalledRows(rows, upwardChecks(nullptr));
    QVERIFY(failures.filter(QStringLiteral("ZRNothingInstallsThis: nothing installs")).size() == 1);
    // Outside a run the installed objects are gone, which the checks see too.
    QVERIFY(failures.filter(QStringLiteral("ZRUpgradeNotice:")).size() == 1);
}

void tst_Startup::missingInstallerEndsBeforeAnyWindow()
{
    ProgramFolder folder(false);
    ZRShownMessages shown;
    QStringList windowsWhileShown;
    ZRModalResponder watch([&windowsWhileShown](QWidget* dialog) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<ZRLoginMainView*>(window) || qobject_cast<ZRMainView*>(window)) {
                windowsWhileShown << window->objectName();
            }
        }
        if (auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("yes"))) {
            yes->click();
        }
    });
    const qint64 logStart = ZRTestLog::size();

    const Run run = runStartup({}, folder.path());

    QCOMPARE(run.exitCode, 1);
    QVERIFY(!run.windowsBuilt);
    QVERIFY(watch.answered());
    QVERIFY(windowsWhileShown.isEmpty());
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.at(0).title, ZRTextTable::text(26300));
    QCOMPARE(shown.messages.at(0).text,
             ZRTextTable::text(26301).arg(QStringLiteral("Mindorra"), QStringLiteral("patchwell")));
    QVERIFY(
        loggedLine(ZRTestLog::since(logStart), QStringLiteral("ERROR"), shown.messages.at(0).text));
}

void tst_Startup::failedStartIsLoggedAndShown_data()
{
    QTest::addColumn<bool>("asRootWithSandbox");
    QTest::addColumn<QString>("shownReason");
    QTest::addColumn<QString>("loggedReason");
    QTest::newRow("the web engine refuses to start as root")
        << true << ZRTextTable::text(26306).arg(QStringLiteral("Mindorra"))
        << QStringLiteral("the web engine cannot start as root with its sandbox on");
    const QString thrown =
        QString::fromUtf8(
            ZRException(ZRTextTable::text(29811), ZRException::DatabaseOpenFailed).what())
            .trimmed();
    QTest::newRow("a step throws") << false << thrown << thrown;
}

// The program logs why it cannot start and shows it before it ends; the next start runs.
void tst_Startup::failedStartIsLoggedAndShown()
{
    QFETCH(bool, asRootWithSandbox);
    QFETCH(QString, shownReason);
    QFETCH(QString, loggedReason);
    if (asRootWithSandbox && ::getuid() != 0) {
        QSKIP("the web engine refuses only a process of root");
    }
    ProgramFolder folder;
    ZRShownMessages shown;
    // The windows are built before the step throws; building them turns the event loop.
    auto answer = shown.answer(ZRShownMessages::kTurnsForAServerReply);
    const qint64 logStart = ZRTestLog::size();
    const QByteArray sandboxOff = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (asRootWithSandbox) {
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    }

    auto* application = static_cast<SingleApplication*>(QCoreApplication::instance());
    ZRStartup startup(*application, {QCoreApplication::applicationFilePath()});
    startup.setProgramFolder(folder.path());
    bool loopReached = false;
    startup.setWindowsBuilt([&loopReached](ZRStartup&) {
        loopReached = true;
        throw ZRException(ZRTextTable::text(29811), ZRException::DatabaseOpenFailed);
    });
    const int exitCode = startup.run();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandboxOff);

    QCOMPARE(exitCode, 1);
    QCOMPARE(loopReached, !asRootWithSandbox);
    QVERIFY(startup.loginWindow() == nullptr && startup.mainWindow() == nullptr);
    QVERIFY(answer->answered());
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.at(0).title, ZRTextTable::text(26304).arg(QStringLiteral("Mindorra")));
    QCOMPARE(shown.messages.at(0).text,
             ZRTextTable::text(26305).arg(QStringLiteral("Mindorra"), shownReason));
    const QString log = ZRTestLog::since(logStart);
    QVERIFY2(loggedLine(log, QStringLiteral("ERROR"),
                        QStringLiteral("Start-up: Mindorra cannot start: ") + loggedReason),
             qPrintable(log));

    const Run next = runStartup({}, folder.path());
    QCOMPARE(next.exitCode, 0);
    QVERIFY(next.windowsBuilt);
}

void tst_Startup::styleAndStyleSheetOfTheRun()
{
    ProgramFolder folder;
    QString styleClass;
    int decorationSelected = -1;
    int otherHint = -1;
    int baseOtherHint = -2;
    QString sheet;
    const Run run = runStartup({}, folder.path(), [&](ZRStartup&) {
        // With a style sheet the application's style wraps the one start-up set.
        QStyle* style = QApplication::style();
        const QList<ZRProxyStyle*> proxies = qApp->findChildren<ZRProxyStyle*>();
        styleClass =
            proxies.size() == 1 ? QStringLiteral("ZRProxyStyle") : QString::number(proxies.size());
        decorationSelected = style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected);
        otherHint = style->styleHint(QStyle::SH_ComboBox_Popup);
        if (proxies.size() == 1) {
            baseOtherHint = proxies.first()->baseStyle()->styleHint(QStyle::SH_ComboBox_Popup);
        }
        sheet = qApp->styleSheet();
    });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(styleClass, QStringLiteral("ZRProxyStyle"));
    QCOMPARE(decorationSelected, 1);
    QCOMPARE(otherHint, baseOtherHint);
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(sheet,
             ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));
}

// The system speaks C here; Qt's standard buttons, its file dialog and the dates of the
// run speak the language of the program's texts, even after "English" was stored.
void tst_Startup::qtTextsAndDatesSpeakTheProgramLanguage()
{
    ZRSettingsService::setLanguage(QStringLiteral("EN"));
    ProgramFolder folder;
    QString cancel;
    QString fileName;
    QString weekday;
    QString month;
    const Run run = runStartup({}, folder.path(), [&](ZRStartup&) {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        cancel = buttons.button(QDialogButtonBox::Cancel)->text();
        fileName = QCoreApplication::translate("QFileDialog", "File &name:");
        weekday = QLocale().dayName(1);
        month = QLocale().monthName(1);
    });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QLocale::system().language(), QLocale::C);
    QCOMPARE(cancel, QStringLiteral("Abbrechen"));
    QCOMPARE(fileName, QStringLiteral("Datei&name:"));
    QCOMPARE(weekday, QStringLiteral("Montag"));
    QCOMPARE(month, QStringLiteral("Januar"));
}

void tst_Startup::pendingUpdateHandOver_data()
{
    QTest::addColumn<bool>("packageAtStart");
    QTest::addColumn<bool>("installerRuns");
    QTest::addColumn<int>("loopResult");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<int>("starts");

    QTest::newRow("package waiting, Patchwell starts: no window")
        << true << true << 0 << 0 << false << 1;
    QTest::newRow("package waiting, Patchwell fails: the login window comes")
        << true << false << 0 << 0 << true << 0;
    QTest::newRow("no package: the program runs") << false << true << 0 << 0 << true << 0;
    QTest::newRow("998 starts Patchwell at shut-down") << false << true << 998 << 998 << true << 1;
    QTest::newRow("998 returns when Patchwell fails") << false << false << 998 << 998 << true << 0;
    QTest::newRow("another result is returned as it is") << false << true << 7 << 7 << true << 0;
}

void tst_Startup::pendingUpdateHandOver()
{
    QFETCH(bool, packageAtStart);
    QFETCH(bool, installerRuns);
    QFETCH(int, loopResult);
    QFETCH(int, exitCode);
    QFETCH(bool, windows);
    QFETCH(int, starts);

    ProgramFolder folder(true, installerRuns);
    QDir().mkpath(QFileInfo(m_packagePath).path());
    auto writePackage = [this]() {
        QFile package(m_packagePath);
        package.open(QIODevice::WriteOnly);
        package.write("package");
    };
    if (packageAtStart) {
        writePackage();
    }
    const qint64 logStart = ZRTestLog::size();

    // The package the updater downloaded while the program ran.
    const Run run = runStartup(
        {}, folder.path(), [&](ZRStartup&) { writePackage(); }, loopResult);

    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.windowsBuilt, windows);
    if (starts > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(folder.starts(), starts, 10000);
    } else {
        QTest::qWait(200);
        QCOMPARE(folder.starts(), 0);
    }
    const QString log = ZRTestLog::since(logStart);
    const bool tried = packageAtStart || loopResult == 998;
    QCOMPARE(loggedLine(log, QStringLiteral("NOTICE"),
                        QStringLiteral("Starting updater at: ") + folder.installerPath()),
             tried);
    QCOMPARE(loggedLine(log, QStringLiteral("ERROR"), QStringLiteral("WinAPI could not run")),
             tried && !installerRuns);
    QCOMPARE(loggedLine(log, QStringLiteral("ERROR"),
                        QStringLiteral("Could not start Updater. Resuming with Mindorra.")),
             packageAtStart && !installerRuns);
}

void tst_Startup::theProgramItselfHandsOverToPatchwell()
{
    // The built program, copied beside a stand-in Patchwell, in a runtime folder of its own
    // so this test's application object does not count as a running Mindorra.
    ProgramFolder folder;
    const QString program = folder.path() + QStringLiteral("/mindorra");
    QVERIFY(QFile::copy(ZRTestSupport::binaryDir() + QStringLiteral("/mindorra"), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QDir().mkpath(QFileInfo(m_packagePath).path());
    QVERIFY(ZRTestSupport::writeFile(m_packagePath, "package"));
    const qint64 logStart = ZRTestLog::size();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("--qdebug-no-redirect")});
    QVERIFY(process.waitForFinished(60000));

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(folder.starts(), 1, 10000);
    const QString log = ZRTestLog::since(logStart);
    QVERIFY(loggedLine(log, QStringLiteral("NOTICE"),
                       QStringLiteral("Updater started, exiting Mindorra Application.")));
    QVERIFY(!log.contains(QStringLiteral("Initializing User Interface")));
}

// Without a window system the program cannot start at all: it ends at once, and the
// reason stands in the log and on the terminal.
void tst_Startup::theProgramWithoutAWindowSystemSaysWhy()
{
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const qint64 logStart = ZRTestLog::size();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A display number no X server of this machine has.
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65531"));
    process.setProcessEnvironment(environment);
    process.start(ZRTestSupport::binaryDir() + QStringLiteral("/mindorra"), QStringList());
    QVERIFY(process.waitForFinished(60000));

    QVERIFY(process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0);
    const QString reason = QStringLiteral("no Qt platform plugin could be initialized");
    const QString log = ZRTestLog::since(logStart);
    QVERIFY2(loggedLine(log, QStringLiteral("ERROR"), reason), qPrintable(log));
    const QString terminal = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(terminal.contains(QStringLiteral("Fatal Error")) && terminal.contains(reason),
             qPrintable(terminal));
    QVERIFY(QDir(runtime.path()).entryList(QDir::Files | QDir::System).isEmpty());
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SingleApplication application(argc, argv, QStringLiteral(ZR_PRODUCT_NAME));
    tst_Startup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
