#include "ZRProxyDialogRunner.h"

namespace {

ZRProxyDialogRunner*& installedRunner()
{
    static ZRProxyDialogRunner* s_runner = nullptr;
    return s_runner;
}

} // namespace

ZRProxyDialogRunner::~ZRProxyDialogRunner() = default;

void ZRProxyDialogRunner::install(ZRProxyDialogRunner* runner)
{
    installedRunner() = runner;
}

ZRProxyDialogRunner* ZRProxyDialogRunner::installed()
{
    return installedRunner();
}
