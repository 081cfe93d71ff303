#pragma once

#include "ZRTextObject.h"

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class QLabel;
class QRubberBand;

// A picture or a rendered formula in a card text. The overlay is a label 17 pixels
// larger than the picture each way, holding the picture label in its middle.
// - In the question and answer editors hovering shows a frame and four corner
//   handles; dragging a corner previews the new size in the editor's rubber band
//   with the aspect ratio kept, and the release applies it to the card text.
// - In the vocabulary picture and sound fields the picture is not resizable; a
//   delete button on hover asks the card editor to remove the picture (not in the
//   learn view).
// - A double click on a formula asks the editor to edit it, outside learning.
class ZRImageTextObject : public ZRTextObject
{
    Q_OBJECT
public:
    static constexpr int Margin = 17;

    ZRImageTextObject(QTextEdit* edit, ZRMedia* media, QSize size);
    ~ZRImageTextObject() override;

    QString placeholderName() const override;
    // The media picture scaled into the size, aspect ratio kept; null without media.
    QPixmap resizedPixmap(QSize size) const;
    // The size the media picture gets when fitted into the size; invalid without media.
    QSize scaledSize(QSize size) const;
    QImage image() const;
    // Sets the picture size from outside (first fit of a new picture) and stores the
    // media.
    void setPictureSize(QSize size);

    QLabel* pictureLabel() const { return m_pPictureLabel; }
    QLabel* deleteButton() const { return m_pDeleteButton; }
    QList<QLabel*> resizeHandles() const;
    bool isVocabularyMode() const { return m_vocabularyMode; }
    bool isDeletable() const { return m_deletable; }
    bool isHovered() const { return m_hovered; }

signals:
    void signalEditLatexFormula(ZRMedia* media, ZRImageTextObject* imageTextObject);
    void signalDeleteAndUpdateVocabMedia(ZRMedia* media);

public slots:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void createPictureLabel(QSize pictureSize);
    void createResizeHandles();
    void createDeleteButton();
    void placeResizeHandles();
    void hideResizeHandles();
    void placeDeleteButton();
    void centerPictureLabel();
    void connectToCardEditor();
    QPoint viewportPosition(QMouseEvent* event) const;

    QRubberBand* m_pRubberBand = nullptr;
    QPoint m_pressAnchor;
    bool m_hovered = false;
    bool m_vocabularyMode = false;
    double m_aspectRatio = 0.0;
    bool m_resizable = true;
    bool m_resizing = false;
    QLabel* m_pPictureLabel = nullptr;
    QLabel* m_pHandleTopLeft = nullptr;
    QLabel* m_pHandleTopRight = nullptr;
    QLabel* m_pHandleBottomRight = nullptr;
    QLabel* m_pHandleBottomLeft = nullptr;
    QLabel* m_pDeleteButton = nullptr;
    bool m_deletable = false;
};
