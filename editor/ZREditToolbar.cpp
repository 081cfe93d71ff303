#include "ZREditToolbar.h"

#include "ZRCharacterTable.h"
#include "ZRComboBoxFontSize.h"
#include "ZREditorTexts.h"
#include "ZRFontService.h"
#include "ZRTextEdit.h"
#include "ZRTextTable.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextList>

// The icons live in the library's own resources, which a static library must
// register itself.
static void initEditorResources()
{
    Q_INIT_RESOURCE(editor);
}

namespace {
constexpr int BoldWeight = 75;
} // namespace

ZREditToolbar::ZREditToolbar(const QList<ZRTextEdit*>& textEdits, QWidget* parent)
    : QToolBar(parent)
{
    initEditorResources();
    setObjectName(QStringLiteral("editToolbar"));
    setIconSize(QSize(20, 20));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);

    m_pPrevious = addButton(QStringLiteral("previous"), QStringLiteral("actionPreviousCard"));
    m_pNext = addButton(QStringLiteral("next"), QStringLiteral("actionNextCard"));
    addSeparator();
    m_pUndo = addButton(QStringLiteral("undo"), QStringLiteral("actionUndo"));
    m_pRedo = addButton(QStringLiteral("redo"), QStringLiteral("actionRedo"));
    addSeparator();
    m_pBold = addButton(QStringLiteral("bold"), QStringLiteral("actionBold"), true);
    m_pItalic = addButton(QStringLiteral("italic"), QStringLiteral("actionItalic"), true);
    m_pUnderline = addButton(QStringLiteral("underline"), QStringLiteral("actionUnderline"), true);
    m_pColour = addButton(QStringLiteral("color"), QStringLiteral("actionTextColour"));

    m_pFontFamily = new QComboBox(this);
    m_pFontFamily->setObjectName(QStringLiteral("comboBoxFontFamily"));
    m_pFontFamily->addItems(QFontDatabase().families());
    m_pFontFamily->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pFontFamily->setMinimumContentsLength(12);
    addWidget(m_pFontFamily);
    m_pFontSize = new ZRComboBoxFontSize(this);
    m_pFontSize->setObjectName(QStringLiteral("comboBoxFontSize"));
    addWidget(m_pFontSize);
    addSeparator();

    m_pOrderedList = addButton(QStringLiteral("orderedlist"), QStringLiteral("actionOrderedList"));
    m_pUnorderedList =
        addButton(QStringLiteral("unorderedlist"), QStringLiteral("actionUnorderedList"));
    m_pIndentLeft = addButton(QStringLiteral("indentleft"), QStringLiteral("actionIndentLeft"));
    m_pIndentRight = addButton(QStringLiteral("indentright"), QStringLiteral("actionIndentRight"));
    m_pLink = addButton(QStringLiteral("link"), QStringLiteral("actionLink"), true);
    addSeparator();
    m_pCloze = addButton(QStringLiteral("gap"), QStringLiteral("actionInsertGap"));
    m_pVocabulary = addButton(QStringLiteral("vocab"), QStringLiteral("actionMarkWord"));
    m_pPicture = addButton(QStringLiteral("picture"), QStringLiteral("actionInsertPicture"));
    m_pFormula = addButton(QStringLiteral("formula"), QStringLiteral("actionInsertFormula"));
    m_pSound = addButton(QStringLiteral("sound"), QStringLiteral("actionInsertSound"));
    m_pVideo = addButton(QStringLiteral("video"), QStringLiteral("actionInsertVideo"));
    m_pCharacterTable =
        addButton(QStringLiteral("charactertable"), QStringLiteral("actionCharacterTable"));

    connect(m_pPrevious, &QAction::triggered, this, &ZREditToolbar::signalPageBWD);
    connect(m_pNext, &QAction::triggered, this, &ZREditToolbar::signalPageFWD);
    connect(m_pUndo, &QAction::triggered, this, &ZREditToolbar::slotUndo);
    connect(m_pRedo, &QAction::triggered, this, &ZREditToolbar::slotRedo);
    connect(m_pBold, &QAction::triggered, this, &ZREditToolbar::slotBold);
    connect(m_pItalic, &QAction::triggered, this, &ZREditToolbar::slotItalic);
    connect(m_pUnderline, &QAction::triggered, this, &ZREditToolbar::slotUnderline);
    connect(m_pColour, &QAction::triggered, this, &ZREditToolbar::slotChangeColor);
    connect(m_pFontFamily, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { slotChangeFontFamily(m_pFontFamily->itemText(index)); });
    connect(m_pFontSize, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { slotChangeFontSize(m_pFontSize->itemText(index)); });
    connect(m_pOrderedList, &QAction::triggered, this, &ZREditToolbar::slotInsertOrderedList);
    connect(m_pUnorderedList, &QAction::triggered, this, &ZREditToolbar::slotInsertUnorderedList);
    connect(m_pIndentLeft, &QAction::triggered, this, &ZREditToolbar::slotIndentLeft);
    connect(m_pIndentRight, &QAction::triggered, this, &ZREditToolbar::slotIndentRight);
    connect(m_pLink, &QAction::triggered, this, &ZREditToolbar::slotInsertLink);
    connect(m_pCloze, &QAction::triggered, this, &ZREditToolbar::slotInsertCloze);
    connect(m_pVocabulary, &QAction::triggered, this, &ZREditToolbar::slotSetVocab);
    connect(m_pPicture, &QAction::triggered, this, &ZREditToolbar::signalImportImage);
    connect(m_pFormula, &QAction::triggered, this, &ZREditToolbar::signalInsertFormula);
    connect(m_pSound, &QAction::triggered, this, &ZREditToolbar::signalImportAudio);
    connect(m_pVideo, &QAction::triggered, this, &ZREditToolbar::signalImportVideo);
    connect(m_pCharacterTable, &QAction::triggered, this, &ZREditToolbar::slotToggleCharacterTable);

    setTextEdits(textEdits);
    retranslateUi();
}

ZREditToolbar::~ZREditToolbar() = default;

QAction* ZREditToolbar::addButton(const QString& icon, const QString& objectName, bool checkable)
{
    QAction* action =
        addAction(QIcon(QStringLiteral(":/editor/icons/%1.svg").arg(icon)), QString());
    action->setObjectName(objectName);
    action->setCheckable(checkable);
    return action;
}

void ZREditToolbar::retranslateUi()
{
    const QList<QPair<QAction*, int>> tips = {{m_pPrevious, ZREditorTexts::PreviousCard},
                                              {m_pNext, ZREditorTexts::NextCard},
                                              {m_pUndo, ZREditorTexts::Undo},
                                              {m_pRedo, ZREditorTexts::Redo},
                                              {m_pBold, ZREditorTexts::Bold},
                                              {m_pItalic, ZREditorTexts::Italic},
                                              {m_pUnderline, ZREditorTexts::Underline},
                                              {m_pColour, ZREditorTexts::TextColour},
                                              {m_pOrderedList, ZREditorTexts::NumberedList},
                                              {m_pUnorderedList, ZREditorTexts::BulletedList},
                                              {m_pIndentLeft, ZREditorTexts::DecreaseIndent},
                                              {m_pIndentRight, ZREditorTexts::IncreaseIndent},
                                              {m_pLink, ZREditorTexts::Link},
                                              {m_pCloze, ZREditorTexts::InsertGap},
                                              {m_pVocabulary, ZREditorTexts::MarkWord},
                                              {m_pPicture, ZREditorTexts::InsertPicture},
                                              {m_pFormula, ZREditorTexts::InsertFormula},
                                              {m_pSound, ZREditorTexts::InsertSound},
                                              {m_pVideo, ZREditorTexts::InsertVideo},
                                              {m_pCharacterTable, ZREditorTexts::InsertCharacter}};
    for (const auto& tip : tips) {
        const QString text = ZRTextTable::text(tip.second);
        tip.first->setText(text);
        tip.first->setToolTip(text);
    }
    m_pFontFamily->setToolTip(ZRTextTable::text(ZREditorTexts::Font));
    m_pFontSize->setToolTip(ZRTextTable::text(ZREditorTexts::FontSize));
    if (m_pCharacters != nullptr) {
        m_pCharacters->retranslateUi();
    }
}

void ZREditToolbar::slotToggleCharacterTable()
{
    if (m_pCharacters == nullptr) {
        m_pCharacters = new ZRCharacterTable(this);
        connect(m_pCharacters, &ZRCharacterTable::signalCharacterChosen, this,
                &ZREditToolbar::slotInsertCharacter);
    }
    m_pCharacters->toggleBelow(widgetForAction(m_pCharacterTable));
}

void ZREditToolbar::slotInsertCharacter(const QString& character)
{
    ZRTextEdit* edit = m_pCurrentEdit;
    if (edit == nullptr) {
        return;
    }
    // The picture and sound fields of a vocabulary card take media, not text.
    const int type = edit->getTextEditType();
    if (type >= ZRTextEdit::QuestionPicture && type <= ZRTextEdit::AnswerSound) {
        return;
    }
    ZRCharacterTable::insertInto(edit, character);
}

void ZREditToolbar::hideEvent(QHideEvent* event)
{
    if (m_pCharacters != nullptr) {
        m_pCharacters->hide();
    }
    QToolBar::hideEvent(event);
}

void ZREditToolbar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_pCharacters != nullptr) {
        m_pCharacters->hide();
    }
    QToolBar::changeEvent(event);
}

void ZREditToolbar::setTextEdits(const QList<ZRTextEdit*>& textEdits)
{
    for (const QPointer<ZRTextEdit>& edit : m_textEdits) {
        if (edit != nullptr && !textEdits.contains(edit.data())) {
            edit->removeEventFilter(this);
            disconnect(edit, nullptr, this, nullptr);
            disconnect(edit->document(), nullptr, this, nullptr);
        }
    }
    QList<QPointer<ZRTextEdit>> kept;
    for (ZRTextEdit* edit : textEdits) {
        if (edit == nullptr) {
            continue;
        }
        bool known = false;
        for (const QPointer<ZRTextEdit>& old : m_textEdits) {
            known = known || old == edit;
        }
        if (!known) {
            watch(edit);
        }
        kept.append(edit);
    }
    m_textEdits = kept;
    if (m_pCurrentEdit == nullptr || !textEdits.contains(m_pCurrentEdit.data())) {
        setCurrentTextEdit(textEdits.isEmpty() ? nullptr : textEdits.first());
    }
}

QList<ZRTextEdit*> ZREditToolbar::textEdits() const
{
    QList<ZRTextEdit*> edits;
    for (const QPointer<ZRTextEdit>& edit : m_textEdits) {
        if (edit != nullptr) {
            edits.append(edit.data());
        }
    }
    return edits;
}

void ZREditToolbar::watch(ZRTextEdit* edit)
{
    edit->installEventFilter(this);
    connect(edit, &QTextEdit::currentCharFormatChanged, this,
            [this, edit](const QTextCharFormat& f) {
                if (edit == m_pCurrentEdit) {
                    showFormat(f);
                }
            });
    connect(edit, &QTextEdit::undoAvailable, this, [this, edit]() {
        if (edit == m_pCurrentEdit) {
            refreshUndoRedo();
        }
    });
    connect(edit, &QTextEdit::redoAvailable, this, [this, edit]() {
        if (edit == m_pCurrentEdit) {
            refreshUndoRedo();
        }
    });
}

bool ZREditToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<ZRTextEdit*>(watched)) {
            setCurrentTextEdit(edit);
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void ZREditToolbar::setCurrentTextEdit(ZRTextEdit* edit)
{
    if (edit == m_pCurrentEdit) {
        return;
    }
    m_pCurrentEdit = edit;
    if (edit != nullptr) {
        showFormat(edit->currentCharFormat());
    }
    refreshUndoRedo();
    emit signalCurrentTextEditChanged(edit);
}

void ZREditToolbar::showFormat(const QTextCharFormat& format)
{
    m_showingFormat = true;
    m_pBold->setChecked(format.fontWeight() >= BoldWeight);
    m_pItalic->setChecked(format.fontItalic());
    m_pUnderline->setChecked(format.fontUnderline());
    m_pLink->setChecked(format.isAnchor());
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? format.fontFamily() : families.first();
    if (!family.isEmpty()) {
        selectFamily(family);
    }
    if (format.fontPointSize() > 0) {
        m_pFontSize->setCurrentFontSize(float(format.fontPointSize()));
    }
    m_showingFormat = false;
}

void ZREditToolbar::selectFamily(const QString& family)
{
    const int index = m_pFontFamily->findText(family, Qt::MatchFixedString);
    if (index >= 0) {
        const QSignalBlocker block(m_pFontFamily);
        m_pFontFamily->setCurrentIndex(index);
    }
}

void ZREditToolbar::setFontControls(const QFont& font)
{
    selectFamily(font.family());
    const QSignalBlocker block(m_pFontSize);
    m_pFontSize->setCurrentFontSize(float(font.pointSizeF()));
}

void ZREditToolbar::refreshUndoRedo()
{
    QTextDocument* document = m_pCurrentEdit ? m_pCurrentEdit->document() : nullptr;
    const bool editable = m_pCurrentEdit != nullptr && !m_pCurrentEdit->isReadOnly();
    m_pUndo->setEnabled(editable && document->isUndoAvailable());
    m_pRedo->setEnabled(editable && document->isRedoAvailable());
}

void ZREditToolbar::setPageForwardEnabled(bool enabled)
{
    m_pNext->setEnabled(enabled);
}

void ZREditToolbar::setPageBackwardEnabled(bool enabled)
{
    m_pPrevious->setEnabled(enabled);
}

void ZREditToolbar::setClozeActionsVisible(bool visible)
{
    m_pCloze->setVisible(visible);
}

void ZREditToolbar::setVocabularyActionsVisible(bool visible)
{
    m_pVocabulary->setVisible(visible);
}

void ZREditToolbar::refreshLessonFonts(int lessonId)
{
    for (const QString& family : qAsConst(m_lessonFamilies)) {
        const int index = m_pFontFamily->findText(family, Qt::MatchExactly);
        if (index >= 0) {
            m_pFontFamily->removeItem(index);
        }
    }
    m_lessonFamilies.clear();
    for (const QString& family : ZRFontService::instance()->familiesOfLesson(lessonId)) {
        if (m_pFontFamily->findText(family, Qt::MatchExactly) < 0) {
            m_pFontFamily->addItem(family);
            m_lessonFamilies.append(family);
        }
    }
}

void ZREditToolbar::slotBold()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->setSelectionBold(m_pBold->isChecked(), QTextCursor::WordUnderCursor);
    }
}

void ZREditToolbar::slotItalic()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->setSelectionItalic(m_pItalic->isChecked());
    }
}

void ZREditToolbar::slotUnderline()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->setSelectionUnderline(m_pUnderline->isChecked());
    }
}

void ZREditToolbar::slotChangeColor()
{
    if (m_pCurrentEdit) {
        const QColor colour = QColorDialog::getColor(m_pCurrentEdit->textColor(), this);
        m_pCurrentEdit->setSelectionColor(colour);
    }
}

void ZREditToolbar::slotChangeFontFamily(const QString& family)
{
    if (m_pCurrentEdit && !m_showingFormat) {
        m_pCurrentEdit->setSelectionFontFamily(family);
    }
}

void ZREditToolbar::slotChangeFontSize(const QString& size)
{
    if (m_pCurrentEdit && !m_showingFormat) {
        m_pCurrentEdit->setSelectionFontSize(size);
    }
}

void ZREditToolbar::slotInsertOrderedList()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->toggleList(QTextListFormat::ListDecimal);
    }
}

void ZREditToolbar::slotInsertUnorderedList()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->toggleList(QTextListFormat::ListDisc);
    }
}

void ZREditToolbar::slotIndentLeft()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->indentLeft();
    }
}

void ZREditToolbar::slotIndentRight()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->indentRight();
    }
}

void ZREditToolbar::slotInsertLink()
{
    if (m_pCurrentEdit == nullptr) {
        return;
    }
    if (m_pLink->isChecked()) {
        m_pCurrentEdit->insertLink();
    } else {
        m_pCurrentEdit->removeLink();
    }
    showFormat(m_pCurrentEdit->currentCharFormat());
}

void ZREditToolbar::slotInsertCloze()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->insertClozeGap();
    }
}

void ZREditToolbar::slotSetVocab()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->formatVocabulary();
    }
}

void ZREditToolbar::slotUndo()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->undo();
        refreshUndoRedo();
    }
}

void ZREditToolbar::slotRedo()
{
    if (m_pCurrentEdit) {
        m_pCurrentEdit->redo();
        refreshUndoRedo();
    }
}
