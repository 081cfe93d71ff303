#include "ZRWebPageAttributes.h"

#include <array>

namespace {

const std::array<ZRWebPageAttributes::Attribute, 26> kDefaults{{
    {QWebEngineSettings::AutoLoadImages, true},
    {QWebEngineSettings::JavascriptEnabled, true},
    {QWebEngineSettings::JavascriptCanOpenWindows, false},
    {QWebEngineSettings::JavascriptCanAccessClipboard, false},
    {QWebEngineSettings::LinksIncludedInFocusChain, true},
    {QWebEngineSettings::LocalStorageEnabled, false},
    {QWebEngineSettings::LocalContentCanAccessRemoteUrls, false},
    {QWebEngineSettings::XSSAuditingEnabled, false},
    {QWebEngineSettings::SpatialNavigationEnabled, false},
    {QWebEngineSettings::LocalContentCanAccessFileUrls, false},
    {QWebEngineSettings::HyperlinkAuditingEnabled, false},
    {QWebEngineSettings::ScrollAnimatorEnabled, true},
    {QWebEngineSettings::ErrorPageEnabled, true},
    {QWebEngineSettings::PluginsEnabled, false},
    {QWebEngineSettings::FullScreenSupportEnabled, true},
    {QWebEngineSettings::ScreenCaptureEnabled, false},
    {QWebEngineSettings::WebGLEnabled, true},
    {QWebEngineSettings::Accelerated2dCanvasEnabled, true},
    {QWebEngineSettings::AutoLoadIconsForPage, true},
    {QWebEngineSettings::TouchIconsEnabled, false},
    {QWebEngineSettings::FocusOnNavigationEnabled, true},
    {QWebEngineSettings::PrintElementBackgrounds, true},
    {QWebEngineSettings::AllowRunningInsecureContent, false},
    {QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false},
    {QWebEngineSettings::AllowWindowActivationFromJavaScript, false},
    {QWebEngineSettings::ShowScrollBars, true},
}};

} // namespace

void ZRWebPageAttributes::apply(QWebEngineSettings* settings,
                                std::initializer_list<Attribute> differences)
{
    for (const Attribute& attribute : kDefaults) {
        settings->setAttribute(attribute.first, attribute.second);
    }
    for (const Attribute& attribute : differences) {
        settings->setAttribute(attribute.first, attribute.second);
    }
}

void ZRWebPageAttributes::applyInert(QWebEngineSettings* settings)
{
    for (const QWebEngineSettings::WebAttribute attribute :
         {QWebEngineSettings::JavascriptEnabled, QWebEngineSettings::JavascriptCanOpenWindows,
          QWebEngineSettings::AutoLoadImages, QWebEngineSettings::AutoLoadIconsForPage,
          QWebEngineSettings::PluginsEnabled, QWebEngineSettings::LocalStorageEnabled,
          QWebEngineSettings::LocalContentCanAccessRemoteUrls,
          QWebEngineSettings::LocalContentCanAccessFileUrls,
          QWebEngineSettings::ErrorPageEnabled}) {
        settings->setAttribute(attribute, false);
    }
}
