#include "ZrAdWebEngineView.h"

#include "ZRExternalLinkCatcherPage.h"

#include <QWheelEvent>

ZrAdWebEngineView::ZrAdWebEngineView(QWidget* parent) : QWebEngineView(parent) {}

void ZrAdWebEngineView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

QWebEngineView* ZrAdWebEngineView::createWindow(QWebEnginePage::WebWindowType type)
{
    Q_UNUSED(type);
    // No parent: a window of its own, which is never shown.
    auto* window = new QWebEngineView();
    auto* catcher = new ZRExternalLinkCatcherPage(page()->profile(),
                                                  ZRExternalLinkCatcherPage::WebAddresses, window);
    window->setPage(catcher);
    connect(window, &QWebEngineView::loadFinished, this, &ZrAdWebEngineView::newWindowFinished,
            Qt::UniqueConnection);
    connect(catcher, &ZRExternalLinkCatcherPage::signalNavigationCaught, this,
            &ZrAdWebEngineView::newWindowFinished, Qt::UniqueConnection);
    return window;
}

void ZrAdWebEngineView::newWindowFinished(bool ok)
{
    Q_UNUSED(ok);
    QObject* origin = sender();
    auto* window = qobject_cast<QWebEngineView*>(origin);
    if (window == nullptr && origin != nullptr) {
        window = qobject_cast<QWebEngineView*>(origin->parent());
    }
    if (window == nullptr || window == this) {
        return;
    }
    window->close();
    window->disconnect(this);
    if (window->page() != nullptr) {
        window->page()->disconnect(this);
    }
    window->deleteLater();
}
