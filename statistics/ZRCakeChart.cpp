#include "ZRCakeChart.h"

#include "ZRStatisticsTexts.h"
#include "ZRTextTable.h"

#include <QLegend>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>

using namespace QtCharts;

namespace {
const QColor kRightColour(135, 185, 32);
const QColor kWrongColour(207, 39, 31);
const QColor kNoAnswersColour(240, 240, 240);
const qreal kHoleSize = 0.15;
const qreal kExplodeDistance = 0.075;

QString sliceLabel(qint64 textId, qlonglong count)
{
    return QStringLiteral("%1: %2").arg(ZRTextTable::text(textId)).arg(count);
}
} // namespace

ZRCakeChart::ZRCakeChart(QGraphicsItem* parent, Qt::WindowFlags flags) : ZRBaseChart(parent, flags)
{}

void ZRCakeChart::setSeries(QPieSeries* series, qlonglong rightCount, qlonglong wrongCount)
{
    if (m_pSeries) {
        m_pSeries->clear();
    }
    discardSeries(m_pSeries);
    m_pSeries = series;

    qreal rightValue = qreal(rightCount);
    qreal wrongValue = qreal(wrongCount);
    if (rightCount == 0 && wrongCount == 0) {
        rightValue = 1;
        wrongValue = 1;
        m_rightBrush = QBrush(kNoAnswersColour);
        m_wrongBrush = QBrush(kNoAnswersColour);
        m_borderBrush = QBrush(kNoAnswersColour);
    } else {
        m_rightBrush = QBrush(kRightColour);
        m_wrongBrush = QBrush(kWrongColour);
        m_borderBrush = QBrush(Qt::lightGray);
    }
    QPieSlice* right =
        series->append(sliceLabel(ZRStatisticsTexts::RightAnswers, rightCount), rightValue);
    QPieSlice* wrong =
        series->append(sliceLabel(ZRStatisticsTexts::WrongAnswers, wrongCount), wrongValue);
    series->setHoleSize(kHoleSize);

    const QPen border(m_borderBrush, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    right->setLabelVisible(true);
    right->setPen(border);
    right->setBrush(m_rightBrush);
    right->setLabelFont(labelsFont());

    wrong->setExploded(true);
    wrong->setExplodeDistanceFactor(kExplodeDistance);
    wrong->setLabelVisible(true);
    wrong->setPen(border);
    wrong->setBrush(m_wrongBrush);
    wrong->setLabelFont(labelsFont());

    addSeries(series);
    legend()->hide();
}
