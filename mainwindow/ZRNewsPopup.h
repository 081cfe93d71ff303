#pragma once

#include "ZRWindowDragger.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <memory>

class QSizeGrip;
class QWebEngineView;
class Ui_ZRNewsPopup;
class ZRNewsPopupWebEnginePage;

// One news item in full: a frameless, application-modal dialog with the heading (plain
// text), a close button, a line, a web view with the news HTML and a size grip. It
// never hides itself: the close button, Escape, accept and a close request of the
// window system only emit signalClosed(), and the item that owns the pop-up fades it
// out and hides it. A drag with the left button on any part that takes no mouse input
// itself moves the dialog.
//
// The news HTML comes from the server: the page runs no script, reads no local file,
// and its links go to the desktop through ZRExternalLink (ZRNewsPopupWebEnginePage).
class ZRNewsPopup : public QDialog
{
    Q_OBJECT
public:
    explicit ZRNewsPopup(QWidget* parent = nullptr);
    ~ZRNewsPopup() override;

    void setTitle(const QString& title);
    QString title() const;
    // Shows the news HTML under the news style sheet, without base address.
    void setHtmlContent(const QString& html);
    // An empty page and an empty title.
    void clearContent();

    // The page text of the news HTML: the news style sheet in the head, html as body.
    static QString pageText(const QString& html);

    QWebEngineView* webView() const;
    ZRNewsPopupWebEnginePage* page() const { return m_page.get(); }

signals:
    void signalClosed();

public slots:
    void on_close_clicked();
    // Stops loading and hands the address to the desktop (web and mail addresses only).
    void slotLinkClicked(QUrl url);
    void accept() override;
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui_ZRNewsPopup> m_ui;
    ZRWindowDragger m_dragger;
    QSizeGrip* m_sizeGrip = nullptr;
    std::unique_ptr<ZRNewsPopupWebEnginePage> m_page;
};
