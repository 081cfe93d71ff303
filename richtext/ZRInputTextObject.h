#pragma once

#include "ZRClozeLineEdit.h"
#include "ZRTextObject.h"

#include <QMetaObject>
#include <QPointer>

// A typed-answer gap of a cloze text: a text object whose overlay is a cloze line
// edit dressed like the text around its character. Its placeholder name
// "input_<id>_<text>" carries the id and the current text into the card HTML, so
// every change of the text rewrites the object character and asks the editor to
// save (textMustBeSaved).
//
// The gap follows its line edit's text and the editor's format merges only while its
// character is in the document: detach() drops both connections and the QObject
// parent when the character leaves it (the gap then no longer counts among the
// editor's gaps), reattach() makes them again when undo brings the character back.
// Without a parent the gap stays in the editor's object list, which deletes it.
class ZRInputTextObject : public ZRTextObject
{
    Q_OBJECT
public:
    enum InputAnswerState
    {
        AnswerNone = 0,
        AnswerRight = 1,
        AnswerWrong = 2
    };

    ZRInputTextObject(QTextEdit* edit, const QString& id, const QString& text);

    QString placeholderName() const override;
    QString id() const { return m_id; }
    ZRClozeLineEdit* lineEdit() const { return m_pLineEdit; }
    QString text() const;

    void focusLineEdit(ZRClozeLineEdit::PostFocusPosition pos);
    // The CSS declarations of the gap's look: the font and colour of the object
    // character, the drag highlight and the answer state.
    QString styleSheetBody() const;

    void setDragHighlight(bool on);
    bool dragHighlight() const { return m_dragHighlight; }
    void setAnswerState(int state);
    int answerState() const { return m_answerState; }

    // Drops the connections and the parent and deletes the gap later.
    void release();
    void detach();
    void reattach();
    bool isDetached() const { return !m_textConnection; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void applyFormatAndAdjustSize();

private:
    void connectGap();
    void disconnectGap();
    void leaveGap(bool toTheRight);

    QPointer<ZRClozeLineEdit> m_pLineEdit;
    QString m_id;
    bool m_dragHighlight = false;
    int m_answerState = AnswerNone;
    QMetaObject::Connection m_textConnection;
    QMetaObject::Connection m_formatConnection;
};
