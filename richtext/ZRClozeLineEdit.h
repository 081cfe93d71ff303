#pragma once

#include <QLineEdit>

class QMimeData;

// The one-line editor of a cloze gap, and of the word chips of the drag-and-drop
// cloze: an editable gap by default; in drag-source mode a read-only chip whose text a
// left press drags away; in drop-target mode a read-only gap that takes the text of a
// dropped chip. The drag data is the word's text in UTF-8 under ClozeMimeType.
//
// The line edit sizes itself to its text (or, while empty, to its placeholder text):
// text width + 22 (+ 25 per attached action) by font height + 12.
class ZRClozeLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum PostFocusPosition
    {
        CursorAtStart = 0,
        CursorAtEnd = 1
    };
    Q_ENUM(PostFocusPosition)

    static const char* const ClozeMimeType;

    explicit ZRClozeLineEdit(QWidget* parent = nullptr);

    // Each mode setter clears the other mode.
    void setDragSourceMode();
    void setDropTargetMode();
    bool isDragSource() const { return m_dragSource; }
    bool isDropTarget() const { return m_dropTarget; }

    // The drag data of a cloze word.
    static QMimeData* createClozeMimeData(const QString& word);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void slotResizeToContent();
    // Asks for the focus on the next turn of the event loop; CursorAtStart and
    // CursorAtEnd also place the cursor, any other value only gives the focus.
    void focus(ZRClozeLineEdit::PostFocusPosition pos);

private:
    void setChipLook();

    bool m_dragSource = false;
    bool m_dropTarget = false;
};
