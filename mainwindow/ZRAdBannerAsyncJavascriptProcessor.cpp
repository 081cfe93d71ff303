#include "ZRAdBannerAsyncJavascriptProcessor.h"

#include "ZRAdBanner.h"
#include "ZrAdWebEngineView.h"

ZRAdBannerAsyncJavascriptProcessor::ZRAdBannerAsyncJavascriptProcessor(ZRAdBanner* banner,
                                                                       ZrAdWebEngineView* view)
    : m_pBanner(banner), m_pView(view)
{}

void ZRAdBannerAsyncJavascriptProcessor::operator()(const QVariant& result) const
{
    if (m_pBanner && m_pView) {
        m_pBanner->handleCheckResultOf(m_pView.data(), result);
    }
}
