#include "ZRErrorDialog.h"

#include "ZRLogger.h"

namespace {

class ZRLoggedErrorDialog : public ZRErrorDialog
{
public:
    void showMessage(const QString& title, const QString& text, const QString&) override
    {
        ZRLogger::instance()->warn(
            QStringLiteral("ZRErrorDialog: no dialog installed for \"%1\": %2").arg(title, text));
    }
};

ZRErrorDialog* g_installed = nullptr;

} // namespace

ZRErrorDialog::~ZRErrorDialog() = default;

ZRErrorDialog* ZRErrorDialog::instance()
{
    static ZRLoggedErrorDialog logged;
    return g_installed ? g_installed : &logged;
}

void ZRErrorDialog::install(ZRErrorDialog* dialog)
{
    g_installed = dialog;
}
