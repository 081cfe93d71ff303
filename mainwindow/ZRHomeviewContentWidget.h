#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class QColor;
class QPropertyAnimation;
class Ui_ZRHomeviewContentWidget;
class ZRNewsPopup;

// The kinds of entry of a home page column.
enum ZRHomeviewContentType
{
    // Title and shortened body; a left click opens the whole news in a pop-up.
    News = 0,
    // A title on the left and a value on the right, in one row; no clicks.
    ToDo = 1,
    // A picture only; a left click on it opens the entry's "open_url".
    ImageLink = 2
};

// One entry of a home page column (ZRHomeViewColumn). The creator fills its texts and
// then calls setContentType(); for news also setPopupTitle() and setPopupHtml(). Texts
// are shown as plain text: news headings and previews come from the server.
//
// A news entry opens its pop-up (ZRNewsPopup, made at the first opening and deleted with
// the entry) on a left release anywhere on it: the pop-up fades in and rises 250 px into
// an 800 x 600 rectangle centred on the primary screen's available area; when it stands,
// the main window is dimmed at 0.3 through ZRShopDialogHandler. The pop-up's close request
// fades it out; then it is hidden and emptied, the dimming removed, and signalIdle()
// emitted. signalBusy() at the start of an opening lets the column mark all its entries
// busy: a busy entry ignores clicks and close requests, so a column handles one pop-up
// at a time.
//
// Pop-up states of a news entry: closed (hidden, not busy) -> opening (busy, sliding in)
// -> open (not busy, window dimmed) -> closing (busy, fading out) -> closed. An entry
// deleted while it dims the window removes the dimming.
class ZRHomeviewContentWidget : public QWidget
{
    Q_OBJECT
public:
    ZRHomeviewContentWidget(QWidget* parent, const QString& title, const QString& body);
    ~ZRHomeviewContentWidget() override;

    void setTitle(const QString& text);
    void setBody(const QString& text);
    QString title() const;
    QString body() const;
    // Arranges the entry for a ZRHomeviewContentType; other values are only stored.
    void setContentType(int type);
    int contentType() const { return m_contentType; }
    // The style mode ("news", "todo") of the entry, its frame and labels.
    void setMode(const QString& mode);
    // The picture scaled to a width of 300 px; a non-empty link becomes "open_url".
    void setImage(const QString& picturePath, const QString& link);
    void centerBody();
    // Must come before setContentType(), which reads it.
    void disableShowMore();
    bool showMoreEnabled() const { return m_showMoreEnabled; }
    void setPopupHtml(const QString& html);
    void setPopupTitle(const QString& title);
    QFont bodyFont() const;
    QFont titleFont() const;
    bool isPopupVisible() const;
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setBackgroundColor(const QColor& color);
    QSize bodySize() const;
    // The pop-up, nullptr before the first opening.
    ZRNewsPopup* popup() const { return m_popup.get(); }

    // How long the pop-up fades and slides in and fades out (300 and 250 ms); tests
    // shorten them. Entries read them at each opening and closing.
    static void setAnimationDurations(int showMs, int hideMs);
    static constexpr int kShowDurationMs = 300;
    static constexpr int kHideDurationMs = 250;
    static constexpr int kRiseHeight = 250;
    static constexpr double kDimmingOpacity = 0.3;
    static QSize popupSize() { return QSize(800, 600); }

signals:
    void signalBusy();
    void signalIdle();
    // Declared for receivers that may connect to it; nothing emits it.
    void signalIconLabelClicked();

public slots:
    void slotNewsPopupClosed();
    void slotShowAnimationFinishedSetHtml();
    void slotHideAnimationFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openPopup();

    int m_contentType = -1;
    std::unique_ptr<Ui_ZRHomeviewContentWidget> m_ui;
    std::unique_ptr<ZRNewsPopup> m_popup;
    QPointer<QPropertyAnimation> m_opacityAnimation;
    QPointer<QPropertyAnimation> m_geometryAnimation;
    QRect m_popupRect;
    QString m_popupHtml;
    QString m_popupTitle;
    bool m_showMoreEnabled = true;
    bool m_busy = false;
    // This entry's pop-up has dimmed the main window and not yet undimmed it.
    bool m_dimming = false;
};
