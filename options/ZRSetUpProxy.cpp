#include "ZRSetUpProxy.h"

#include "ZRNetworkManager.h"
#include "ZRTextTable.h"
#include "ui_ZRSetUpProxy.h"

namespace {

constexpr qint64 kTextProxySettings = 20819;
constexpr qint64 kTextNoProxy = 14217;
constexpr qint64 kTextSystemProxy = 5303;
constexpr qint64 kTextManualProxy = 15592;
constexpr qint64 kTextHttpProxy = 30615;
constexpr qint64 kTextPort = 5747;
constexpr qint64 kTextRequiresAuthentication = 21268;
constexpr qint64 kTextUser = 32705;
constexpr qint64 kTextPassword = 1919;
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextCancel = 18745;

constexpr int kDialogWidth = 515;
constexpr int kDialogHeight = 425;

} // namespace

ZRSetUpProxy::ZRSetUpProxy(QWidget* parent)
    : ZRDialog(parent, Qt::black, Qt::FramelessWindowHint)
    , m_pUi(std::make_unique<Ui::ZRSetUpProxy>())
{
    m_pUi->setupUi(centralWidget());
    setFixedSize(kDialogWidth, kDialogHeight);

    connect(m_pUi->checkBoxAuthRequired, &QCheckBox::toggled, this,
            &ZRSetUpProxy::slotEvaluateCheckBox);
    connect(m_pUi->pushButtonOK, &QPushButton::clicked, this, &ZRSetUpProxy::slotAccepted);
    connect(m_pUi->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QRadioButton* button :
         {m_pUi->radioButtonNoProxy, m_pUi->radioButtonSysProxy, m_pUi->radioButtonUserProxy}) {
        connect(button, &QRadioButton::toggled, this, &ZRSetUpProxy::slotEvaluateRadioButtons);
    }

    m_pUi->widgetManualProxySettings->setEnabled(false);
    m_pUi->widgetProxyAuthSettings->setEnabled(false);

    loadProxySettings();
    retranslateUi();
}

ZRSetUpProxy::~ZRSetUpProxy() = default;

void ZRSetUpProxy::slotAccepted()
{
    ZRNetworkManager* manager = ZRNetworkManager::instance();
    int mode = ZRNetworkManager::NoProxy;
    if (m_pUi->radioButtonSysProxy->isChecked()) {
        mode = ZRNetworkManager::SystemProxy;
    } else if (m_pUi->radioButtonUserProxy->isChecked()) {
        mode = ZRNetworkManager::ManualProxy;
    }

    if (mode == ZRNetworkManager::ManualProxy) {
        const QString host = m_pUi->lineEditHttpProxy->text();
        const int port = m_pUi->spinBoxProxyPort->value();
        if (m_pUi->checkBoxAuthRequired->isChecked()) {
            manager->setManualProxyWithCredentials(
                mode, host, port, true, m_pUi->lineEditUser->text(), m_pUi->lineEditPass->text());
        } else {
            manager->setManualProxy(mode, host, port);
        }
    } else {
        manager->setProxyType(mode);
    }
    accept();
}

void ZRSetUpProxy::slotEvaluateRadioButtons()
{
    m_pUi->widgetManualProxySettings->setEnabled(m_pUi->radioButtonUserProxy->isChecked());
}

void ZRSetUpProxy::slotEvaluateCheckBox()
{
    m_pUi->widgetProxyAuthSettings->setEnabled(m_pUi->checkBoxAuthRequired->isChecked());
}

void ZRSetUpProxy::loadProxySettings()
{
    ZRNetworkManager* manager = ZRNetworkManager::instance();
    const int mode = manager->getProxyType();
    if (mode == ZRNetworkManager::SystemProxy) {
        m_pUi->radioButtonSysProxy->setChecked(true);
    } else if (mode == ZRNetworkManager::ManualProxy) {
        m_pUi->radioButtonUserProxy->setChecked(true);
        int storedMode = mode;
        QString host;
        int port = 80;
        bool authRequired = false;
        QString user;
        QString password;
        manager->getProxySettings(storedMode, host, port, authRequired, user, password);
        m_pUi->checkBoxAuthRequired->setChecked(authRequired);
        m_pUi->lineEditHttpProxy->setText(host);
        m_pUi->spinBoxProxyPort->setValue(port);
        m_pUi->lineEditUser->setText(user);
        m_pUi->lineEditPass->setText(password);
    } else {
        m_pUi->radioButtonNoProxy->setChecked(true);
    }
}

void ZRSetUpProxy::retranslateUi()
{
    const QString title = ZRTextTable::text(kTextProxySettings);
    setWindowTitle(title);
    m_pUi->tabWidget->setCurrentIndex(0);
    const QString spaces = QStringLiteral("   ");
    m_pUi->tabWidget->setTabText(0, spaces + title + spaces);
    // The server address is not the user's to change here.
    m_pUi->tabWidget->removeTab(m_pUi->tabWidget->indexOf(m_pUi->tabServerSettings));

    m_pUi->radioButtonNoProxy->setText(ZRTextTable::text(kTextNoProxy));
    m_pUi->radioButtonSysProxy->setText(ZRTextTable::text(kTextSystemProxy));
    m_pUi->radioButtonUserProxy->setText(ZRTextTable::text(kTextManualProxy));
    m_pUi->labelHttpUrl->setText(ZRTextTable::text(kTextHttpProxy));
    m_pUi->spinBoxProxyPort->setPrefix(ZRTextTable::text(kTextPort) + QLatin1Char(' '));
    m_pUi->checkBoxAuthRequired->setText(ZRTextTable::text(kTextRequiresAuthentication));
    m_pUi->labelUser->setText(ZRTextTable::text(kTextUser));
    m_pUi->labelPass->setText(ZRTextTable::text(kTextPassword));
    m_pUi->pushButtonOK->setText(ZRTextTable::text(kTextOk));
    m_pUi->pushButtonCancel->setText(ZRTextTable::text(kTextCancel));
}
