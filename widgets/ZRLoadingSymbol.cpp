#include "ZRLoadingSymbol.h"

#include "ui_ZRLoadingSymbol.h"

#include <QMovie>

ZRLoadingSymbol::ZRLoadingSymbol(QWidget* parent)
    : QWidget(parent, Qt::WindowFlags()), m_pUi(std::make_unique<Ui::ZRLoadingSymbol>())
{
    m_pUi->setupUi(this);
    QLabel* symbol = m_pUi->loadingSymbolLabel;
    symbol->setWindowFlags(symbol->windowFlags() | Qt::FramelessWindowHint);
    m_pMovie = std::make_unique<QMovie>(QString::fromLatin1(kAnimation), QByteArray());
    symbol->setMovie(m_pMovie.get());
    symbol->setScaledContents(true);
    symbol->show();
}

// The label keeps a guarded pointer to the animation, which goes first.
ZRLoadingSymbol::~ZRLoadingSymbol() = default;

void ZRLoadingSymbol::start()
{
    m_pMovie->start();
}

void ZRLoadingSymbol::stop()
{
    m_pMovie->stop();
}

bool ZRLoadingSymbol::isRunning() const
{
    return m_pMovie->state() == QMovie::Running;
}

QLabel* ZRLoadingSymbol::label() const
{
    return m_pUi->loadingSymbolLabel;
}
