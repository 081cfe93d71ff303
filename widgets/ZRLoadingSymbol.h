#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QMovie;
namespace Ui {
class ZRLoadingSymbol;
}

// A small widget playing the loading animation, scaled to its size. It is made
// stopped; start() and stop() run and halt the animation, which it owns.
class ZRLoadingSymbol : public QWidget
{
    Q_OBJECT
public:
    explicit ZRLoadingSymbol(QWidget* parent = nullptr);
    ~ZRLoadingSymbol() override;

    static constexpr const char* kAnimation = ":/images/recources/img/tmp_icons/loading_4.gif";

    void start();
    void stop();
    bool isRunning() const;

    QMovie* movie() const { return m_pMovie.get(); }
    QLabel* label() const;

private:
    std::unique_ptr<Ui::ZRLoadingSymbol> m_pUi;
    std::unique_ptr<QMovie> m_pMovie;
};
