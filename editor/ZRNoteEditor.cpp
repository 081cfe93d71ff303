#include "ZRNoteEditor.h"

#include "ZRCardCommands.h"
#include "ZREditorTexts.h"
#include "ZRFileCard.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRInputDialog.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ZRNoteEditor::ZRNoteEditor(QWidget* parent)
    : ZRDialog(parent, Qt::black, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("ZRNoteEditor"));
    auto* layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);

    auto* header = new QHBoxLayout;
    m_pTitle = new QLabel(centralWidget());
    m_pTitle->setObjectName(QStringLiteral("labelNoteTitle"));
    QFont titleFont = m_pTitle->font();
    titleFont.setBold(true);
    m_pTitle->setFont(titleFont);
    header->addWidget(m_pTitle, 1);
    m_pCloseButton = new QPushButton(centralWidget());
    m_pCloseButton->setObjectName(QStringLiteral("pushButtonCloseNote"));
    m_pCloseButton->setFlat(true);
    m_pCloseButton->setIcon(
        QIcon(QStringLiteral(":/images/recources/img/assets/dialog/close.png")));
    m_pCloseButton->setFixedSize(24, 24);
    header->addWidget(m_pCloseButton);
    layout->addLayout(header);

    m_pTextEdit = new QPlainTextEdit(centralWidget());
    m_pTextEdit->setObjectName(QStringLiteral("plainTextEditNote"));
    m_pTextEdit->setMinimumSize(360, 180);
    layout->addWidget(m_pTextEdit, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pSaveButton = new QPushButton(centralWidget());
    m_pSaveButton->setObjectName(QStringLiteral("pushButtonSaveNote"));
    m_pSaveButton->setDefault(true);
    buttons->addWidget(m_pSaveButton);
    layout->addLayout(buttons);

    connect(m_pSaveButton, &QPushButton::clicked, this, &ZRNoteEditor::finish);
    connect(m_pCloseButton, &QPushButton::clicked, this, &ZRNoteEditor::finish);
    retranslateUi();
}

ZRNoteEditor::~ZRNoteEditor() = default;

void ZRNoteEditor::retranslateUi()
{
    m_pTitle->setText(ZRTextTable::text(ZREditorTexts::Note));
    m_pTextEdit->setPlaceholderText(ZRTextTable::text(ZREditorTexts::NotePlaceholder));
    m_pSaveButton->setText(ZRTextTable::text(ZREditorTexts::Save));
}

bool ZRNoteEditor::setFileCard(ZRFileCard* card)
{
    resetNote();
    if (card == nullptr) {
        return false;
    }
    ZRFilecardUserdata& userdata = card->userdata();
    ZRFilecardUserdataNote* note = nullptr;
    for (ZRFilecardUserdataNote* candidate : userdata.notes()) {
        if (candidate->statusValue() != REMOVED) {
            note = candidate;
            break;
        }
    }
    // A failure is logged by the command; the caller shows no editor then.
    if (note == nullptr && !ZRCardCommands::addNote(*card, note).isDone()) {
        return false;
    }
    m_pFileCard = card;
    m_pNote = note;
    m_pTextEdit->setPlainText(note->text());
    m_pTextEdit->document()->setModified(false);
    return true;
}

void ZRNoteEditor::show()
{
    ZRDialog::show();
    raise();
    activateWindow();
    m_pTextEdit->setFocus();
}

bool ZRNoteEditor::saveNote()
{
    if (m_pNote == nullptr) {
        return false;
    }
    const QString text = m_pTextEdit->toPlainText();
    if (text == m_pNote->text()) {
        return true;
    }
    // On a failure the note keeps its text and the caller shows the message.
    if (!ZRCardCommands::storeNoteText(*m_pNote, text).isDone()) {
        return false;
    }
    m_pTextEdit->document()->setModified(false);
    return true;
}

void ZRNoteEditor::resetNote()
{
    m_pFileCard = nullptr;
    m_pNote = nullptr;
    m_pTextEdit->clear();
}

void ZRNoteEditor::finish()
{
    if (m_finishing) {
        return;
    }
    m_finishing = true;
    if (m_pNote != nullptr && !saveNote()) {
        // The window stays open with the text, so nothing typed is lost.
        ZRInputDialog::showError(this, ZRTextTable::text(ZREditorTexts::ErrorTitle),
                                 ZRTextTable::text(ZREditorTexts::NoteNotSaved),
                                 ZRTextTable::text(ZREditorTexts::ButtonOk));
        m_finishing = false;
        return;
    }
    hide();
    emit signalNoticeEditorFinished(m_pNote.data());
    m_finishing = false;
}

void ZRNoteEditor::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        finish();
        if (isVisible()) {
            event->ignore();
            return;
        }
    }
    ZRDialog::closeEvent(event);
}

void ZRNoteEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish();
        return;
    }
    ZRDialog::keyPressEvent(event);
}
