#include "ZRNewsPopup.h"

#include "ZRExternalLink.h"
#include "ZRHomeStyleSheets.h"
#include "ZRNewsPopupWebEnginePage.h"
#include "ZRStyleSheets.h"
#include "ui_ZRNewsPopup.h"

#include <QCloseEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QStyleOption>
#include <QWebEngineView>

ZRNewsPopup::ZRNewsPopup(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_ui(std::make_unique<Ui_ZRNewsPopup>())
{
    // setupUi connects the close button to on_close_clicked() by its name.
    m_ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);

    m_sizeGrip = new QSizeGrip(this);
    m_sizeGrip->setStyleSheet(
        QStringLiteral("border:none;image: url(:/images/recources/img/assets/sizegrip.png);"
                       "width: 16px;height: 16px;"));
    m_ui->verticalLayout_2->addWidget(m_sizeGrip, 0, Qt::AlignBottom | Qt::AlignRight);
    m_ui->verticalLayout_2->addItem(
        new QSpacerItem(1, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    setStyleSheet(ZRStyleSheets::read(ZRHomeStyleSheets::kNewsPopup));
    setWindowTitle(QString());
    m_ui->webView->setContextMenuPolicy(Qt::NoContextMenu);

    m_page = std::make_unique<ZRNewsPopupWebEnginePage>();
    m_ui->webView->setPage(m_page.get());
}

ZRNewsPopup::~ZRNewsPopup() = default;

void ZRNewsPopup::setTitle(const QString& title)
{
    m_ui->title->setText(title);
}

QString ZRNewsPopup::title() const
{
    return m_ui->title->text();
}

QString ZRNewsPopup::pageText(const QString& html)
{
    return QStringLiteral("<html><head><style type = \"text/css\" media=\"all\">%1</style></head>"
                          "<body>%2</body></html>")
        .arg(ZRStyleSheets::read(ZRHomeStyleSheets::kNewsPage), html);
}

void ZRNewsPopup::setHtmlContent(const QString& html)
{
    m_ui->webView->setHtml(pageText(html), QUrl());
}

void ZRNewsPopup::clearContent()
{
    m_ui->webView->setHtml(QString(), QUrl());
    m_ui->title->clear();
}

QWebEngineView* ZRNewsPopup::webView() const
{
    return m_ui->webView;
}

void ZRNewsPopup::on_close_clicked()
{
    emit signalClosed();
}

void ZRNewsPopup::slotLinkClicked(QUrl url)
{
    m_ui->webView->stop();
    ZRExternalLink::open(url);
}

void ZRNewsPopup::accept()
{
    emit signalClosed();
}

void ZRNewsPopup::reject()
{
    emit signalClosed();
}

void ZRNewsPopup::mousePressEvent(QMouseEvent* event)
{
    m_dragger.mousePress(this, event);
}

void ZRNewsPopup::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragger.mouseRelease(event);
}

void ZRNewsPopup::mouseMoveEvent(QMouseEvent* event)
{
    m_dragger.mouseMove(this, event);
}

void ZRNewsPopup::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ZRNewsPopup::closeEvent(QCloseEvent* event)
{
    // The owner fades the pop-up out; closing it here would leave the owner's
    // dimming and busy state behind when the request came while it slid in.
    event->ignore();
    emit signalClosed();
}
