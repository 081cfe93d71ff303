#include "ZRCSVImportDoneDialog.h"

#include "ZRStyleSheets.h"
#include "ZRTextTable.h"
#include "ui_ZRCSVImportDoneDialog.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextShowDetails = 11389;
constexpr qint64 kTextHideDetails = 11179;
const char* const kStyleSheet = ":/qss/recources/qss/general/zrcsvimportdonedialog.qss";
} // namespace

ZRCSVImportDoneDialog::ZRCSVImportDoneDialog(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_pUi(std::make_unique<Ui::ZRCSVImportDoneDialog>())
{
    m_pUi->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(ZRStyleSheets::read(QString::fromLatin1(kStyleSheet)));
    retranslateUserInterface();
    m_pUi->pushButtonShowHideDetails->hide();
    m_pUi->listWidgetDetails->hide();
}

ZRCSVImportDoneDialog::~ZRCSVImportDoneDialog() = default;

void ZRCSVImportDoneDialog::setContent(const QString& title, const QString& text,
                                       const QStringList& details)
{
    setWindowTitle(title);
    m_pUi->title->setText(title);
    m_pUi->labelText->setText(text);
    m_pUi->pushButtonShowHideDetails->setText(ZRTextTable::text(kTextShowDetails));
    m_pUi->pushButtonShowHideDetails->setVisible(!details.isEmpty());
    m_pUi->listWidgetDetails->hide();
    m_pUi->listWidgetDetails->clear();
    m_pUi->listWidgetDetails->addItems(details);
}

void ZRCSVImportDoneDialog::on_pushButtonShowHideDetails_clicked()
{
    const bool show = m_pUi->listWidgetDetails->isHidden();
    m_pUi->pushButtonShowHideDetails->setText(
        ZRTextTable::text(show ? kTextHideDetails : kTextShowDetails));
    m_pUi->listWidgetDetails->setVisible(show);
    // The dialog grows to show the list, and shrinks again without it.
    adjustSize();
}

void ZRCSVImportDoneDialog::on_pushButtonOk_clicked()
{
    accept();
}

void ZRCSVImportDoneDialog::retranslateUserInterface()
{
    m_pUi->pushButtonOk->setText(ZRTextTable::text(kTextOk));
    m_pUi->pushButtonShowHideDetails->setText(ZRTextTable::text(kTextShowDetails));
}

void ZRCSVImportDoneDialog::paintEvent(QPaintEvent* /*event*/)
{
    // Draws the style sheet's translucent, rounded panel.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ZRCSVImportDoneDialog::mousePressEvent(QMouseEvent* event)
{
    m_dragger.mousePress(this, event);
}

void ZRCSVImportDoneDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_dragger.mouseMove(this, event);
}

void ZRCSVImportDoneDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragger.mouseRelease(event);
}
