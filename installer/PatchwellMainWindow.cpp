#include "PatchwellMainWindow.h"

#include "UpdateInstallController.h"
#include "ZRPublicSystemRegistryDAO.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRTextTable.h"
#include "ui_PatchwellMainWindow.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

const QString kProductName = QStringLiteral("Mindorra");

constexpr qint64 kLabelText = 3;
constexpr qint64 kWindowTitleText = 13358;
constexpr qint64 kFailureText = 14038;
constexpr qint64 kFailureTitleText = 30957;

} // namespace

PatchwellMainWindow::PatchwellMainWindow(QWidget* parent, int startDelay)
    : QDialog(parent)
    , ui(std::make_unique<Ui_PatchwellMainWindow>())
    , m_installationDirectory(QCoreApplication::applicationDirPath())
{
    ui->setupUi(this);
    ZRPublicSystemRegistryDAO store(nullptr);
    m_language =
        store.readFromSystemRegistry(ZRRegistryKeys::kLanguage, QStringLiteral("EN")).toString();
    setWindowFlags(Qt::Tool);
    QTimer::singleShot(startDelay, this, &PatchwellMainWindow::updateMindorra);
    setWindowTitle(ZRTextTable::textForLanguage(kWindowTitleText, m_language).arg(kProductName));
    ui->label->setText(ZRTextTable::textForLanguage(kLabelText, m_language));
}

PatchwellMainWindow::~PatchwellMainWindow() = default;

const QString& PatchwellMainWindow::language() const
{
    return m_language;
}

void PatchwellMainWindow::setInstallationDirectory(const QString& folder)
{
    m_installationDirectory = folder;
}

void PatchwellMainWindow::reject()
{
    qDebug("Can't cancel this progress");
}

void PatchwellMainWindow::updateMindorra()
{
    UpdateInstallController controller(ZRSettingsService::getProgramUpdateFilePath(),
                                       m_installationDirectory, m_language);
    controller.setApplicationDirectory(m_installationDirectory);
    if (!controller.install()) {
        QMessageBox::warning(
            this, ZRTextTable::textForLanguage(kFailureTitleText, m_language),
            ZRTextTable::textForLanguage(kFailureText, m_language).arg(controller.errorString()),
            QMessageBox::Ok, QMessageBox::NoButton);
    }
    accept();
}
