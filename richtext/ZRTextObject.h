#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QTextFormat>
#include <QWidget>

class QEvent;
class QMouseEvent;
class QPaintEvent;
class QTextEdit;
class ZRMedia;

// The controller behind one embedded object of a card text: a picture, a formula,
// a sound or video player or a typed-answer gap. In the document the object is one
// object-replacement character (U+FFFC) whose image format carries the placeholder
// name, the size and, in TextObjectProperty, a pointer to this controller. The
// controller owns an overlay widget on the editor's viewport that the document
// interface moves over the character's place each time the layout draws it.
//
// The editor is the QObject parent: it owns every object it made. The overlay's
// events reach the virtual handlers through eventFilter; a handler that marks its
// event ignored hands it on to the overlay and from there to the editor.
class ZRTextObject : public QObject
{
    Q_OBJECT
public:
    static constexpr int TextObjectProperty = QTextFormat::UserProperty + 3;
    static constexpr QChar ObjectCharacter = QChar(0xFFFC);

    explicit ZRTextObject(QTextEdit* edit);
    ~ZRTextObject() override;

    // The controller named by a character format; null when the format carries none.
    static ZRTextObject* fromFormat(const QTextFormat& format);

    virtual QString placeholderName() const = 0;

    QTextEdit* textEdit() const { return m_pTextEdit; }
    void setTextEdit(QTextEdit* edit) { m_pTextEdit = edit; }
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    QSize size() const { return m_size; }
    ZRMedia* media() const { return m_pMedia; }
    void setMedia(ZRMedia* media) { m_pMedia = media; }
    QWidget* widget() const { return m_pWidget; }
    // A previous overlay is deleted later; the object filters the new one's events.
    void setWidget(QWidget* widget);

    // Rewrites the object character at position() with the current name and size,
    // joining the undo step that is open or was last closed.
    void applyFormat();
    // Inserts the object character at the position as one undo step.
    void insertAt(int position);
    // Whether the character at position() is this object's character.
    bool isAtPosition() const;
    // Called by the document interface when the layout draws the character: the
    // overlay moves to the rectangle (document coordinates) and is shown; an object that
    // follows the line width also takes the rectangle's size (widgetResized).
    void place(const QRectF& rect, int positionInDocument);
    // Whether the object is laid out no wider than the document's lines (a sound player,
    // whose controls can do with less room), so that it never reaches beyond a narrow
    // field. The stored size stays as it is.
    virtual bool followsLineWidth() const { return false; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalPlayerEntered();
    void signalPlayerLeft();

public slots:
    virtual void paintEvent(QPaintEvent* event);
    virtual void mousePressEvent(QMouseEvent* event);
    virtual void mouseMoveEvent(QMouseEvent* event);
    virtual void mouseReleaseEvent(QMouseEvent* event);
    virtual void enterEvent(QEvent* event);
    virtual void leaveEvent(QEvent* event);
    virtual void mouseDoubleClickEvent(QMouseEvent* event);
    // Stores the size, resizes the overlay and, while the object's character is at
    // position(), rewrites the character with the new size.
    void setSize(QSize size);

protected:
    // The overlay got that size from place().
    virtual void widgetResized(const QSize& size) { Q_UNUSED(size) }

protected:
    QTextEdit* m_pTextEdit = nullptr;
    int m_position = -1;
    QPointer<QWidget> m_pWidget;
    QSize m_size{0, 0};
    ZRMedia* m_pMedia = nullptr;
};

Q_DECLARE_METATYPE(ZRTextObject*)
