#include "ZRAccountFormFixture.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorDialog.h"
#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRRegistrationIdSource.h"
#include "ZRResendPasswordRequestDialog.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRSettingsService.h"
#include "ZRShownMessages.h"
#include "ZRSystemInformation.h"
#include "ZRTestUsers.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRUserService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 15000;
const QString kUser = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("geheim42");
const QString kUserId = QStringLiteral("1000001");
const QString kRegistration = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
// Outside ASCII, so the request shows that it travels as UTF-8.
const QString kNewPassword = QStringLiteral("Grüße-2027");

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

enum Variant
{
    Reset,
    Change
};

} // namespace

class TestPasswordDialog : public ZRAccountFormFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void variants_data();
    void variants();
    void resetReachesTheFinishedPage_data();
    void resetReachesTheFinishedPage();
    void failedResetRejects();
    void changeChecks_data();
    void changeChecks();
    void changeTakesTheNewPasswordEverywhere();
    void failedChangeGoesBackToTheEntry();
    void localStoreFailureIsReported();
    void otherRequestsErrorsPassTheDialogBy();
    void closedDialogNeverHearsItsRequest_data();
    void closedDialogNeverHearsItsRequest();

private:
    std::unique_ptr<ZRResendPasswordRequestDialog> makeDialog(Variant variant);
    template <typename T>
    T* child(const char* name) const
    {
        return m_pDialog->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void typeChange(const QString& oldPassword, const QString& newPassword, const QString& again);
    // Cancel, Escape and closing the window leave the dialog open.
    void verifyNotClosable();

    std::unique_ptr<ZRResendPasswordRequestDialog> m_pDialog;
};

void TestPasswordDialog::init()
{
    QVERIFY(m_pServer->reset());
    m_pServer->useForClient();
    int status = 0;
    m_pServer->control(
        "POST", QStringLiteral("/_control/devices"),
        {{"username", kUser},
         {"hardwareID", ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString()},
         {"registrationID", kRegistration}},
        &status);
    QCOMPARE(status, 200);

    // Ann's profile on this computer, signed in, with the registration id of the device.
    ZRUserService::createUser(kUser, kPassword, kUserId);
    QVERIFY(getDatabase()->setUserConfirmed(true));
    QVERIFY(ZRUserService::setRegistrationID(kUser, kRegistration));
    getDatabase()->closeDatabaseConnection();
    bool autoLogin = false;
    ZRUserController::instance()->login(kUser, kPassword, autoLogin);

    ZRCommunicationUserService* account = ZRCommunicationUserService::instance();
    account->clearUserData();
    account->setAccountData(kUser, kPassword);
    account->setUserID(kUserId);
}

void TestPasswordDialog::cleanup()
{
    m_pDialog.reset();
    removeProfiles();
}

std::unique_ptr<ZRResendPasswordRequestDialog> TestPasswordDialog::makeDialog(Variant variant)
{
    auto dialog = variant == Reset
                      ? std::make_unique<ZRResendPasswordRequestDialog>(kUser, nullptr)
                      : std::make_unique<ZRResendPasswordRequestDialog>(kUser, QString(), nullptr);
    dialog->setPageDelay(20);
    dialog->show();
    return dialog;
}

void TestPasswordDialog::typeChange(const QString& oldPassword, const QString& newPassword,
                                    const QString& again)
{
    const QList<QPair<const char*, QString>> fields{{"lineEditOldPass", oldPassword},
                                                    {"lineEditNewPass", newPassword},
                                                    {"lineEditNewPassRetype", again}};
    for (const auto& field : fields) {
        QLineEdit* edit = child<QLineEdit>(field.first);
        edit->clear();
        // Key by key; letters outside ASCII come as the text of an unknown key.
        for (const QChar character : field.second) {
            if (character.unicode() < 0x80) {
                QTest::keyClick(edit, character.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(character),
                                    Qt::NoModifier);
            }
        }
        QCOMPARE(edit->text(), field.second);
    }
}

void TestPasswordDialog::verifyNotClosable()
{
    click("pushButtonCancel");
    QVERIFY(m_pDialog->isVisible());
    QTest::keyClick(m_pDialog.get(), Qt::Key_Escape);
    QVERIFY(m_pDialog->isVisible());
    QVERIFY(!m_pDialog->close());
    QVERIFY(m_pDialog->isVisible());
}

void TestPasswordDialog::variants_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<qint64>("tabText");
    QTest::newRow("reset") << int(Reset) << QSize(480, 520) << "tabForgotPass" << qint64(9220);
    QTest::newRow("change") << int(Change) << QSize(600, 580) << "tabChangePass" << qint64(20767);
}

void TestPasswordDialog::variants()
{
    QFETCH(int, variant);
    QFETCH(QSize, size);
    QFETCH(QString, tab);
    QFETCH(qint64, tabText);
    m_pDialog = makeDialog(Variant(variant));
    QVERIFY(QTest::qWaitForWindowExposed(m_pDialog.get()));
    // The form's size, which a larger desktop font may only make larger.
    QCOMPARE(m_pDialog->size(), size);
    QCOMPARE(m_pDialog->minimumSize(), size);
    auto* tabs = child<QTabWidget>("tabWidget");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->widget(0)->objectName(), tab);
    QCOMPARE(tabs->tabText(0), "   " + text(tabText) + "   ");
    QCOMPARE(m_pDialog->windowTitle(), text(tabText));
    for (const char* name : {"lineEditAffectedEmail1", "lineEditAffectedMail"}) {
        QCOMPARE(child<QLineEdit>(name)->text(), kUser);
        QVERIFY(!child<QLineEdit>(name)->isEnabled());
    }
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    QCOMPARE(child<QStackedWidget>("stackedWidgetChangePassword")->currentIndex(), 0);
    if (variant == Change) {
        QCOMPARE(m_pDialog->focusWidget(), child<QLineEdit>("lineEditOldPass"));
        QCOMPARE(child<QLineEdit>("lineEditOldPass")->echoMode(), QLineEdit::Password);
    }
    // The entry page closes with Escape, rejected.
    QTest::keyClick(m_pDialog.get(), Qt::Key_Escape);
    QVERIFY(!m_pDialog->isVisible());
    QCOMPARE(m_pDialog->result(), int(QDialog::Rejected));
}

void TestPasswordDialog::resetReachesTheFinishedPage_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << false << int(QDialog::Accepted);
    QTest::newRow("Escape") << true << int(QDialog::Rejected);
}

void TestPasswordDialog::resetReachesTheFinishedPage()
{
    QFETCH(bool, escape);
    QFETCH(int, result);
    m_pDialog = makeDialog(Reset);
    const qlonglong before = m_pServer->nextRequestSeq();
    m_pServer->addFault({{"kind", "delay"}, {"function", 9}, {"ms", 300}, {"count", 1}});
    click("pushButtonNext");
    auto* pages = child<QStackedWidget>("stackedWidget");
    QCOMPARE(pages->currentIndex(), 1);
    QVERIFY(m_pDialog->isWaiting());
    verifyNotClosable();

    QTRY_COMPARE_WITH_TIMEOUT(pages->currentIndex(), 2, kWait);
    QVERIFY(child<QPushButton>("pushButtonCancel")->isHidden());
    const QJsonArray sent = requestsOf(ZRFunctionResendPassword, before);
    QCOMPARE(sent.size(), 1);
    QVERIFY2(
        sent.first().toObject().value("url").toString().endsWith(
            "PassRecovery?username=ann%40example.org") ||
            sent.first().toObject().value("url").toString().contains("username=ann@example.org"),
        qPrintable(sent.first().toObject().value("url").toString()));

    if (escape) {
        QTest::keyClick(m_pDialog.get(), Qt::Key_Escape);
    } else {
        click("pushButtonOk");
    }
    QVERIFY(!m_pDialog->isVisible());
    QCOMPARE(m_pDialog->result(), result);
}

void TestPasswordDialog::failedResetRejects()
{
    m_pServer->addFault({{"kind", "error"},
                         {"function", 9},
                         {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                         {"count", 1}});
    m_pDialog = makeDialog(Reset);
    ZRShownMessages shown;
    auto answer = shown.answer(ZRShownMessages::kTurnsForAServerReply);
    click("pushButtonNext");
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDialog->isVisible(), kWait);
    QCOMPARE(m_pDialog->result(), int(QDialog::Rejected));
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.first().title, text(9080));
    QVERIFY(shown.messages.first().text.startsWith(text(28351)));
    // The error's details and ticket come with the message.
    QVERIFY(shown.messages.first().text.size() > text(28351).size());
    QVERIFY(shown.messages.first().ticket.contains("T-"));
    QCOMPARE(shown.messages.first().button, text(16234));
    QCOMPARE(shown.messages.first().parent, m_pDialog.get());
}

void TestPasswordDialog::changeChecks_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("again");
    QTest::addColumn<qint64>("message");
    QTest::addColumn<QStringList>("afterwards");

    QTest::newRow("wrong old password")
        << "geheim43"
        << "neues-pw"
        << "neues-pw" << qint64(27867) << QStringList{"", "neues-pw", "neues-pw"};
    QTest::newRow("five characters")
        << kPassword << "12345"
        << "12345" << qint64(13507) << QStringList{kPassword, "12345", "12345"};
    QTest::newRow("retype differs in case")
        << kPassword << "Abcdef"
        << "abcdef" << qint64(25372) << QStringList{kPassword, "Abcdef", ""};
}

void TestPasswordDialog::changeChecks()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, again);
    QFETCH(qint64, message);
    QFETCH(QStringList, afterwards);
    m_pDialog = makeDialog(Change);
    typeChange(oldPassword, newPassword, again);
    const qlonglong before = m_pServer->nextRequestSeq();
    ZRShownMessages shown;
    auto answer = shown.answer();
    click("pushButtonBeginPasswordChange");
    QVERIFY(answer->answered());
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.first().title, text(10924));
    QCOMPARE(shown.messages.first().text, text(message));
    QCOMPARE(shown.messages.first().button, text(16234));
    QVERIFY(shown.messages.first().ticket.isEmpty());

    QCOMPARE(child<QStackedWidget>("stackedWidgetChangePassword")->currentIndex(), 0);
    QCOMPARE(child<QLineEdit>("lineEditOldPass")->text(), afterwards.at(0));
    QCOMPARE(child<QLineEdit>("lineEditNewPass")->text(), afterwards.at(1));
    QCOMPARE(child<QLineEdit>("lineEditNewPassRetype")->text(), afterwards.at(2));
    QVERIFY(!m_pDialog->isWaiting());
    QTest::qWait(50);
    QCOMPARE(m_pServer->requests(before).size(), 0);
}

void TestPasswordDialog::changeTakesTheNewPasswordEverywhere()
{
    // Six characters pass the length check.
    const QString newPassword = kNewPassword.left(6);
    QCOMPARE(newPassword.length(), 6);
    m_pDialog = makeDialog(Change);
    typeChange(kPassword, newPassword, newPassword);
    m_pServer->addFault({{"kind", "delay"}, {"function", 8}, {"ms", 300}, {"count", 1}});
    const qlonglong before = m_pServer->nextRequestSeq();
    click("pushButtonBeginPasswordChange");
    auto* pages = child<QStackedWidget>("stackedWidgetChangePassword");
    QCOMPARE(pages->currentIndex(), 1);
    verifyNotClosable();

    QTRY_COMPARE_WITH_TIMEOUT(pages->currentIndex(), 2, kWait);
    QVERIFY(child<QPushButton>("pushButtonCancel")->isHidden());
    // On the success page only its button closes the dialog.
    QTest::keyClick(m_pDialog.get(), Qt::Key_Escape);
    QVERIFY(!m_pDialog->close());
    QVERIFY(m_pDialog->isVisible());
    click("pushButtonLogout");
    QVERIFY(!m_pDialog->isVisible());
    QCOMPARE(m_pDialog->result(), int(QDialog::Accepted));

    // The request was authorised with the old password and carried the new one as UTF-8.
    const QJsonArray sent = requestsOf(ZRFunctionUpdatePassword, before);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(ZRCloudTestServer::header(sent.first().toObject(), "Authorization"),
             "Basic " + (kUser + ":" + kPassword).toUtf8().toBase64());
    QCOMPARE(sent.first().toObject().value("body").toString(), newPassword);
    const QJsonObject account =
        m_pServer->control("GET", QStringLiteral("/_control/accounts?username=") + kUser).object();
    QCOMPARE(account.value("password").toString(), newPassword);

    // The next request of the session authenticates with the new password.
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    QCOMPARE(ZRCommunicationUserService::instance()->getPassword(), newPassword);
    QSignalSpy downloaded(rest, &ZRRestfulCommunicationService::signalUserDownloaded);
    const qlonglong next = m_pServer->nextRequestSeq();
    QVERIFY(rest->downloadUser() != nullptr);
    QVERIFY(downloaded.wait(kWait));
    QCOMPARE(ZRCloudTestServer::header(requestsOf(ZRFunctionDownloadUser, next).first().toObject(),
                                       "Authorization"),
             "Basic " + (kUser + ":" + newPassword).toUtf8().toBase64());

    // The local sign-in takes the new password and no longer the old one.
    getDatabase()->closeDatabaseConnection();
    bool autoLogin = false;
    ZRUserController::instance()->login(kUser, newPassword, autoLogin);
    getDatabase()->closeDatabaseConnection();
    try {
        ZRUserController::instance()->login(kUser, kPassword, autoLogin);
        QFAIL("the old password still signs in");
    } catch (const ZRException& exception) {
        QCOMPARE(exception.errorCode(), int(ZRException::WrongPassword));
    }
}

void TestPasswordDialog::failedChangeGoesBackToTheEntry()
{
    m_pServer->addFault({{"kind", "error"},
                         {"function", 8},
                         {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                         {"count", 1}});
    m_pDialog = makeDialog(Change);
    QVERIFY(QTest::qWaitForWindowExposed(m_pDialog.get()));
    typeChange(kPassword, kNewPassword, kNewPassword);
    ZRShownMessages shown;
    auto answer = shown.answer(ZRShownMessages::kTurnsForAServerReply);
    click("pushButtonBeginPasswordChange");
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), kWait);
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.first().title, text(10924));
    QVERIFY(shown.messages.first().text.startsWith(text(31934)));
    QVERIFY(shown.messages.first().ticket.contains("T-"));
    QCOMPARE(shown.messages.first().button, text(18915));

    QCOMPARE(child<QStackedWidget>("stackedWidgetChangePassword")->currentIndex(), 0);
    QVERIFY(child<QLineEdit>("lineEditNewPass")->text().isEmpty());
    QVERIFY(child<QLineEdit>("lineEditNewPassRetype")->text().isEmpty());
    QCOMPARE(child<QLineEdit>("lineEditOldPass")->text(), kPassword);
    QCOMPARE(m_pDialog->focusWidget(), child<QLineEdit>("lineEditOldPass"));
    QVERIFY(!m_pDialog->isWaiting());
    // Nothing changed locally; the dialog can be closed again.
    QVERIFY(ZRUserController::instance()->getCurrentUser()->checkPassword(kPassword));
    QTest::keyClick(m_pDialog.get(), Qt::Key_Escape);
    QVERIFY(!m_pDialog->isVisible());
}

void TestPasswordDialog::localStoreFailureIsReported()
{
    m_pServer->addFault({{"kind", "delay"}, {"function", 8}, {"ms", 300}, {"count", 1}});
    m_pDialog = makeDialog(Change);
    typeChange(kPassword, kNewPassword, kNewPassword);
    ZRShownMessages shown;
    auto answer = shown.answer(ZRShownMessages::kTurnsForAServerReply);
    click("pushButtonBeginPasswordChange");
    // The profile database goes away while the server changes the password.
    getDatabase()->closeDatabaseConnection();
    QTRY_VERIFY_WITH_TIMEOUT(answer->answered(), kWait);
    QCOMPARE(shown.messages.size(), 1);
    QCOMPARE(shown.messages.first().title, text(10924));
    QCOMPARE(shown.messages.first().text, text(12201).arg("Mindorra"));
    // The server did change it: the success page follows and the session uses it.
    QTRY_COMPARE_WITH_TIMEOUT(child<QStackedWidget>("stackedWidgetChangePassword")->currentIndex(),
                              2, kWait);
    QCOMPARE(ZRCommunicationUserService::instance()->getPassword(), kNewPassword);
    QVERIFY(ZRUserController::instance()->getCurrentUser()->checkPassword(kPassword));
}

void TestPasswordDialog::otherRequestsErrorsPassTheDialogBy()
{
    m_pServer->addFault({{"kind", "delay"}, {"function", 8}, {"ms", 600}, {"count", 1}});
    m_pServer->addFault({{"kind", "error"},
                         {"function", 3},
                         {"key", "DEFAULT_MASKED_ERROR_MESSAGE"},
                         {"count", 1}});
    m_pDialog = makeDialog(Change);
    typeChange(kPassword, kNewPassword, kNewPassword);
    click("pushButtonBeginPasswordChange");
    QVERIFY(m_pDialog->isWaiting());

    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    ZRCloudReply* other = rest->loadUserIDByName(kUser);
    QVERIFY(other != nullptr);
    QString handlers;
    bool seen = false;
    connect(other, &ZRCloudReply::failed, this, [&](ErrorObject* error) {
        error->setHandledBy("TestPasswordDialog", "receiver", true);
        handlers = error->getHandledBy();
        seen = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(seen, kWait);
    // The other request's error reached its own asker alone, not the waiting dialog.
    QCOMPARE(handlers, QStringLiteral("TestPasswordDialog::receiver"));
    QVERIFY(m_pDialog->isWaiting());
    QCOMPARE(child<QStackedWidget>("stackedWidgetChangePassword")->currentIndex(), 1);
    QCOMPARE(child<QLineEdit>("lineEditNewPass")->text(), kNewPassword);

    // Its own answer still arrives.
    QTRY_COMPARE_WITH_TIMEOUT(child<QStackedWidget>("stackedWidgetChangePassword")->currentIndex(),
                              2, kWait);
}

void TestPasswordDialog::closedDialogNeverHearsItsRequest_data()
{
    QTest::addColumn<QString>("email");
    QTest::newRow("answer follows") << kUser;
    QTest::newRow("error follows") << QStringLiteral("nobody@example.org");
}

void TestPasswordDialog::closedDialogNeverHearsItsRequest()
{
    QFETCH(QString, email);
    const int hold = m_pServer->addFault(
        {{"kind", "hold"}, {"function", int(ZRFunctionResendPassword)}, {"count", 1}});
    m_pDialog = std::make_unique<ZRResendPasswordRequestDialog>(email, nullptr);
    m_pDialog->setPageDelay(20);
    m_pDialog->show();
    ZRShownMessages shown;
    int serviceWide = 0;
    QObject listener;
    connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &listener,
            [&serviceWide](ErrorObject*) { ++serviceWide; });
    const qlonglong before = m_pServer->nextRequestSeq();
    click("pushButtonNext");
    QVERIFY(m_pDialog->isWaiting());
    QTRY_COMPARE_WITH_TIMEOUT(m_pServer->heldRequests(hold), 1, kWait);
    // The dialog goes while its request waits at the server.
    m_pDialog.reset();
    QVERIFY(m_pServer->releaseHeld(hold));
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf(ZRFunctionResendPassword, before).size(), 1, kWait);
    QTest::qWait(300);
    // Its answer or error reached nobody: no message, nothing service-wide.
    QCOMPARE(shown.messages.size(), 0);
    QCOMPARE(serviceWide, 0);
}

QTEST_MAIN(TestPasswordDialog)
#include "tst_passworddialog.moc"
