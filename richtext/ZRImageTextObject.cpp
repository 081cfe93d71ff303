#include "ZRImageTextObject.h"

#include "ZREntityStore.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

namespace {
const char* const HandlePicture = ":/images/recources/img/assets/dot1.png";
const char* const DeletePicture = ":/images/recources/img/audiovideo/close.png";
constexpr int HandleSize = 11;
constexpr int DeleteSize = 21;
constexpr int CornerSize = 10;

QPixmap scaledPicture(const char* path, int side)
{
    return QPixmap(QString::fromLatin1(path))
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QLabel* makeHandle(QWidget* parent, Qt::CursorShape cursor)
{
    auto handle = new QLabel(parent);
    handle->setPixmap(scaledPicture(HandlePicture, HandleSize));
    handle->setFixedSize(HandleSize, HandleSize);
    handle->setCursor(cursor);
    return handle;
}
} // namespace

ZRImageTextObject::ZRImageTextObject(QTextEdit* edit, ZRMedia* media, QSize size)
    : ZRTextObject(edit)
{
    m_pMedia = media;
    auto textEdit = qobject_cast<ZRTextEdit*>(edit);
    auto overlay = new QLabel(edit->viewport());
    if (textEdit)
        m_pRubberBand = textEdit->rubberBand();
    QSize pictureSize = size - QSize(Margin, Margin);
    if (!pictureSize.isValid() || pictureSize.isEmpty() || pictureSize.isNull())
        pictureSize = size;
    setWidget(overlay);
    overlay->hide();
    setSize(size);
    overlay->setLayout(new QHBoxLayout);
    createPictureLabel(pictureSize);
    if (textEdit) {
        const int type = textEdit->getTextEditType();
        if (type >= ZRTextEdit::Answer && type <= 2) {
            createResizeHandles();
            overlay->setCursor(Qt::SizeAllCursor);
        } else if (type >= ZRTextEdit::QuestionPicture && type <= ZRTextEdit::AnswerSound) {
            m_vocabularyMode = true;
            m_resizable = false;
            createDeleteButton();
            connectToCardEditor();
        }
        m_deletable = m_vocabularyMode && !textEdit->isLearnViewEditor();
    }
    if (m_pMedia && !m_pMedia->latexFormula().isEmpty() && textEdit)
        connect(this, &ZRImageTextObject::signalEditLatexFormula, textEdit,
                &ZRTextEdit::slotInsertLatexFormula);
}

ZRImageTextObject::~ZRImageTextObject()
{
    if (auto textEdit = qobject_cast<ZRTextEdit*>(m_pTextEdit))
        disconnect(this, &ZRImageTextObject::signalEditLatexFormula, textEdit,
                   &ZRTextEdit::slotInsertLatexFormula);
}

void ZRImageTextObject::connectToCardEditor()
{
    // The card editor sits above this folder: find it by class and connect by
    // signature, so no include reaches upwards.
    for (QObject* object = m_pTextEdit; object; object = object->parent()) {
        if (object->inherits("ZRFileCardEditView")) {
            connect(this, SIGNAL(signalDeleteAndUpdateVocabMedia(ZRMedia*)), object,
                    SLOT(slotDeleteAndUpdateVocabMedia(ZRMedia*)));
            return;
        }
    }
}

QString ZRImageTextObject::placeholderName() const
{
    if (!m_pMedia)
        return QStringLiteral("zrimage_0");
    if (m_pMedia->isWebFormula())
        return QStringLiteral("zrformula_%1").arg(m_pMedia->mediaName());
    return QStringLiteral("zrimage_%1").arg(m_pMedia->mediaName());
}

QPixmap ZRImageTextObject::resizedPixmap(QSize size) const
{
    QPixmap pixmap;
    if (!m_pMedia)
        return pixmap;
    if (!pixmap.loadFromData(m_pMedia->data()))
        ZRLogger::instance()->error(
            QStringLiteral("ZRImageTextObject::resizedPixmap: Loading image failed: ") +
            m_pMedia->mediaName() + QStringLiteral(" | ") + m_pMedia->originalName());
    if (pixmap.isNull())
        return pixmap;
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QSize ZRImageTextObject::scaledSize(QSize size) const
{
    if (!m_pMedia)
        return QSize();
    return image().size().scaled(size, Qt::KeepAspectRatio);
}

QImage ZRImageTextObject::image() const
{
    if (!m_pMedia)
        return QImage();
    return m_pMedia->imageVariant().value<QImage>();
}

QList<QLabel*> ZRImageTextObject::resizeHandles() const
{
    if (!m_pHandleTopLeft)
        return {};
    return {m_pHandleTopLeft, m_pHandleTopRight, m_pHandleBottomRight, m_pHandleBottomLeft};
}

void ZRImageTextObject::createPictureLabel(QSize pictureSize)
{
    m_pPictureLabel = new QLabel(m_pWidget);
    m_pPictureLabel->setFixedSize(pictureSize);
    m_pPictureLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_pPictureLabel->setScaledContents(true);
    m_pPictureLabel->setPixmap(resizedPixmap(pictureSize));
    m_pPictureLabel->setCursor(Qt::SizeAllCursor);
    centerPictureLabel();
    m_pWidget->layout()->update();
}

void ZRImageTextObject::createResizeHandles()
{
    m_pHandleTopLeft = makeHandle(m_pWidget, Qt::SizeFDiagCursor);
    m_pHandleTopRight = makeHandle(m_pWidget, Qt::SizeBDiagCursor);
    m_pHandleBottomRight = makeHandle(m_pWidget, Qt::SizeFDiagCursor);
    m_pHandleBottomLeft = makeHandle(m_pWidget, Qt::SizeBDiagCursor);
    placeResizeHandles();
    hideResizeHandles();
}

void ZRImageTextObject::createDeleteButton()
{
    m_pDeleteButton = new QLabel(m_pWidget);
    m_pDeleteButton->setPixmap(scaledPicture(DeletePicture, DeleteSize));
    m_pDeleteButton->setFixedSize(DeleteSize, DeleteSize);
    m_pDeleteButton->setCursor(Qt::PointingHandCursor);
    placeDeleteButton();
    m_pDeleteButton->hide();
}

void ZRImageTextObject::placeResizeHandles()
{
    if (!m_pHandleTopLeft || !m_pHandleTopRight || !m_pHandleBottomRight || !m_pHandleBottomLeft)
        return;
    const QRectF r(m_pWidget->rect().x(), m_pWidget->rect().y(), m_pWidget->width(),
                   m_pWidget->height());
    const qreal right = r.x() + r.width();
    const qreal bottom = r.y() + r.height();
    m_pHandleTopLeft->move(int(r.x() + 2.4), int(r.y() + 2.6));
    m_pHandleTopRight->move(int(right - 11.6), int(r.y() + 2.6));
    m_pHandleBottomLeft->move(int(r.x() + 2.4), int(bottom - 11.8));
    m_pHandleBottomRight->move(int(right - 11.6), int(bottom - 11.8));
    for (QLabel* handle : resizeHandles())
        handle->show();
}

void ZRImageTextObject::hideResizeHandles()
{
    for (QLabel* handle : resizeHandles())
        handle->hide();
}

void ZRImageTextObject::placeDeleteButton()
{
    if (!m_pDeleteButton)
        return;
    const qreal right = m_pWidget->rect().x() + m_pWidget->width();
    m_pDeleteButton->move(int(right - 21.6), int(m_pWidget->rect().y() + 2.6));
    m_pDeleteButton->setVisible(m_deletable);
}

void ZRImageTextObject::centerPictureLabel()
{
    const double x = (m_pWidget->width() - m_pPictureLabel->width()) / 2.0 + 1;
    const double y = (m_pWidget->height() - m_pPictureLabel->height()) / 2.0 + 1;
    m_pPictureLabel->move(int(x), int(y));
}

QPoint ZRImageTextObject::viewportPosition(QMouseEvent* event) const
{
    return m_pTextEdit->viewport()->mapFromGlobal(event->globalPos());
}

void ZRImageTextObject::paintEvent(QPaintEvent*)
{
    if (!m_hovered)
        return;
    QPainter painter(m_pWidget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(m_pWidget->rect()).adjusted(3.0, 3.0, -3.0, -3.0);
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(),
                               r.topLeft()};
    QPen pen(QColor(112, 128, 144, 255), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.drawPolyline(corners, 5);
}

void ZRImageTextObject::enterEvent(QEvent* event)
{
    if (m_vocabularyMode) {
        placeDeleteButton();
    } else {
        m_hovered = true;
        placeResizeHandles();
    }
    event->accept();
    m_pWidget->update();
}

void ZRImageTextObject::leaveEvent(QEvent* event)
{
    if (m_vocabularyMode) {
        if (m_pDeleteButton)
            m_pDeleteButton->hide();
    } else {
        hideResizeHandles();
        m_hovered = false;
    }
    event->accept();
    m_pWidget->update();
}

void ZRImageTextObject::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint press = viewportPosition(event);
    if (m_vocabularyMode) {
        const QRect widgetRect(m_pWidget->pos(), m_pWidget->size());
        QRect deleteArea(0, 0, DeleteSize, DeleteSize);
        deleteArea.moveTopRight(widgetRect.topRight());
        if (deleteArea.contains(press))
            emit signalDeleteAndUpdateVocabMedia(m_pMedia);
        return;
    }
    if (!m_resizable) {
        event->ignore();
        return;
    }
    const QRect r(m_pWidget->pos(), m_pWidget->size());
    m_resizing = false;
    if (m_pRubberBand)
        m_pRubberBand->setGeometry(r);
    const QPoint c = r.center();
    const int hw = m_pPictureLabel->width() / 2;
    const int hh = m_pPictureLabel->height() / 2;
    const QSize corner(CornerSize, CornerSize);
    const struct
    {
        QRect square;
        QPoint anchor;
    } corners[] = {
        {QRect(r.topLeft(), corner), c + QPoint(hw, hh)},
        {QRect(QPoint(r.right() - CornerSize + 1, r.top()), corner), c + QPoint(-hw, hh)},
        {QRect(QPoint(r.right() - CornerSize + 1, r.bottom() - CornerSize + 1), corner),
         c + QPoint(-hw, -hh)},
        {QRect(QPoint(r.left(), r.bottom() - CornerSize + 1), corner), c + QPoint(hw, -hh)},
    };
    for (const auto& candidate : corners) {
        if (candidate.square.contains(press)) {
            m_pressAnchor = candidate.anchor;
            m_resizing = true;
            return;
        }
    }
    event->ignore();
}

void ZRImageTextObject::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::LeftButton || !m_resizing || !m_pRubberBand) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_pRubberBand->isHidden())
        m_pRubberBand->show();
    m_pWidget->setCursor(Qt::ClosedHandCursor);
    m_pPictureLabel->setCursor(Qt::ClosedHandCursor);
    const QPoint p = viewportPosition(event);
    const int dx = p.x() - m_pressAnchor.x();
    const int dy = p.y() - m_pressAnchor.y();
    if (qFuzzyIsNull(m_aspectRatio)) {
        const QSize s = scaledSize(size());
        if (s.isValid() && s.height() != 0)
            m_aspectRatio = qAbs(double(s.width()) / double(s.height()));
    }
    // A picture that does not load has no ratio: nothing to preview.
    if (qFuzzyIsNull(m_aspectRatio))
        return;
    const double a = m_aspectRatio;
    int w = 0;
    int h = 0;
    if (a > 1) {
        w = qAbs(dx);
        h = int(qAbs(dx / a));
        if (h > qAbs(dy)) {
            h = qAbs(dy);
            w = int(qAbs(dy * a));
        }
    } else {
        h = qAbs(dy);
        w = int(qAbs(dy * a));
        if (w > qAbs(dx)) {
            w = qAbs(dx);
            h = int(qAbs(dx / a));
        }
    }
    const QRect n = QRect(m_pressAnchor, QSize(dx > 0 ? w : -w, dy > 0 ? h : -h)).normalized();
    const QRect b(m_pRubberBand->pos(), m_pRubberBand->size());
    const bool overlap = n.x() + n.width() > b.x() && n.x() < b.x() + b.width() &&
                         n.y() + n.height() > b.y() && n.y() < b.y() + b.height();
    if (overlap)
        m_pRubberBand->setGeometry(n);
}

void ZRImageTextObject::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pRubberBand || !m_pRubberBand->isVisible() ||
        m_vocabularyMode) {
        event->ignore();
        return;
    }
    event->accept();
    m_resizing = false;
    m_pWidget->setCursor(Qt::SizeAllCursor);
    m_pPictureLabel->setCursor(Qt::SizeAllCursor);
    QTextCursor cursor = m_pTextEdit->textCursor();
    cursor.beginEditBlock();
    const QSize q = scaledSize(m_pRubberBand->size());
    setSize(q + QSize(Margin, Margin));
    m_pPictureLabel->setScaledContents(true);
    m_pPictureLabel->setFixedSize(q);
    m_pPictureLabel->setPixmap(resizedPixmap(q));
    if (m_position >= 0)
        m_pTextEdit->document()->markContentsDirty(m_position, 1);
    m_pRubberBand->hide();
    cursor.endEditBlock();
    placeResizeHandles();
    centerPictureLabel();
    m_pWidget->layout()->update();
}

void ZRImageTextObject::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && !ZRTextEdit::learningModeActive())
        emit signalEditLatexFormula(m_pMedia, this);
}

void ZRImageTextObject::setPictureSize(QSize size)
{
    if (!m_pMedia)
        return;
    QTextCursor cursor = m_pTextEdit->textCursor();
    cursor.beginEditBlock();
    setSize(size + QSize(Margin, Margin));
    m_pPictureLabel->setFixedSize(size);
    m_pPictureLabel->setPixmap(resizedPixmap(size));
    if (m_position >= 0)
        m_pTextEdit->document()->markContentsDirty(m_position, 1);
    cursor.endEditBlock();
    m_pMedia->setChanged(true);
    if (ZREntityStore* store = ZREntityStore::instance())
        store->storeMedia(m_pMedia);
    centerPictureLabel();
    m_pWidget->updateGeometry();
    m_pWidget->layout()->update();
}
