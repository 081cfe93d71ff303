#pragma once

#include "ZRDialog.h"

#include <memory>

namespace QtCharts {
class QChartView;
class QPieSeries;
} // namespace QtCharts

namespace Ui {
class ZRPostOnFacebookDialog;
}

// The result of a learning session: a donut of its right and wrong answers and a
// button to go on. The dialog also carries a button to tell friends about the result,
// which it always keeps hidden, so it ends with the choice 1 (proceed): by its proceed
// button (rejected) or by Escape. Calling order: construct, setStatistics(),
// setPostButtonEnabled(), exec(), userChoice().
class ZRPostOnFacebookDialog : public ZRDialog
{
    Q_OBJECT
public:
    enum UserChoice
    {
        Post = 0,
        Proceed = 1
    };

    explicit ZRPostOnFacebookDialog(QWidget* parent = nullptr);
    ~ZRPostOnFacebookDialog() override;

    // Builds the chart of the two counts (a count of 0 gives an empty, labelled slice);
    // the larger slice is pulled out, the right one on a tie. Call once.
    void setStatistics(int right, int wrong);
    // Enables or disables the post button, which stays hidden either way.
    void setPostButtonEnabled(bool enabled);
    int userChoice() const { return m_userChoice; }

    // The chart's series and view, null before setStatistics().
    QtCharts::QPieSeries* series() const { return m_pSeries; }
    QtCharts::QChartView* chartView() const { return m_pChartView; }
    Ui::ZRPostOnFacebookDialog* form() const { return m_pUi.get(); }

private slots:
    void slotPostIt();
    void slotCancel();

private:
    std::unique_ptr<Ui::ZRPostOnFacebookDialog> m_pUi;
    int m_userChoice = Proceed;
    QtCharts::QPieSeries* m_pSeries = nullptr;
    QtCharts::QChartView* m_pChartView = nullptr;
};
