#pragma once

#include "ZROverlayType.h"

#include <QPointer>
#include <QRadialGradient>
#include <QWidget>

class QHBoxLayout;
class QSpacerItem;

// The veil that the main window lays over its whole client area while a dialog,
// a pop-up or a long operation has the learner's attention. It either dims the
// window (OVERLAY_DIMMING: black at opacity(), 0.7 at first) or shows one widget
// of another page centred on a white spotlight (OVERLAY_SPOTLIGHT); other types
// paint nothing. The owner keeps it the size of the area it covers.
//
// Content: setContentWidget() puts a widget in the middle, between two 250 px
// spacers, and makes it a child of the overlay for the time being; its creator
// stays responsible for it. clearContent() takes it out again and hands it back to
// the parent it had before, hidden, so it is never deleted with the overlay (the
// overlay's destructor does the same for content still set). A content widget
// whose former parent has gone meanwhile stays with the overlay, hidden. Setting
// new content takes out the former content first.
//
// setType() and setOpacity() only store their value; the three show and hide
// operations below are what the main window's overlay slots do.
class ZROverlay : public QWidget
{
    Q_OBJECT
public:
    explicit ZROverlay(QWidget* parent = nullptr);
    ~ZROverlay() override;

    void setContentWidget(QWidget* widget);
    QWidget* contentWidget() const { return m_pContentWidget; }
    void clearContent();

    void setType(ZROverlayType type) { m_type = type; }
    ZROverlayType type() const { return m_type; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    double opacity() const { return m_opacity; }

    // Dims with the opacity and type and shows the overlay; the content stays.
    void showDimming(double opacity = kDefaultOpacity, ZROverlayType type = OVERLAY_DIMMING);
    // Shows the widget in the middle with the type.
    void showContent(QWidget* widget, ZROverlayType type = OVERLAY_DIMMING);
    // Takes out the content and hides the overlay; harmless without content.
    void hideOverlay();

    // The spotlight for a rectangle: centred on it, radius half its height.
    static QRadialGradient spotlightGradient(const QRect& rect);

    static constexpr double kDefaultOpacity = 0.7;
    static constexpr int kSpacerWidth = 250;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_pLayout = nullptr;
    QPointer<QWidget> m_pContentWidget;
    // The parent the content had before the overlay took it.
    QPointer<QWidget> m_pContentParent;
    bool m_contentHadParent = false;
    ZROverlayType m_type = OVERLAY_DIMMING;
    // Owned by the layout while content is set.
    QSpacerItem* m_pLeftSpacer = nullptr;
    QSpacerItem* m_pRightSpacer = nullptr;
    double m_opacity = kDefaultOpacity;
};
