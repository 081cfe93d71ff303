#pragma once

#include <QString>
#include <QWebEngineView>

class QWebEngineProfile;

// The web view of the single-sign-on window. setupWebEngine() sets the browser settings
// of the page set on the view and configures the web engine's default profile, which
// every embedded page without a profile of its own uses:
//  - the request interceptor that marks every request with "no_external_links: true"
//    (installed once for the run);
//  - persistent cookies allowed: cookies a page marks persistent are kept on disk in the
//    folder "cookies" of the program's folder (~/.Mindorra/), the web cache in "cache".
//    Both folders are made readable by the learner alone (0700), since the stored
//    sign-on cookie is a credential;
//  - the Accept-Language stays as the login window sets it.
// It shows no context menu. A page that asks for a window of its own gets a hidden,
// parentless plain view; when that view's first load has finished, its address goes to
// the desktop through ZRExternalLink (web and mail addresses only, anything else is
// refused) and the view is closed and deleted. No page opened that way is ever shown in
// the program.
class ZrSSOLoginWebEngineView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit ZrSSOLoginWebEngineView(QWidget* parent = nullptr);

    // Called once, after the page has been set on the view.
    void setupWebEngine();

    // The folders of the default profile: ~/.Mindorra/cache and ~/.Mindorra/cookies.
    static QString cachePath();
    static QString cookiePath();
    // The default profile's share of setupWebEngine (interceptor, cookie policy, folders);
    // the login window's tests call it for pages that are not the sign-on page.
    static void setupDefaultProfile();

public slots:
    void newWindowFinished(bool ok);

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;

private:
    static void makePrivateFolder(const QString& path);
};
