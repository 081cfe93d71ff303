#pragma once

#include <QWebEngineView>

// One of the banner's two advertisement views. The wheel does nothing over it, and
// a window the ad opens is never shown: its address goes to the desktop's browser
// (web addresses only) and the window is closed.
class ZrAdWebEngineView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit ZrAdWebEngineView(QWidget* parent = nullptr);

public slots:
    // Closes and deletes the window (or the window of the page) that sent it.
    void newWindowFinished(bool ok);

protected:
    void wheelEvent(QWheelEvent* event) override;
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;
};
