#pragma once

#include <QTextEdit>

// A text field that shows a hint while it is empty (the placeholder) and another,
// not editable hint while the current selection (ZRCurrentSelection) lacks the
// category, lesson or card the field would show. Both hints are written into the
// document and marked by the properties PlaceHolderActive and
// PlaceHolderNotEditableActive, which style sheets key their look on; at most one
// is true. The base of the card text editor.
//
// States: content (both false), placeholder, not-editable hint.
// - Content becomes placeholder when the field loses the focus empty, is cleared,
//   or gets an empty text; a focused field never shows the placeholder.
// - Placeholder becomes content when the field gains the focus (unless read-only),
//   on a drop, or when a non-empty text is set.
// - Whenever a switch happens while the selection lacks a category, lesson or card,
//   the not-editable hint (no-category, no-lesson or no-card text) takes the
//   placeholder's place, focused or not.
// A hint is never content: switching a hint off empties the document, toHtml()
// gives an empty document's HTML and shownPlaceHolderText() the hint while a hint
// is shown, and showing or removing a hint leaves the document unmodified.
// setPlainText(""), setHtml() with empty text and clear() empty the field even
// while it has the focus.
// A field that does not follow the selection (setFollowsCurrentSelection(false), such
// as the options page's test text) never shows the not-editable hint.
class ZRPlaceHolderTextEdit : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool PlaceHolderActive READ isPlaceHolderActive WRITE setPlaceHolderActive)
    Q_PROPERTY(bool PlaceHolderNotEditableActive READ isPlaceHolderNotEditableActive WRITE
                   setPlaceHolderNotEditableActive)
public:
    explicit ZRPlaceHolderTextEdit(QWidget* parent = nullptr);

    // Stores the placeholder and shows it when the field is empty.
    void setPlaceHolderText(const QString& text);
    // Stores a new placeholder (after a language change) and shows it in place of
    // the old one; content stays as it is.
    void replacePlaceHolderText(const QString& text);
    QString placeHolderText() const { return m_placeHolderText; }
    void setNoCategoryPlaceHolderText(const QString& text) { m_noCategoryText = text; }
    void setNoLessonPlaceHolderText(const QString& text) { m_noLessonText = text; }
    void setNoFileCardPlaceHolderText(const QString& text) { m_noFileCardText = text; }
    // Whether a missing category, lesson or card shows the not-editable hint (the
    // default); takes effect at the next switch of the hints.
    void setFollowsCurrentSelection(bool follows) { m_followsCurrentSelection = follows; }

    bool isPlaceHolderActive() const { return m_placeHolderActive; }
    bool isPlaceHolderNotEditableActive() const { return m_placeHolderNotEditableActive; }
    // Switch the placeholder, or the not-editable hint, on or off; each hands over
    // to the other when the selection asks for it.
    void setPlaceHolderActive(bool active);
    void setPlaceHolderNotEditableActive(bool active);

    // The hint being shown; empty while the field shows content.
    QString shownPlaceHolderText() const;
    // The field's content as HTML; an empty document's HTML while a hint is shown.
    virtual QString toHtml() const;

public slots:
    void setPlainText(const QString& text);
    void setHtml(const QString& text);
    void clear();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refreshSelectionState();
    QString notEditableText() const;
    bool documentIsEmpty() const;
    // Puts the text into the document as a hint (or removes one with an empty text).
    void showHint(const QString& text);
    // Re-polishes, marks the document unmodified and, after a hint went, tells
    // formatting tool bars the format at the cursor.
    void finishSwitch(bool active);

    QString m_placeHolderText;
    QString m_noCategoryText;
    QString m_noLessonText;
    QString m_noFileCardText;
    bool m_placeHolderActive = false;
    bool m_placeHolderNotEditableActive = false;
    bool m_noCategorySelected = false;
    bool m_noLessonSelected = false;
    bool m_noFileCardSelected = false;
    bool m_followsCurrentSelection = true;
};
