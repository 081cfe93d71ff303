#pragma once

#include <QPointer>
#include <QVariant>

class ZRAdBanner;
class ZrAdWebEngineView;

// The callback of the banner's check script: hands the script's result to the
// banner, unless the banner or the checked view is gone meanwhile.
class ZRAdBannerAsyncJavascriptProcessor
{
public:
    ZRAdBannerAsyncJavascriptProcessor(ZRAdBanner* banner, ZrAdWebEngineView* view);

    void operator()(const QVariant& result) const;

private:
    QPointer<ZRAdBanner> m_pBanner;
    QPointer<ZrAdWebEngineView> m_pView;
};
