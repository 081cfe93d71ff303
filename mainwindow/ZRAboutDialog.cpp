#include "ZRAboutDialog.h"

#include "ZRAboutDialogWebPage.h"
#include "ZRBuildStamp.h"
#include "ZRException.h"
#include "ZRLegalDocumentService.h"
#include "ZRProgramVersion.h"
#include "ZRSystemInformation.h"
#include "ZRTextTable.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <QWebEngineSettings>

namespace {
constexpr qint64 kTextTitle = 3095;
constexpr qint64 kTextProgramName = 17347;
constexpr qint64 kTextBuildNumber = 30316;
constexpr qint64 kTextProgramVersion = 5112;
// The kind of the licence agreement among the legal documents.
constexpr int kLicenceAgreement = 0;

const char kLogo[] = ":/images/recources/img/assets/AboutDialog.png";
constexpr int kLogoWidth = 181;
constexpr int kLogoHeight = 116;

QString programVersion()
{
    try {
        return ZRSystemInformation::instance()->getProgramVersionString();
    } catch (const ZRException&) {
        // The version is built in; only the hardware part of the object can fail.
        return QStringLiteral("%1.%2.%3.%4")
            .arg(ZRProgramVersion::kMajor)
            .arg(ZRProgramVersion::kMinor)
            .arg(ZRProgramVersion::kRelease)
            .arg(ZRProgramVersion::kInternalBuild);
    }
}
} // namespace

const char* const ZRAboutDialog::kProductName = "Mindorra";
const char* const ZRAboutDialog::kEditionName = "Mindorra";

ZRAboutDialog::ZRAboutDialog(QWidget* parent) : ZRTranslucentDialog(parent)
{
    m_pWebPage = new ZRAboutDialogWebPage();
    m_aboutUi.setupUi(contentPlaceholder());
    setOkCancelVisible(false);
    m_aboutUi.licenseEdit->setPage(m_pWebPage);
    QWebEngineSettings* settings = m_aboutUi.licenseEdit->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    retranslateUi();
    m_aboutUi.licenseEdit->setContextMenuPolicy(Qt::NoContextMenu);

    const QString edition = QLatin1String(kEditionName);
    if (edition != QLatin1String("Mindorra2") && edition != QLatin1String("Partner-Mindorra2")) {
        QPixmap logo(QString::fromLatin1(kLogo));
        const qreal ratio = QGuiApplication::primaryScreen() != nullptr
                                ? QGuiApplication::primaryScreen()->devicePixelRatio()
                                : 1.0;
        logo.setDevicePixelRatio(ratio);
        logo =
            logo.scaled(static_cast<int>(kLogoWidth * ratio), static_cast<int>(kLogoHeight * ratio),
                        Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_aboutUi.logo->setPixmap(logo);
    }
}

ZRAboutDialog::~ZRAboutDialog()
{
    delete m_pWebPage.data();
}

void ZRAboutDialog::retranslateUi()
{
    ZRTranslucentDialog::retranslateUi();
    const QString product = QLatin1String(kProductName);
    setWindowTitle(ZRTextTable::text(kTextTitle).arg(product, 0, QLatin1Char(' ')));
    m_aboutUi.labelProgramName->setText(
        ZRTextTable::text(kTextProgramName).arg(product, 0, QLatin1Char(' ')));
    m_aboutUi.labelBuildNumber->setText(
        (ZRTextTable::text(kTextBuildNumber) + QStringLiteral(": %1 %2"))
            .arg(ZRProgramVersion::kInternalBuild, 0, 10, QLatin1Char(' '))
            .arg(ZRBuildStamp::text(), 0, QLatin1Char(' ')));
    m_aboutUi.labelProgramVersion->setText(
        (ZRTextTable::text(kTextProgramVersion) + QStringLiteral(": %1"))
            .arg(programVersion(), 0, QLatin1Char(' ')));

    QString licence;
    ZRLegalDocumentService::instance()->loadLegalText(kLicenceAgreement, licence);
    m_aboutUi.licenseEdit->setHtml(licence, QUrl());
}
