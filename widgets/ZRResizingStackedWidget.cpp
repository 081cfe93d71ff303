#include "ZRResizingStackedWidget.h"

ZRResizingStackedWidget::ZRResizingStackedWidget(QWidget* parent) : QStackedWidget(parent) {}

QList<QWidget*> ZRResizingStackedWidget::pages() const
{
    QList<QWidget*> pages;
    for (const QPointer<QWidget>& page : m_pages) {
        pages.append(page);
    }
    return pages;
}

void ZRResizingStackedWidget::setCurrentIndex(int index)
{
    if (!m_initialised) {
        for (int i = 0; i < count(); ++i) {
            m_pages.append(widget(i));
        }
        m_initialised = true;
    }
    while (count() > 0) {
        removeWidget(widget(0));
    }
    if (index < 0 || index >= m_pages.size() || !m_pages.at(index)) {
        return;
    }
    addWidget(m_pages.at(index));
    QStackedWidget::setCurrentIndex(0);
}
