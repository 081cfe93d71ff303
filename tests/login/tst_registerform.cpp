#include "ZRAccountFormFixture.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRErrorDialog.h"
#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRRegisterForm.h"
#include "ZRRegistrationIdSource.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRSettingsService.h"
#include "ZRShownMessages.h"
#include "ZRTestSql.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserService.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 15000;
const QString kNewUser = QStringLiteral("bea@example.org");
const QString kPassword = QStringLiteral("sicher123");

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

// What a sign-up is typed with.
struct Input
{
    QString email;
    QString emailAgain;
    QString password;
    QString passwordAgain;
    bool terms = true;
    bool privacy = true;
};

} // namespace

Q_DECLARE_METATYPE(Input)

class TestRegisterForm : public ZRAccountFormFixture
{
    Q_OBJECT
public:
    TestRegisterForm() { qRegisterMetaType<Input>(); }

private slots:
    void init();
    void cleanup();

    void validationShowsTheFirstFailureOnly_data();
    void validationShowsTheFirstFailureOnly();
    void repetitionsAreMarkedWhileTyped();
    void returnSignsUpButTheKeypadEnterDoesNot();
    void newLearnerGetsACloudAccountAndAProfile();
    void serverOutcomes_data();
    void serverOutcomes();
    void otherRequestsAnswersPassTheFormBy();
    void anErrorWhileAskingAboutMaintenanceEndsTheSignUp();
    void cancelClearsTheFormAndGoesBack();
    void introductionLinksLeaveOnlyAsWebAddresses();

private:
    QLineEdit* edit(const char* name) const
    {
        return m_pForm->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QCheckBox* box(const char* name) const
    {
        return m_pForm->findChild<QCheckBox*>(QString::fromLatin1(name));
    }
    QPushButton* button(const char* name) const
    {
        return m_pForm->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Types the input into the fields and clicks the boxes, as a learner does.
    void type(const Input& input);
    void signUp() { QTest::mouseClick(button("pushButtonSignUp"), Qt::LeftButton); }
    // Whether a request has met the fault (it waits no more).
    bool faultMet(int id);

    std::unique_ptr<ZRRegisterForm> m_pForm;
};

void TestRegisterForm::init()
{
    QVERIFY(m_pServer->reset());
    m_pServer->useForClient();
    ZRCommunicationUserService::instance()->clearUserData();
    m_pForm = std::make_unique<ZRRegisterForm>();
    m_pForm->showForm();
    QVERIFY(QTest::qWaitForWindowExposed(m_pForm.get()));
}

void TestRegisterForm::cleanup()
{
    m_pForm.reset();
    removeProfiles();
}

void TestRegisterForm::type(const Input& input)
{
    const QList<QPair<QLineEdit*, QString>> fields{{edit("lineEditEmail"), input.email},
                                                   {edit("lineEditEmailConfirm"), input.emailAgain},
                                                   {edit("lineEditPass"), input.password},
                                                   {edit("lineEditPass2"), input.passwordAgain}};
    for (const auto& field : fields) {
        field.first->clear();
        QTest::keyClicks(field.first, field.second);
    }
    for (const auto& check : {qMakePair(box("checkboxGeneralTermsAndConditions"), input.terms),
                              qMakePair(box("checkboxPrivacyPolicy"), input.privacy)}) {
        if (check.first->isChecked() != check.second) {
            QTest::mouseClick(check.first, Qt::LeftButton);
        }
        QCOMPARE(check.first->isChecked(), check.second);
    }
}

bool TestRegisterForm::faultMet(int id)
{
    for (const QJsonValue& fault :
         m_pServer->control("GET", "/_control/faults").object().value("faults").toArray()) {
        if (fault.toObject().value("id").toInt() == id) {
            return false;
        }
    }
    return true;
}

void TestRegisterForm::validationShowsTheFirstFailureOnly_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("existingProfile");
    QTest::addColumn<qint64>("title");
    QTest::addColumn<QString>("message");

    const QString address = QStringLiteral("neu@example.org");
    QTest::newRow("short password, both boxes empty")
        << Input{address, address, "12345", "12345", false, false} << QString() << qint64(8591)
        << text(13236);
    QTest::newRow("privacy before terms")
        << Input{address, address, "123456", "123456", false, false} << QString() << qint64(7964)
        << text(30798).arg("Mindorra");
    QTest::newRow("terms not accepted") << Input{address, address, "123456", "123456", false, true}
                                        << QString() << qint64(15410) << text(1880).arg("Mindorra");
    QTest::newRow("leading blank") << Input{" a@b.de", " a@b.de", "123456", "123456"} << QString()
                                   << qint64(26197) << text(4959);
    QTest::newRow("last label too long") << Input{"a@b.museum", "a@b.museum", "123456", "123456"}
                                         << QString() << qint64(26197) << text(4959);
    QTest::newRow("addresses differ") << Input{address, "alt@example.org", "123456", "123456"}
                                      << QString() << qint64(26197) << text(4959);
    QTest::newRow("passwords differ in case")
        << Input{address, address, "Abc123", "abc123"} << QString() << qint64(26197) << text(24976);
    QTest::newRow("local profile in other case")
        << Input{"neu@example.org", "NEU@example.org", "123456", "123456"}
        << QStringLiteral("Neu@Example.ORG") << qint64(26197) << text(6957).arg(address);
    QTest::newRow("empty address")
        << Input{"", "", "123456", "123456"} << QString() << qint64(26197) << text(26332);
}

void TestRegisterForm::validationShowsTheFirstFailureOnly()
{
    QFETCH(Input, input);
    QFETCH(QString, existingProfile);
    QFETCH(qint64, title);
    QFETCH(QString, message);
    if (!existingProfile.isEmpty()) {
        ZRSettingsService::addUser(existingProfile, QUuid::createUuid());
    }
    type(input);
    m_pForm->findChild<QStackedWidget*>("stackedWidget")->setCurrentIndex(0);
    const qlonglong before = m_pServer->nextRequestSeq();

    ZRShownMessages shown;
    auto answer = shown.answer();
    signUp();
    QVERIFY(answer->answered());
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.first().title, text(title));
    QCOMPARE(shown.messages.first().text, message);
    QCOMPARE(shown.messages.first().button, text(16234));
    QCOMPARE(shown.messages.first().parent, m_pForm.get());

    // Nothing went out, nothing waits, and what was typed stays.
    QVERIFY(!m_pForm->isWaitingForMaintenance());
    QVERIFY(!m_pForm->isRegistering());
    QTest::qWait(50);
    QCOMPARE(m_pServer->requests(before).size(), 0);
    QCOMPARE(edit("lineEditEmail")->text(), input.email);
    QCOMPARE(edit("lineEditPass2")->text(), input.passwordAgain);
    QCOMPARE(box("checkboxPrivacyPolicy")->isChecked(), input.privacy);
    QCOMPARE(m_pForm->findChild<QStackedWidget*>("stackedWidget")->currentIndex(), 0);
}

void TestRegisterForm::repetitionsAreMarkedWhileTyped()
{
    QLineEdit* email = edit("lineEditEmail");
    QLineEdit* emailAgain = edit("lineEditEmailConfirm");
    QLineEdit* password = edit("lineEditPass");
    QLineEdit* passwordAgain = edit("lineEditPass2");
    QCOMPARE(emailAgain->property("mode").toString(), QStringLiteral("normal"));
    // An empty repetition shows its hint paler than typed text, so it does not look filled.
    for (QLineEdit* again : {emailAgain, passwordAgain}) {
        QVERIFY(again->text().isEmpty());
        QVERIFY(!again->placeholderText().isEmpty());
        QVERIFY2(again->palette().color(QPalette::PlaceholderText) !=
                     again->palette().color(QPalette::Text),
                 qPrintable(again->objectName()));
    }

    QTest::keyClicks(email, "a@b.de");
    QTest::keyClicks(emailAgain, "a@b.d");
    QCOMPARE(emailAgain->property("mode").toString(), QStringLiteral("error"));
    QTest::keyClicks(emailAgain, "e");
    QCOMPARE(emailAgain->property("mode").toString(), QStringLiteral("normal"));
    // Exact comparison: case counts for the mark, though the sign-up lower-cases.
    QTest::keyClick(emailAgain, Qt::Key_Backspace);
    QTest::keyClicks(emailAgain, "E");
    QCOMPARE(emailAgain->property("mode").toString(), QStringLiteral("error"));
    // Editing the first field of the pair does not re-mark the second.
    email->setText("a@b.dE");
    QCOMPARE(emailAgain->property("mode").toString(), QStringLiteral("error"));

    QTest::keyClicks(password, "Abc123");
    QTest::keyClicks(passwordAgain, "abc123");
    QCOMPARE(passwordAgain->property("mode").toString(), QStringLiteral("error"));
    passwordAgain->clear();
    QTest::keyClicks(passwordAgain, "Abc123");
    QCOMPARE(passwordAgain->property("mode").toString(), QStringLiteral("normal"));
    // The style follows the mark: red text for a differing repetition.
    QTest::keyClick(passwordAgain, Qt::Key_Backspace);
    QCOMPARE(passwordAgain->palette().color(QPalette::Text), QColor(Qt::red));
    QTest::keyClicks(passwordAgain, "3");
    QCOMPARE(passwordAgain->palette().color(QPalette::Text), QColor(Qt::black));
}

void TestRegisterForm::returnSignsUpButTheKeypadEnterDoesNot()
{
    ZRShownMessages shown;
    {
        auto answer = shown.answer(200);
        QTest::keyClick(edit("lineEditPass2"), Qt::Key_Enter, Qt::KeypadModifier);
        // Its responder must have given up before the next message comes.
        QTest::qWait(100);
        QVERIFY(!answer->answered());
    }
    QVERIFY(shown.messages.isEmpty());

    auto answer = shown.answer();
    QTest::keyClick(edit("lineEditPass2"), Qt::Key_Return);
    QVERIFY(answer->answered());
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.first().text, text(26332));
}

void TestRegisterForm::newLearnerGetsACloudAccountAndAProfile()
{
    QSignalSpy created(m_pForm.get(), &ZRRegisterForm::signalUserCreated);
    type({QStringLiteral("Bea@Example.org"), QStringLiteral("bea@example.ORG"), kPassword,
          kPassword});
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRShownMessages shown;
    auto answer = shown.answer(ZRShownMessages::kTurnsForAServerReply);
    signUp();
    QVERIFY(m_pForm->isWaitingForMaintenance());
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), kWait);
    QCOMPARE(created.count(), 1);
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.first().title, text(16691));
    QCOMPARE(shown.messages.first().text, text(2944));

    // The maintenance question came first, then the registration, lower-cased and
    // without the left-out properties.
    const QJsonArray requests = m_pServer->requests(before);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).toObject().value("function").toInt(), int(ZRFunctionMaintenance));
    QCOMPARE(requests.at(1).toObject().value("function").toInt(), int(ZRFunctionRegisterUser));
    const QJsonObject sent =
        QJsonDocument::fromJson(requests.at(1).toObject().value("body").toString().toUtf8())
            .object()
            .value("user")
            .toObject();
    QCOMPARE(sent.value("username").toString(), kNewUser);
    QVERIFY(!sent.contains("objectName"));
    QVERIFY(!sent.contains("registrationID"));
    QVERIFY(!sent.contains("belongsTo_ref"));

    // The account exists on the server, and the profile here holds its cloud id and
    // the legal confirmation of version 0 for the profile's user.
    const QJsonObject account =
        m_pServer->control("GET", QStringLiteral("/_control/accounts?username=") + kNewUser)
            .object();
    const QString cloudId = account.value("user_id").toString();
    QVERIFY(!cloudId.isEmpty());
    QVERIFY(ZRSettingsService::getUsers().contains(kNewUser));
    ZRDatabase* database = getDatabase();
    ZRUser stored;
    QVERIFY(database->loadUser(1, stored));
    QCOMPARE(stored.username(), kNewUser);
    QCOMPARE(stored.userid(), cloudId);
    QVERIFY(stored.checkPassword(kPassword));
    const QSqlDatabase connection = QSqlDatabase::database(database->connectionName());
    QCOMPARE(ZRTestSql::count(connection, "SELECT COUNT(*) FROM ZRLegalConfirmation WHERE "
                                          "legalVersion = 0 AND confirmed = 1 AND localUserID = '" +
                                              stored.getUserid().toString() + "'"),
             1);
    database->closeDatabaseConnection();

    // The new profile signs in with the password (it is unconfirmed until the mail's
    // link is followed), and the form is empty again.
    ZRUser signedIn;
    try {
        ZRUserService::loginWithPassword(signedIn, kNewUser, kPassword);
        QFAIL("an unconfirmed account signed in");
    } catch (const ZRException& exception) {
        QCOMPARE(exception.errorCode(), int(ZRException::AccountNotConfirmed));
    }
    QVERIFY(edit("lineEditEmail")->text().isEmpty());
    QVERIFY(edit("lineEditPass")->text().isEmpty());
    QVERIFY(!box("checkboxPrivacyPolicy")->isChecked());
    QVERIFY(button("pushButtonSignUp")->isEnabled());
    QVERIFY(!m_pForm->isRegistering());
}

void TestRegisterForm::serverOutcomes_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<qint64>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("registrationSent");

    QTest::newRow("already registered")
        << QStringLiteral("ann@example.org") << QJsonObject() << false << qint64(21564)
        << text(6957).arg("ann@example.org") << true;
    QTest::newRow("connection dropped")
        << kNewUser << QJsonObject{{"kind", "drop"}, {"function", 1}, {"count", 5}} << false
        << qint64(24482) << text(6959) << true;
    QTest::newRow("maintenance") << kNewUser << QJsonObject() << true << qint64(223)
                                 << text(28594).arg("Mindorra") << false;
    QTest::newRow("other server error") << kNewUser
                                        << QJsonObject{{"kind", "error"},
                                                       {"function", 1},
                                                       {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                                                       {"count", 1}}
                                        << false << qint64(0) << QString() << true;
}

void TestRegisterForm::serverOutcomes()
{
    QFETCH(QString, email);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, maintenance);
    QFETCH(qint64, title);
    QFETCH(QString, message);
    QFETCH(bool, registrationSent);
    if (!fault.isEmpty()) {
        m_pServer->addFault(fault);
    }
    if (maintenance) {
        m_pServer->control("POST", QStringLiteral("/_control/maintenance"), {{"on", true}});
    }
    QSignalSpy created(m_pForm.get(), &ZRRegisterForm::signalUserCreated);
    type({email, email, kPassword, kPassword});
    const qlonglong before = m_pServer->nextRequestSeq();

    ZRShownMessages shown;
    auto answer = shown.answer(title == 0 ? 1000 : ZRShownMessages::kTurnsForAServerReply);
    signUp();
    QTRY_VERIFY_WITH_TIMEOUT(!m_pForm->isWaitingForMaintenance() && !m_pForm->isRegistering(),
                             kWait);
    QCOMPARE(requestsOf(ZRFunctionRegisterUser, before).isEmpty(), !registrationSent);
    if (title == 0) {
        QTest::qWait(100);
        QVERIFY(shown.messages.isEmpty());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), kWait);
        QCOMPARE(shown.messages.size(), 1);
        QCOMPARE(shown.messages.first().title, text(title));
        QVERIFY2(shown.messages.first().text.startsWith(message),
                 qPrintable(shown.messages.first().text));
    }
    if (QTest::currentDataTag() == QByteArray("connection dropped")) {
        // The error's details follow the form's own text.
        QVERIFY(shown.messages.first().text.size() > message.size());
    }
    if (QTest::currentDataTag() == QByteArray("already registered")) {
        QVERIFY(m_pForm->accountData().username().isEmpty());
        QVERIFY(m_pForm->accountData().password().isEmpty());
        QVERIFY(!m_pForm->accountData().registeredDeviceType().isEmpty());
    } else {
        QCOMPARE(m_pForm->accountData().username(), email);
    }

    // Every failure keeps what was typed and gives the idle look back; no profile.
    QCOMPARE(created.count(), 0);
    QCOMPARE(edit("lineEditEmail")->text(), email);
    QCOMPARE(edit("lineEditPass")->text(), kPassword);
    QVERIFY(button("pushButtonSignUp")->isEnabled());
    QVERIFY(button("pushButtonCancel")->isEnabled());
    QVERIFY(m_pForm->findChild<QWidget*>("accountPage")->isEnabled());
    QVERIFY(m_pForm->findChild<QProgressBar*>("progressBar")->isHidden());
    QVERIFY(!ZRSettingsService::getUsers().contains(kNewUser));
}

void TestRegisterForm::otherRequestsAnswersPassTheFormBy()
{
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    // The form's own maintenance answer and its registration come late.
    const int lateAnswer =
        m_pServer->addFault({{"kind", "delay"}, {"function", 51}, {"ms", 700}, {"count", 1}});
    m_pServer->addFault({{"kind", "delay"}, {"function", 1}, {"ms", 700}, {"count", 1}});
    type({kNewUser, kNewUser, kPassword, kPassword});
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRShownMessages shown;
    auto answer = shown.answer(ZRShownMessages::kTurnsForAServerReply);
    signUp();
    QVERIFY(m_pForm->isWaitingForMaintenance());
    // The form's question holds the delay before the other one goes out.
    QTRY_VERIFY_WITH_TIMEOUT(faultMet(lateAnswer), kWait);

    // Another caller's maintenance answer does not start the registration.
    ZRCloudReply* otherQuery = rest->isServerInMaintenanceMode();
    QVERIFY(otherQuery != nullptr);
    QSignalSpy maintenance(otherQuery, &ZRCloudReply::finished);
    QVERIFY(maintenance.wait(kWait));
    QVERIFY(m_pForm->isWaitingForMaintenance());
    QVERIFY(requestsOf(ZRFunctionRegisterUser, before).isEmpty());

    // Another request's error stays with its own receiver while the form registers.
    QTRY_VERIFY_WITH_TIMEOUT(m_pForm->isRegistering(), kWait);
    m_pServer->addFault({{"kind", "error"},
                         {"function", 3},
                         {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                         {"count", 1}});
    QString otherHandlers;
    bool otherSeen = false;
    ZRCloudReply* other = rest->loadUserIDByName(QStringLiteral("ann@example.org"));
    QVERIFY(other != nullptr);
    connect(other, &ZRCloudReply::failed, this, [&](ErrorObject* error) {
        error->setHandledBy("TestRegisterForm", "receiver", true);
        otherHandlers = error->getHandledBy();
        otherSeen = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(otherSeen, kWait);
    // The other request's error reached its own asker alone, not the registering form.
    QCOMPARE(otherHandlers, QStringLiteral("TestRegisterForm::receiver"));
    QVERIFY(m_pForm->isRegistering());
    QVERIFY(!button("pushButtonSignUp")->isEnabled());

    // The form's own answer still completes the registration.
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), kWait);
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.first().title, text(16691));
    QCOMPARE(requestsOf(ZRFunctionRegisterUser, before).size(), 1);
    QVERIFY(ZRSettingsService::getUsers().contains(kNewUser));
}

void TestRegisterForm::anErrorWhileAskingAboutMaintenanceEndsTheSignUp()
{
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    m_pServer->addFault({{"kind", "error"},
                         {"function", 51},
                         {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                         {"count", 1}});
    type({kNewUser, kNewUser, kPassword, kPassword});
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRShownMessages shown;
    signUp();
    QTRY_VERIFY_WITH_TIMEOUT(!m_pForm->isWaitingForMaintenance(), kWait);
    QVERIFY(shown.messages.isEmpty());

    // A later maintenance answer, meant for someone else, sends no registration.
    ZRCloudReply* later = rest->isServerInMaintenanceMode();
    QVERIFY(later != nullptr);
    QSignalSpy maintenance(later, &ZRCloudReply::finished);
    QVERIFY(maintenance.wait(kWait));
    QTest::qWait(100);
    QVERIFY(requestsOf(ZRFunctionRegisterUser, before).isEmpty());
    QVERIFY(!m_pForm->isRegistering());
    QVERIFY(shown.messages.isEmpty());
}

void TestRegisterForm::cancelClearsTheFormAndGoesBack()
{
    type({kNewUser, QStringLiteral("x@example.org"), kPassword, QStringLiteral("anders1")});
    QCOMPARE(edit("lineEditEmailConfirm")->property("mode").toString(), QStringLiteral("error"));
    QSignalSpy back(m_pForm.get(), &ZRRegisterForm::signalBackButtonPressed);
    QTest::mouseClick(button("pushButtonCancel"), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    for (QLineEdit* field : m_pForm->findChildren<QLineEdit*>()) {
        QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    }
    QCOMPARE(edit("lineEditEmailConfirm")->property("mode").toString(), QStringLiteral("normal"));
    QCOMPARE(edit("lineEditPass2")->property("mode").toString(), QStringLiteral("normal"));
    for (QCheckBox* check : m_pForm->findChildren<QCheckBox*>()) {
        QVERIFY(!check->isChecked());
    }
    // The form never hides itself: the login window takes over.
    QVERIFY(m_pForm->isVisible());
}

void TestRegisterForm::introductionLinksLeaveOnlyAsWebAddresses()
{
    auto* description = m_pForm->findChild<QLabel*>("descriptionLabel");
    QCOMPARE(description->text(), text(27001).arg(text(7421)));
    QVERIFY(!description->openExternalLinks());
    ZRDesktopUrlRecorder desktop;
    emit description->linkActivated(QStringLiteral("https://www.halvoren.example/mindorra/"));
    emit description->linkActivated(QStringLiteral("file:///etc/passwd"));
    emit description->linkActivated(QStringLiteral("javascript:alert(1)"));
    QCOMPARE(desktop.urls, QList<QUrl>{QUrl("https://www.halvoren.example/mindorra/")});
}

QTEST_MAIN(TestRegisterForm)
#include "tst_registerform.moc"
