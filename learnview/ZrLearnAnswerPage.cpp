#include "ZrLearnAnswerPage.h"

#include "ZRLogger.h"

ZrLearnAnswerPage::ZrLearnAnswerPage(QObject* parent) : QWebEnginePage(parent) {}

bool ZrLearnAnswerPage::isOwnNavigation(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame) {
        return false;
    }
    if (type != NavigationTypeTyped && type != NavigationTypeReload) {
        return false;
    }
    // setHtml() loads its text as a data address.
    return url.scheme() == QLatin1String("data");
}

bool ZrLearnAnswerPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                                bool isMainFrame)
{
    if (isOwnNavigation(url, type, isMainFrame)) {
        return true;
    }
    ZRLogger::instance()->debug(QStringLiteral("Answer page: navigation refused (%1, type %2)")
                                    .arg(url.scheme())
                                    .arg(static_cast<int>(type)));
    return false;
}
