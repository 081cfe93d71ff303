#include "ZRPostOnFacebookDialog.h"

#include "ZRTextTable.h"
#include "ui_ZRPostOnFacebookDialog.h"

#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QRandomGenerator>

using namespace QtCharts;

namespace {

const qint64 PROCEED_TEXT = 16677;
// The post button's invitations; the first one is also the fallback.
const qint64 POST_TEXTS[] = {11805, 10488, 14802};
const qint64 RIGHT_TEXT = 20938;
const qint64 WRONG_TEXT = 23359;
const qint64 CHART_TITLE_TEXT = 2518;

const QColor RIGHT_COLOUR(135, 185, 32);
const QColor WRONG_COLOUR(207, 39, 31);
const qreal WRONG_EXPLODE_DISTANCE = 0.075;

QPieSlice* addSlice(QPieSeries* series, qint64 textId, int count, const QColor& colour)
{
    QPieSlice* slice =
        series->append(QStringLiteral("%1: %2").arg(ZRTextTable::text(textId)).arg(count), count);
    slice->setLabelVisible(true);
    slice->setColor(colour);
    return slice;
}

} // namespace

ZRPostOnFacebookDialog::ZRPostOnFacebookDialog(QWidget* parent)
    : ZRDialog(parent, Qt::black, Qt::FramelessWindowHint)
    , m_pUi(std::make_unique<Ui::ZRPostOnFacebookDialog>())
{
    m_pUi->setupUi(centralWidget());
    connect(m_pUi->pushButtonPostOnFacebook, &QPushButton::clicked, this,
            &ZRPostOnFacebookDialog::slotPostIt);
    connect(m_pUi->pushButtonProceedNormal, &QPushButton::clicked, this,
            &ZRPostOnFacebookDialog::slotCancel);
    m_pUi->pushButtonProceedNormal->setText(ZRTextTable::text(PROCEED_TEXT));
    // The task bar and the window list name it as its chart does, not as the base form.
    setWindowTitle(ZRTextTable::text(CHART_TITLE_TEXT));
    // 1 to 3, as 10488, 14802, 11805.
    const int r = static_cast<int>(QRandomGenerator::global()->bounded(3)) + 1;
    m_pUi->pushButtonPostOnFacebook->setText(ZRTextTable::text(POST_TEXTS[r % 3]));
}

ZRPostOnFacebookDialog::~ZRPostOnFacebookDialog() = default;

void ZRPostOnFacebookDialog::setStatistics(int right, int wrong)
{
    m_userChoice = Proceed;
    m_pSeries = new QPieSeries();
    m_pSeries->setHoleSize(0.1);
    QPieSlice* rightSlice = addSlice(m_pSeries, RIGHT_TEXT, right, RIGHT_COLOUR);
    QPieSlice* wrongSlice = addSlice(m_pSeries, WRONG_TEXT, wrong, WRONG_COLOUR);
    wrongSlice->setExplodeDistanceFactor(WRONG_EXPLODE_DISTANCE);
    if (right < wrong) {
        wrongSlice->setExploded(true);
    } else {
        rightSlice->setExploded(true);
    }
    rightSlice->setBorderColor(Qt::gray);
    wrongSlice->setBorderColor(Qt::gray);

    m_pChartView = new QChartView(m_pUi->statisticsContentWidget);
    m_pChartView->setFixedSize(600, 400);
    m_pUi->contentLayout->addWidget(m_pChartView);
    m_pChartView->setRenderHint(QPainter::Antialiasing);

    QChart* chart = m_pChartView->chart();
    QFont titleFont;
    titleFont.setPixelSize(16);
    chart->setTitleFont(titleFont);
    chart->setTitle(ZRTextTable::text(CHART_TITLE_TEXT));
    chart->addSeries(m_pSeries);
    chart->legend()->setFont(QFont(QStringLiteral("Arial"), 12));
}

void ZRPostOnFacebookDialog::setPostButtonEnabled(bool enabled)
{
    m_pUi->pushButtonPostOnFacebook->setEnabled(enabled);
    m_pUi->pushButtonPostOnFacebook->hide();
}

void ZRPostOnFacebookDialog::slotPostIt()
{
    m_userChoice = Post;
    accept();
}

void ZRPostOnFacebookDialog::slotCancel()
{
    m_userChoice = Proceed;
    reject();
}
