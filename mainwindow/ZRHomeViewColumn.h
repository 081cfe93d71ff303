#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class Ui_ZRHomeViewColumn;
class ZRHomeviewContentWidget;

// One column of the home page: a large image button with its caption, a header strip
// with an icon and the column's caption, and below them a list of entries
// (ZRHomeviewContentWidget). The button swaps its image while the pointer is over the
// column and emits signalButtonPressed() for every click.
//
// Entries are added with addItem() and all deleted by clearItems(); the column does not
// own them otherwise (they are children of its content area). With alternating colours
// on, entries added get the style mode "secondcolor", "firstcolor", "secondcolor", ...
// (counted over all entries of the column), else "firstcolor". While one entry's pop-up
// is opening, open or closing, every entry of the column is busy (see
// ZRHomeviewContentWidget); columns do not share that state.
//
// The column takes its look from the home style sheet, which the home page sets.
class ZRHomeViewColumn : public QWidget
{
    Q_OBJECT
public:
    ZRHomeViewColumn(const QString& caption, const QString& buttonCaption, QWidget* parent);
    ~ZRHomeViewColumn() override;

    void setCaption(const QString& text);
    void setButtonCaption(const QString& text);
    QString caption() const;
    QString buttonCaption() const;
    // Stores the two images of the control button; the icon stays as it is.
    void setButtonImagePaths(const QString& hoverPath, const QString& normalPath);
    void setButtonImage(const QString& path);
    void setColumnImage(const QString& iconPath);
    // A wide picture (316 x 128) instead of the square button.
    void setWideButton();
    void setCaptionToolTips();

    void addItem(ZRHomeviewContentWidget* item);
    void clearItems();
    QList<ZRHomeviewContentWidget*> items() const { return m_items; }
    bool hasVisiblePopup() const;
    // The room the home page lays its news out in, whatever the column's real size.
    QSize contentSize() const { return QSize(294, 390); }
    bool alternatesColors() const { return m_alternateColors; }
    // Affects only entries added afterwards.
    void setAlternatingColors(bool alternate);

signals:
    void signalButtonPressed();

public slots:
    void slotNewsItemBusy();
    void slotNewsIdle();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    bool m_alternateColors = false;
    std::unique_ptr<Ui_ZRHomeViewColumn> m_ui;
    QList<ZRHomeviewContentWidget*> m_items;
    QString m_hoverImagePath;
    QString m_normalImagePath;
};
