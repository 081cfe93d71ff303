#pragma once

#include <QUrl>
#include <QWebEnginePage>

// The page of the learning page's two answer-comparison views. It lets the view load
// and reload its own answer page and nothing else: a clicked link, a form, a script
// that moves the page elsewhere, history steps and frames are all refused, so card
// text shown in the page never takes the learner away from it. The view sets the page
// up with local-file and remote access off (ZrLearnAnswerDiffView::setupView).
class ZrLearnAnswerPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ZrLearnAnswerPage(QObject* parent = nullptr);

    // Whether a navigation of that type to that address would load: only main-frame
    // loads the program starts itself (typed or reloaded) of the page's own content,
    // which the view hands over as a data address on its base folder.
    static bool isOwnNavigation(const QUrl& url, NavigationType type, bool isMainFrame);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};
