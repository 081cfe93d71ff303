#include "ZRSetUpProxyRunner.h"

#include "ZRSetUpProxy.h"

void ZRSetUpProxyRunner::runProxyDialog(QWidget* parent)
{
    ZRSetUpProxy dialog(parent);
    dialog.exec();
}

void ZRSetUpProxyRunner::installForLogin()
{
    static ZRSetUpProxyRunner s_runner;
    install(&s_runner);
}
