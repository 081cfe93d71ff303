#include "ZRHousekeepingProgressDialog.h"

#include "ZRDatabaseTexts.h"
#include "ZRTextTable.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

#include <limits>

ZRHousekeepingProgressDialog::ZRHousekeepingProgressDialog(QWidget* parent)
    : m_pDialog(std::make_unique<QProgressDialog>(ZRTextTable::text(ZRDatabaseTexts::UpgradeNotice),
                                                  QStringLiteral("Abort"), 0, 0, parent))
{
    m_pDialog->setWindowFlags(m_pDialog->windowFlags() & ~Qt::WindowCloseButtonHint &
                              ~Qt::WindowContextHelpButtonHint);
    m_pDialog->setWindowModality(Qt::WindowModal);
    // Shown only when the card pass asks (never on its own after a while), and
    // never closed or reset by reaching its maximum.
    m_pDialog->setAutoClose(false);
    m_pDialog->setAutoReset(false);
    m_pDialog->setMinimumDuration(std::numeric_limits<int>::max());
    const QList<QPushButton*> buttons = m_pDialog->findChildren<QPushButton*>();
    if (!buttons.isEmpty()) {
        buttons.first()->hide();
    }
    m_pDialog->hide();
}

ZRHousekeepingProgressDialog::~ZRHousekeepingProgressDialog() = default;

void ZRHousekeepingProgressDialog::setMaximum(int maximum)
{
    m_pDialog->setMaximum(maximum);
}

void ZRHousekeepingProgressDialog::setValue(int value)
{
    m_pDialog->setValue(value);
}

void ZRHousekeepingProgressDialog::show()
{
    m_pDialog->show();
}

bool ZRHousekeepingProgressDialog::run(const ZRDatabaseHousekeepingService::Cleaning& cleaning)
{
    const QPointer<QWidget> active = QApplication::activeWindow();
    if (active) {
        active->setEnabled(false);
    }
    bool result = false;
    {
        ZRHousekeepingProgressDialog progress(active);
        result = cleaning(&progress);
    }
    if (active) {
        active->setEnabled(true);
    }
    return result;
}

void ZRHousekeepingProgressDialog::install()
{
    ZRDatabaseHousekeepingService::setRunner(&ZRHousekeepingProgressDialog::run);
}

void ZRHousekeepingProgressDialog::uninstall()
{
    ZRDatabaseHousekeepingService::setRunner({});
}
