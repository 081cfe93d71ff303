#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>

// A page stack that holds only the page shown, so that its size hint, and the
// layout around it, follow the current page instead of the largest one.
//
// The form fills it with its pages as usual. The first setCurrentIndex() of this
// class takes all of them out and keeps them, in stack order, as the fixed page
// list; from then on at most one page is in the stack and an index means a
// position in that list. An index out of range (-1, the page count) leaves the
// stack empty; a later valid index shows that page again. Pages taken out are
// hidden and stay children of the stack, which deletes them with itself. Pages
// added to the stack after the first call are not in the list; the next call takes
// them out.
//
// setCurrentIndex hides QStackedWidget::setCurrentIndex, which is not virtual:
// switch pages through this class (or the slot by name), never through the base.
class ZRResizingStackedWidget : public QStackedWidget
{
    Q_OBJECT
public:
    explicit ZRResizingStackedWidget(QWidget* parent = nullptr);

    // The fixed pages once the first switch happened; empty before.
    QList<QWidget*> pages() const;

public slots:
    void setCurrentIndex(int index);

private:
    bool m_initialised = false;
    QList<QPointer<QWidget>> m_pages;
};
