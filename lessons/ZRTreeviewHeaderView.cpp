#include "ZRTreeviewHeaderView.h"

#include "ZRStyleSheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
const QString kFavouriteOnIcon = QStringLiteral(":/images/favourite_enabled");
const QString kFavouriteOffIcon = QStringLiteral(":/images/favourite_disabled");
const QString kStyleSheet = QStringLiteral(":/qss/headerStylesheet.css");
} // namespace

ZRTreeviewHeaderView::ZRTreeviewHeaderView(const QString& title, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_pFavouriteButton(new QToolButton(this))
    , m_pTitleLabel(new QLabel(title))
{
    qRegisterMetaType<ZRSpecialFilecardFilter>("ZRSpecialFilecardFilter");
    auto* layout = new QHBoxLayout(this);
    m_pFavouriteButton->setObjectName(QStringLiteral("favouriteButton"));
    m_pFavouriteButton->setIcon(QIcon(kFavouriteOffIcon));
    m_pFavouriteButton->setIconSize(QSize(20, 20));
    m_pFavouriteButton->setStyleSheet(QStringLiteral("border:none"));
    m_pFavouriteButton->setMinimumSize(15, 15);
    layout->addWidget(m_pTitleLabel);
    layout->addWidget(m_pFavouriteButton);
    setStyleSheet(ZRStyleSheets::read(kStyleSheet));
    connect(m_pFavouriteButton, &QToolButton::clicked, this,
            &ZRTreeviewHeaderView::slotFavouriteFilterButtonClicked);
    setStretchLastSection(true);
    setMinimumHeight(40);
}

void ZRTreeviewHeaderView::setTitle(const QString& text)
{
    m_pTitleLabel->setText(text);
}

void ZRTreeviewHeaderView::setButtonToolTip(const QString& text)
{
    m_pFavouriteButton->setToolTip(text);
}

void ZRTreeviewHeaderView::slotFavouriteFilterButtonClicked()
{
    m_favouriteFilterOn = !m_favouriteFilterOn;
    m_pFavouriteButton->setIcon(QIcon(m_favouriteFilterOn ? kFavouriteOnIcon : kFavouriteOffIcon));
    emit signalFavouriteFilterSwitched(m_favouriteFilterOn ? FAVOURITE_FILECARDS : ALL_FILECARDS);
}
