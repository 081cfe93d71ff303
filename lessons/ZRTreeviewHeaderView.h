#pragma once

#include "ZREnumMapping.h"

#include <QHeaderView>

class QLabel;
class QToolButton;

// The header of the lesson trees: a title and a favourite button that switches the
// favourite filter between all cards (off, at construction) and favourite cards
// only. Styled by ":/qss/headerStylesheet.css".
class ZRTreeviewHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit ZRTreeviewHeaderView(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& text);
    void setButtonToolTip(const QString& text);

    bool isFavouriteFilterOn() const { return m_favouriteFilterOn; }
    QToolButton* favouriteButton() const { return m_pFavouriteButton; }
    QLabel* titleLabel() const { return m_pTitleLabel; }

signals:
    void signalFavouriteFilterSwitched(ZRSpecialFilecardFilter mode);

public slots:
    // Switches the filter and the button's icon, then emits the new mode.
    void slotFavouriteFilterButtonClicked();

private:
    bool m_favouriteFilterOn = false;
    QToolButton* m_pFavouriteButton;
    QLabel* m_pTitleLabel;
};
