#include "ZRPieWidget.h"

#include <QLinearGradient>
#include <QPainter>

ZRPieWidget::ZRPieWidget(QWidget* parent) : QWidget(parent) {}

ZRPieWidget::~ZRPieWidget() = default;

void ZRPieWidget::setNumberOfFileCards(int numberOfFileCards)
{
    m_numberOfFileCards = static_cast<float>(numberOfFileCards);
    m_learnedFileCards = 0;
    repaint();
}

void ZRPieWidget::slotFileCardLearned()
{
    if (m_numberOfFileCards > m_learnedFileCards) {
        m_learnedFileCards += 1;
    }
    repaint();
}

ZRPieWidget::Shape ZRPieWidget::shape(Sectors* sectors) const
{
    if (m_learnedFileCards == 0.0f || !(m_numberOfFileCards > 0.0f)) {
        return Shape::DarkDisc;
    }
    if (m_learnedFileCards < m_numberOfFileCards) {
        // Single precision throughout, truncated toward zero as the painter takes ints.
        const float perCard = 360.0f / m_numberOfFileCards;
        const float answered = perCard * m_learnedFileCards;
        if (sectors) {
            sectors->answeredStart = 1440;
            sectors->answeredSpan = static_cast<int>(-answered * 16.0f);
            sectors->remainingStart = static_cast<int>((90.0f - answered) * 16.0f);
            sectors->remainingSpan = static_cast<int>(-(360.0f - answered) * 16.0f);
        }
        return Shape::TwoSectors;
    }
    if (m_learnedFileCards == m_numberOfFileCards) {
        return Shape::GreenDisc;
    }
    return Shape::Nothing;
}

void ZRPieWidget::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    const QRectF rect(1.5, 1.5, w - 3.0, h - 3.0);

    QPainter painter(this);
    painter.setPen(QPen(Qt::white, 2));
    painter.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient remaining(0, 0, 0, h);
    remaining.setColorAt(0, QColor(107, 106, 102));
    remaining.setColorAt(1, QColor(14, 14, 14));
    QLinearGradient answered(w / 2, 0, w / 2, h);
    answered.setColorAt(0, QColor(117, 178, 20, 200));
    answered.setColorAt(1, QColor(103, 143, 22));

    Sectors sectors;
    switch (shape(&sectors)) {
    case Shape::DarkDisc:
        painter.setBrush(remaining);
        painter.drawEllipse(rect);
        break;
    case Shape::TwoSectors:
        painter.setBrush(answered);
        painter.drawPie(rect, sectors.answeredStart, sectors.answeredSpan);
        painter.setBrush(remaining);
        painter.drawPie(rect, sectors.remainingStart, sectors.remainingSpan);
        break;
    case Shape::GreenDisc:
        painter.setBrush(answered);
        painter.drawEllipse(rect);
        break;
    case Shape::Nothing:
        break;
    }
}
