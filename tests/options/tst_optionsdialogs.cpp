#include "ZRCloudTestServer.h"
#include "ZRCustomStyleNoAnimation.h"
#include "ZRLogger.h"
#include "ZRModalResponder.h"
#include "ZRNetworkManager.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSetUpProxy.h"
#include "ZRSettingsDialog.h"
#include "ZRSystemRegistryDAO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QtTest>

namespace {

ZRSystemRegistryDAO* plainStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

ZRSystemRegistryDAO* privateStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PRIVATE_DAO);
}

const QStringList kProxyValues{
    ZRRegistryKeys::kNetworkProxyType, ZRRegistryKeys::kNetworkProxyUrl,
    ZRRegistryKeys::kNetworkProxyPort, ZRRegistryKeys::kNetworkProxyRequiresAuthentication,
    ZRRegistryKeys::kNetworkProxyUser, ZRRegistryKeys::kNetworkProxyPassword};

const QString kProxiedHost = QStringLiteral("mindorra-cloud.test");
const QString kProxyPassword = QStringLiteral("Proxy-Geheim!");

// Every stored proxy value, absent ones as invalid variants.
QMap<QString, QVariant> storedProxyValues()
{
    QMap<QString, QVariant> values;
    for (const QString& key : kProxyValues) {
        values.insert(key, plainStore()->value(key));
    }
    return values;
}

template <typename T>
T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("no child %s", name);
    }
    return widget;
}

QByteArray allLogs()
{
    QByteArray text;
    const QDir folder(ZRLogger::getLogDirectory());
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            text += file.readAll();
        }
    }
    return text;
}

} // namespace

// The proxy dialog shows the stored proxy settings and stores the chosen ones on OK
// only; the next request takes them (checked against the test server's proxy). The
// settings dialog changes nothing; the style only switches the animation off.
class TestOptionsDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void showsTheStoredSettings_data();
    void showsTheStoredSettings();
    void okStoresTheChoice_data();
    void okStoresTheChoice();
    void cancelAndEscapeStoreNothing_data();
    void cancelAndEscapeStoreNothing();
    void areasFollowTheChoices();
    void oneTabAndTheTexts();
    void enterConfirms();
    void choiceAppliesFromTheNextRequest();
    void passwordIsDecipheredOncePerStore();

    void settingsDialogChangesNothing();
    void styleSwitchesOnlyToggleAnimationsOff();

private:
    // Runs the dialog with the action inside its event loop; returns exec()'s result.
    int runDialog(const std::function<void(ZRSetUpProxy*)>& action);
    // Sends one GET to the proxied server through the shared manager; the proxy's
    // connects during it.
    QJsonArray requestThroughSettings();

    std::unique_ptr<ZRCloudTestServer> m_pServer;
};

void TestOptionsDialogs::initTestCase()
{
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    qunsetenv("https_proxy");
    qunsetenv("http_proxy");
    m_pServer = ZRCloudTestServer::startExtra({"--proxy-port", "0", "--proxy-user", "proxyuser",
                                               "--proxy-password", kProxyPassword, "--cert-name",
                                               "127.0.0.1", "--cert-name", kProxiedHost});
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    QVERIFY(m_pServer->proxyPort() > 0);
    m_pServer->useForClient();
}

void TestOptionsDialogs::init()
{
    ZRNetworkManager::instance()->setProxyType(0);
    plainStore()->remove(ZRRegistryKeys::kNetworkProxyType);
}

int TestOptionsDialogs::runDialog(const std::function<void(ZRSetUpProxy*)>& action)
{
    ZRSetUpProxy dialog;
    ZRModalResponder responder(
        [&action](QWidget* shown) { action(qobject_cast<ZRSetUpProxy*>(shown)); });
    const int result = dialog.exec();
    if (!responder.answered()) {
        qWarning("the dialog was never shown");
    }
    return result;
}

void TestOptionsDialogs::showsTheStoredSettings_data()
{
    QTest::addColumn<QVariant>("mode");
    QTest::addColumn<QVariant>("port");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("shownPort");
    QTest::addColumn<bool>("manualEnabled");

    QTest::newRow("nothing stored")
        << QVariant() << QVariant() << "radioButtonNoProxy" << 8080 << false;
    QTest::newRow("mode 3") << QVariant(3) << QVariant(3128) << "radioButtonNoProxy" << 8080
                            << false;
    QTest::newRow("mode -1") << QVariant(-1) << QVariant(3128) << "radioButtonNoProxy" << 8080
                             << false;
    QTest::newRow("system") << QVariant(1) << QVariant(3128) << "radioButtonSysProxy" << 8080
                            << false;
    QTest::newRow("manual without port")
        << QVariant(2) << QVariant() << "radioButtonUserProxy" << 80 << true;
    QTest::newRow("manual, port 0")
        << QVariant(2) << QVariant(0) << "radioButtonUserProxy" << 1 << true;
    QTest::newRow("manual, port 70000")
        << QVariant(2) << QVariant(70000) << "radioButtonUserProxy" << 65535 << true;
}

void TestOptionsDialogs::showsTheStoredSettings()
{
    QFETCH(QVariant, mode);
    QFETCH(QVariant, port);
    QFETCH(QString, checked);
    QFETCH(int, shownPort);
    QFETCH(bool, manualEnabled);

    if (mode.isValid()) {
        plainStore()->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyType, mode);
    }
    if (port.isValid()) {
        plainStore()->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyPort, port);
    }
    ZRSetUpProxy dialog;
    QVERIFY(child<QRadioButton>(&dialog, qPrintable(checked))->isChecked());
    QCOMPARE(child<QSpinBox>(&dialog, "spinBoxProxyPort")->value(), shownPort);
    QCOMPARE(child<QWidget>(&dialog, "widgetManualProxySettings")->isEnabled(), manualEnabled);
    QVERIFY(!child<QWidget>(&dialog, "widgetProxyAuthSettings")->isEnabled());
    QVERIFY(!child<QCheckBox>(&dialog, "checkBoxAuthRequired")->isChecked());
}

void TestOptionsDialogs::okStoresTheChoice_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("auth");
    QTest::addColumn<QVariantList>("expected"); // in the order of kProxyValues

    const QVariant none;
    QTest::newRow("no proxy") << "radioButtonNoProxy" << true
                              << QVariantList{0, none, none, none, none, none};
    QTest::newRow("system proxy") << "radioButtonSysProxy" << true
                                  << QVariantList{1, none, none, none, none, none};
    QTest::newRow("manual without authentication")
        << "radioButtonUserProxy" << false
        << QVariantList{2, " proxy.test ", 3128, false, none, none};
    QTest::newRow("manual with authentication")
        << "radioButtonUserProxy" << true
        << QVariantList{2, " proxy.test ", 3128, true, "anna", "stored"};
}

void TestOptionsDialogs::okStoresTheChoice()
{
    QFETCH(QString, radio);
    QFETCH(bool, auth);
    QFETCH(QVariantList, expected);

    // Start from a full manual setting, so every removal shows.
    ZRNetworkManager::instance()->setManualProxyWithCredentials(2, "old.test", 1, true, "old",
                                                                "old-secret");
    const int result = runDialog([&](ZRSetUpProxy* dialog) {
        child<QLineEdit>(dialog, "lineEditHttpProxy")->setText(" proxy.test ");
        child<QSpinBox>(dialog, "spinBoxProxyPort")->setValue(3128);
        child<QCheckBox>(dialog, "checkBoxAuthRequired")->setChecked(auth);
        child<QLineEdit>(dialog, "lineEditUser")->setText("anna");
        child<QLineEdit>(dialog, "lineEditPass")->setText(QStringLiteral("Pässwort 1"));
        child<QRadioButton>(dialog, qPrintable(radio))->setChecked(true);
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtonOK"), Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));

    const QMap<QString, QVariant> stored = storedProxyValues();
    for (int i = 0; i < kProxyValues.size(); ++i) {
        const QString& key = kProxyValues.at(i);
        const QVariant& want = expected.at(i);
        if (!want.isValid()) {
            QVERIFY2(!stored.value(key).isValid(), qPrintable(key));
        } else if (key == ZRRegistryKeys::kNetworkProxyPassword) {
            QCOMPARE(QString::fromUtf8(
                         privateStore()->readFromSystemRegistry(key, QByteArray()).toByteArray()),
                     QStringLiteral("Pässwort 1"));
        } else {
            QCOMPARE(stored.value(key).toString(), want.toString());
        }
    }
    // The password never lies in the clear, in the settings file or in a log.
    QFile file(QSettings().fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray clear = QStringLiteral("Pässwort 1").toUtf8();
    QVERIFY(!file.readAll().contains(clear));
    QVERIFY(!allLogs().contains(clear));
}

void TestOptionsDialogs::cancelAndEscapeStoreNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void TestOptionsDialogs::cancelAndEscapeStoreNothing()
{
    QFETCH(bool, escape);
    ZRNetworkManager::instance()->setManualProxyWithCredentials(2, "old.test", 1, true, "old",
                                                                "old-secret");
    const QMap<QString, QVariant> before = storedProxyValues();
    const int result = runDialog([escape](ZRSetUpProxy* dialog) {
        child<QLineEdit>(dialog, "lineEditHttpProxy")->setText("new.test");
        child<QLineEdit>(dialog, "lineEditPass")->setText("new-secret");
        child<QRadioButton>(dialog, "radioButtonNoProxy")->setChecked(true);
        if (escape) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            QTest::mouseClick(child<QPushButton>(dialog, "pushButtonCancel"), Qt::LeftButton);
        }
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(storedProxyValues(), before);
}

void TestOptionsDialogs::areasFollowTheChoices()
{
    ZRNetworkManager::instance()->setManualProxyWithCredentials(2, "proxy.test", 3128, true, "anna",
                                                                "secret-2");
    ZRSetUpProxy dialog;
    // Reopened after a manual setting with authentication: everything shown and enabled.
    QVERIFY(child<QRadioButton>(&dialog, "radioButtonUserProxy")->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditHttpProxy")->text(), QStringLiteral("proxy.test"));
    QCOMPARE(child<QSpinBox>(&dialog, "spinBoxProxyPort")->value(), 3128);
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditUser")->text(), QStringLiteral("anna"));
    QLineEdit* pass = child<QLineEdit>(&dialog, "lineEditPass");
    QCOMPARE(pass->text(), QStringLiteral("secret-2"));
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    QWidget* manual = child<QWidget>(&dialog, "widgetManualProxySettings");
    QWidget* auth = child<QWidget>(&dialog, "widgetProxyAuthSettings");
    QVERIFY(manual->isEnabled());
    QVERIFY(auth->isEnabled());

    // Another mode disables the whole manual area, the authentication fields too,
    // and keeps what they hold.
    child<QRadioButton>(&dialog, "radioButtonSysProxy")->setChecked(true);
    QVERIFY(!manual->isEnabled());
    QVERIFY(!pass->isEnabled());
    QCOMPARE(pass->text(), QStringLiteral("secret-2"));

    child<QRadioButton>(&dialog, "radioButtonUserProxy")->setChecked(true);
    child<QCheckBox>(&dialog, "checkBoxAuthRequired")->setChecked(false);
    QVERIFY(manual->isEnabled());
    QVERIFY(!auth->isEnabled());
}

void TestOptionsDialogs::oneTabAndTheTexts()
{
    ZRSetUpProxy dialog;
    QTabWidget* tabs = child<QTabWidget>(&dialog, "tabWidget");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0),
             QStringLiteral("   ") + dialog.windowTitle() + QStringLiteral("   "));
    QVERIFY(!dialog.windowTitle().isEmpty());
    QVERIFY(!dialog.windowTitle().startsWith(QStringLiteral("I18N")));
    const QString prefix = child<QSpinBox>(&dialog, "spinBoxProxyPort")->prefix();
    QVERIFY(prefix.endsWith(QLatin1Char(' ')));
    QVERIFY(!prefix.startsWith(QStringLiteral("I18N")));
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        QVERIFY2(!button->text().startsWith(QStringLiteral("I18N")), qPrintable(button->text()));
    }
    QCOMPARE(dialog.size(), QSize(515, 425));
}

void TestOptionsDialogs::enterConfirms()
{
    const int result = runDialog([](ZRSetUpProxy* dialog) {
        child<QRadioButton>(dialog, "radioButtonUserProxy")->setChecked(true);
        QLineEdit* host = child<QLineEdit>(dialog, "lineEditHttpProxy");
        host->setFocus();
        host->setText("enter.test");
        QTest::keyClick(host, Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(plainStore()->value(ZRRegistryKeys::kNetworkProxyUrl).toString(),
             QStringLiteral("enter.test"));
}

QJsonArray TestOptionsDialogs::requestThroughSettings()
{
    m_pServer->control("DELETE", "/_control/proxy");
    QNetworkAccessManager* manager = ZRNetworkManager::instance()->getNetworkAccessManager();
    // A kept-alive tunnel would hide which proxy a new connection takes.
    manager->clearConnectionCache();
    std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(
        QUrl(QStringLiteral("https://%1:%2/").arg(kProxiedHost).arg(m_pServer->port())))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(20000)) {
        qWarning("the request did not finish");
    }
    return m_pServer->control("GET", "/_control/proxy").object().value("connects").toArray();
}

void TestOptionsDialogs::choiceAppliesFromTheNextRequest()
{
    // Confirmed manual proxy with the right credentials: the next request goes through it.
    runDialog([this](ZRSetUpProxy* dialog) {
        child<QRadioButton>(dialog, "radioButtonUserProxy")->setChecked(true);
        child<QLineEdit>(dialog, "lineEditHttpProxy")->setText("127.0.0.1");
        child<QSpinBox>(dialog, "spinBoxProxyPort")->setValue(m_pServer->proxyPort());
        child<QCheckBox>(dialog, "checkBoxAuthRequired")->setChecked(true);
        child<QLineEdit>(dialog, "lineEditUser")->setText("proxyuser");
        child<QLineEdit>(dialog, "lineEditPass")->setText(kProxyPassword);
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtonOK"), Qt::LeftButton);
    });
    QJsonArray connects = requestThroughSettings();
    QVERIFY(!connects.isEmpty());
    QCOMPARE(connects.last().toObject().value("target").toString(),
             QStringLiteral("%1:%2").arg(kProxiedHost).arg(m_pServer->port()));
    QVERIFY(connects.last().toObject().value("authorised").toBool());

    // Cancelled change: still through the proxy.
    runDialog([](ZRSetUpProxy* dialog) {
        child<QRadioButton>(dialog, "radioButtonNoProxy")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtonCancel"), Qt::LeftButton);
    });
    QVERIFY(!requestThroughSettings().isEmpty());

    // Confirmed no-proxy choice: the next request goes straight out, past the proxy.
    runDialog([](ZRSetUpProxy* dialog) {
        child<QRadioButton>(dialog, "radioButtonNoProxy")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtonOK"), Qt::LeftButton);
    });
    QVERIFY(requestThroughSettings().isEmpty());
    QVERIFY(!allLogs().contains(kProxyPassword.toUtf8()));
}

void TestOptionsDialogs::passwordIsDecipheredOncePerStore()
{
    ZRNetworkManager* manager = ZRNetworkManager::instance();
    manager->setManualProxyWithCredentials(2, "proxy.test", 3128, true, "anna", "first");
    manager->applyProxySettings();
    QCOMPARE(QNetworkProxy::applicationProxy().password(), QStringLiteral("first"));

    // A value written behind the manager's back is not read at the next request:
    // the password is not deciphered again for every request.
    privateStore()->writeToSystemRegistry(ZRRegistryKeys::kNetworkProxyPassword,
                                          QByteArray("behind"));
    manager->applyProxySettings();
    QCOMPARE(QNetworkProxy::applicationProxy().password(), QStringLiteral("first"));

    // Storing through the manager makes the next request take the new password.
    manager->setManualProxyWithCredentials(2, "proxy.test", 3128, true, "anna", "second");
    manager->applyProxySettings();
    QCOMPARE(QNetworkProxy::applicationProxy().password(), QStringLiteral("second"));
    manager->setProxyType(0);
    manager->setManualProxyWithCredentials(2, "proxy.test", 3128, true, "anna", "");
    manager->applyProxySettings();
    QCOMPARE(QNetworkProxy::applicationProxy().password(), QString());
}

void TestOptionsDialogs::settingsDialogChangesNothing()
{
    const QMap<QString, QVariant> before = storedProxyValues();
    ZRSettingsDialog dialog;
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.size(), QSize(503, 317));
    QCOMPARE(child<QComboBox>(&dialog, "comboBox")->count(), 0);
    QTabWidget* tabs = child<QTabWidget>(&dialog, "tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->widget(1)->children().size(), 0);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(child<QPushButton>(&dialog, "pushButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&dialog, "pushButton_2"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(storedProxyValues(), before);
}

void TestOptionsDialogs::styleSwitchesOnlyToggleAnimationsOff()
{
    ZRCustomStyleNoAnimation style;
    QImage image(40, 40, QImage::Format_ARGB32);
    QPainter painter(&image);

    QCheckBox check;
    QRadioButton radio;
    QPushButton push;
    for (QWidget* widget : {static_cast<QWidget*>(&check), static_cast<QWidget*>(&radio),
                            static_cast<QWidget*>(&push)}) {
        QStyleOptionButton option;
        option.initFrom(widget);
        option.styleObject = widget;
        const QStyle::ControlElement element = widget == &check   ? QStyle::CE_CheckBox
                                               : widget == &radio ? QStyle::CE_RadioButton
                                                                  : QStyle::CE_PushButton;
        style.drawControl(element, &option, &painter, widget);
        QCOMPARE(widget->property("_q_no_animation").isValid(), widget != &push);
        if (widget != &push) {
            QCOMPARE(widget->property("_q_no_animation").toBool(), true);
        }
    }

    painter.end();

    // Without a style object nothing is marked, and the control is still drawn.
    QCheckBox unmarked;
    QStyleOptionButton option;
    option.initFrom(&unmarked);
    option.rect = QRect(0, 0, 40, 40);
    option.styleObject = nullptr;
    QImage blank(40, 40, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QImage drawn = blank;
    QPainter drawnPainter(&drawn);
    style.drawControl(QStyle::CE_CheckBox, &option, &drawnPainter, nullptr);
    drawnPainter.end();
    QVERIFY(!unmarked.property("_q_no_animation").isValid());
    QVERIFY(drawn != blank);
}

QTEST_MAIN(TestOptionsDialogs)
#include "tst_optionsdialogs.moc"
