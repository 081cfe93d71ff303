#include "ZRMultipleChoiceWidget.h"

#include "ZREditorTexts.h"
#include "ZRFileCard.h"
#include "ZRMediaContainer.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTextEdit.h"
#include "ZRTextTable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

namespace {
constexpr int StateNone = 0;
constexpr int StateRight = 1;
constexpr int StateWrong = 2;
constexpr int MinimumEditHeight = 34;
constexpr int MaximumEditHeight = 160;
const char* const RowProperty = "zrMultipleChoiceRow";
} // namespace

ZRMultipleChoiceWidget::ZRMultipleChoiceWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("scrollAreaMultipleChoice"));
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pRowsWidget = new QWidget(m_pScrollArea);
    m_pRowsWidget->setObjectName(QStringLiteral("widgetMultipleChoiceRows"));
    m_pRowsLayout = new QVBoxLayout(m_pRowsWidget);
    m_pRowsLayout->setContentsMargins(0, 0, 0, 0);
    m_pRowsLayout->setSpacing(6);
    m_pRowsLayout->addStretch(1);
    m_pScrollArea->setWidget(m_pRowsWidget);
    layout->addWidget(m_pScrollArea, 1);

    m_pAddButton = new QPushButton(this);
    m_pAddButton->setObjectName(QStringLiteral("pushButtonAddAnswer"));
    m_pAddButton->setIcon(QIcon(QStringLiteral(":/editor/icons/addanswer.svg")));
    m_pAddButton->setFlat(true);
    m_pAddButton->hide();
    connect(m_pAddButton, &QPushButton::clicked, this, &ZRMultipleChoiceWidget::addOption);
    layout->addWidget(m_pAddButton, 0, Qt::AlignLeft);

    m_pExplanationArea = new ZRTextEdit(this);
    m_pExplanationArea->setObjectName(QStringLiteral("textEditExplanation"));
    m_pExplanationArea->setReadOnly(true);
    m_pExplanationArea->setMaximumHeight(120);
    m_pExplanationArea->hide();
    layout->addWidget(m_pExplanationArea);

    retranslateUi();
}

ZRMultipleChoiceWidget::~ZRMultipleChoiceWidget() = default;

void ZRMultipleChoiceWidget::retranslateUi()
{
    m_pAddButton->setText(ZRTextTable::text(ZREditorTexts::AddAnswer));
    for (Row& row : m_rows) {
        row.checkBox->setToolTip(ZRTextTable::text(ZREditorTexts::RightAnswer));
        row.explanationButton->setToolTip(ZRTextTable::text(
            m_editMode ? ZREditorTexts::Explanation : ZREditorTexts::ShowExplanation));
        row.removeButton->setToolTip(ZRTextTable::text(ZREditorTexts::RemoveAnswer));
        if (m_editMode) {
            row.answerEdit->replacePlaceHolderText(
                ZRTextTable::text(ZREditorTexts::OptionPlaceholder));
            row.explanationEdit->replacePlaceHolderText(
                ZRTextTable::text(ZREditorTexts::ExplanationPlaceholder));
        }
    }
}

void ZRMultipleChoiceWidget::setEditMode(bool edit)
{
    if (m_editMode == edit) {
        return;
    }
    m_editMode = edit;
    rebuildRows();
}

void ZRMultipleChoiceWidget::setFileCard(ZRFileCard* card)
{
    if (card != nullptr && card->typeValue() != FILECARD_MULTIPLECHOICE) {
        card = nullptr;
    }
    m_pFileCard = card;
    rebuildRows();
}

void ZRMultipleChoiceWidget::clearAnswers()
{
    m_pFileCard = nullptr;
    deleteRows();
    m_pExplanationArea->clear();
    m_pExplanationArea->hide();
    m_pAddButton->hide();
    emit signalTextEditsChanged();
}

void ZRMultipleChoiceWidget::setMediaContainer(ZRMediaContainer* container)
{
    m_pMediaContainer = container;
    for (ZRTextEdit* edit : textEdits()) {
        edit->setMediaContainer(container);
    }
    m_pExplanationArea->setMediaContainer(container);
}

void ZRMultipleChoiceWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (Row& row : m_rows) {
        applyRowLook(row);
    }
    m_pAddButton->setEnabled(!readOnly);
}

void ZRMultipleChoiceWidget::deleteRows()
{
    for (Row& row : m_rows) {
        delete row.widget;
    }
    m_rows.clear();
    m_structureChanged = false;
}

void ZRMultipleChoiceWidget::rebuildRows()
{
    deleteRows();
    m_pExplanationArea->clear();
    m_pExplanationArea->hide();
    if (m_pFileCard != nullptr) {
        for (ZRMultipleChoiceOption* option : m_pFileCard->multipleChoiceOptions()) {
            appendRow(option);
        }
    }
    m_pAddButton->setVisible(m_editMode && m_pFileCard != nullptr);
    m_pAddButton->setEnabled(!m_readOnly);
    refreshRemoveButtons();
    emit signalTextEditsChanged();
}

ZRTextEdit* ZRMultipleChoiceWidget::createRowEdit(QWidget* parent, const QString& objectName)
{
    auto* edit = new ZRTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setTextEditType(ZRTextEdit::Answer);
    edit->setMediaContainer(m_pMediaContainer);
    edit->setFileCard(m_pFileCard);
    // The rows exist only for a card: they never show the selection's hints.
    edit->setFollowsCurrentSelection(false);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edit->setFixedHeight(MinimumEditHeight);
    connect(edit->document(), &QTextDocument::contentsChanged, this,
            [this, edit]() { fitEditHeight(edit); });
    connect(edit, &ZRTextEdit::signalDisableTypeChange, this,
            &ZRMultipleChoiceWidget::signalDisableTypeChange);
    // The editors' context menu offers to add and remove answers.
    connect(edit, &ZRTextEdit::signalMCAdd, this, &ZRMultipleChoiceWidget::slotAddRequested);
    connect(edit, &ZRTextEdit::signalMCRemove, this, &ZRMultipleChoiceWidget::slotRemoveRequested);
    return edit;
}

void ZRMultipleChoiceWidget::appendRow(ZRMultipleChoiceOption* option)
{
    Row row;
    row.option = option;
    row.widget = new QWidget(m_pRowsWidget);
    row.widget->setObjectName(QStringLiteral("widgetMultipleChoiceRow"));
    row.widget->setProperty(RowProperty, true);
    auto* grid = new QGridLayout(row.widget);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    row.marker = new QLabel(row.widget);
    row.marker->setObjectName(QStringLiteral("labelAnswerMarker"));
    row.marker->setFixedWidth(6);
    grid->addWidget(row.marker, 0, 0, 2, 1);

    row.checkBox = new QCheckBox(row.widget);
    row.checkBox->setObjectName(QStringLiteral("checkBoxAnswer"));
    grid->addWidget(row.checkBox, 0, 1, Qt::AlignTop);

    row.answerEdit = createRowEdit(row.widget, QStringLiteral("textBrowserAnswer"));
    grid->addWidget(row.answerEdit, 0, 2);

    row.explanationButton = new QPushButton(row.widget);
    row.explanationButton->setObjectName(QStringLiteral("pushButtonExplanation"));
    row.explanationButton->setIcon(QIcon(QStringLiteral(":/editor/icons/explanation.svg")));
    row.explanationButton->setFlat(true);
    row.explanationButton->setCheckable(true);
    row.explanationButton->setFixedSize(28, 28);
    // An icon button, not one of the program's wide text buttons.
    row.explanationButton->setProperty("overrideGlobalButtonStyle", true);
    grid->addWidget(row.explanationButton, 0, 3, Qt::AlignTop);

    row.removeButton = new QPushButton(row.widget);
    row.removeButton->setObjectName(QStringLiteral("pushButtonRemoveAnswer"));
    row.removeButton->setIcon(QIcon(QStringLiteral(":/editor/icons/removeanswer.svg")));
    row.removeButton->setFlat(true);
    row.removeButton->setFixedSize(28, 28);
    row.removeButton->setProperty("overrideGlobalButtonStyle", true);
    grid->addWidget(row.removeButton, 0, 4, Qt::AlignTop);

    row.explanationEdit = createRowEdit(row.widget, QStringLiteral("textBrowserComment"));
    grid->addWidget(row.explanationEdit, 1, 2, 1, 3);
    grid->setColumnStretch(2, 1);

    // Filling the editors is no edit of the learner's.
    const QSignalBlocker blockCheck(row.checkBox);
    if (option != nullptr) {
        row.answerEdit->setHtml(option->answerHtml());
        if (option->hasExplanation()) {
            row.explanationEdit->setHtml(option->explanationHtml());
        }
        if (m_editMode) {
            row.checkBox->setChecked(option->state());
        }
    }
    if (!m_editMode) {
        showAnswerUnjudged(row.answerEdit);
    }
    row.answerEdit->document()->setModified(false);
    row.explanationEdit->document()->setModified(false);

    connect(row.checkBox, &QCheckBox::toggled, this, &ZRMultipleChoiceWidget::slotCheckBoxToggled);
    connect(row.explanationButton, &QPushButton::clicked, this,
            &ZRMultipleChoiceWidget::slotExplanationButtonClicked);
    connect(row.removeButton, &QPushButton::clicked, this,
            &ZRMultipleChoiceWidget::slotRemoveButtonClicked);

    m_pRowsLayout->insertWidget(m_pRowsLayout->count() - 1, row.widget);
    m_rows.append(row);
    Row& added = m_rows.last();
    applyRowLook(added);
    if (m_editMode) {
        added.answerEdit->setPlaceHolderText(ZRTextTable::text(ZREditorTexts::OptionPlaceholder));
        added.explanationEdit->setPlaceHolderText(
            ZRTextTable::text(ZREditorTexts::ExplanationPlaceholder));
        added.checkBox->setToolTip(ZRTextTable::text(ZREditorTexts::RightAnswer));
        added.explanationButton->setToolTip(ZRTextTable::text(ZREditorTexts::Explanation));
        added.removeButton->setToolTip(ZRTextTable::text(ZREditorTexts::RemoveAnswer));
    } else {
        added.explanationButton->setToolTip(ZRTextTable::text(ZREditorTexts::ShowExplanation));
    }
    fitEditHeight(added.answerEdit);
    fitEditHeight(added.explanationEdit);
}

void ZRMultipleChoiceWidget::applyRowLook(Row& row)
{
    const bool hasExplanation = row.option != nullptr && row.option->hasExplanation();
    row.answerEdit->setReadOnly(!m_editMode || m_readOnly);
    row.explanationEdit->setReadOnly(!m_editMode || m_readOnly);
    row.checkBox->setEnabled(!m_readOnly && row.state == StateNone);
    row.removeButton->setVisible(m_editMode);
    row.removeButton->setEnabled(!m_readOnly);
    if (m_editMode) {
        // The explanation editor shows while the option has one or the learner asks for it.
        row.explanationButton->setEnabled(true);
        row.explanationEdit->setVisible(hasExplanation || row.explanationButton->isChecked());
        if (hasExplanation) {
            const QSignalBlocker block(row.explanationButton);
            row.explanationButton->setChecked(true);
        }
    } else {
        row.explanationEdit->hide();
        row.explanationButton->setCheckable(false);
        row.explanationButton->setEnabled(m_explanationButtonsEnabled && hasExplanation);
    }
    QString colour;
    if (row.state == StateRight) {
        colour = QStringLiteral("#79ae09");
    } else if (row.state == StateWrong) {
        colour = QStringLiteral("#d0342c");
    }
    row.marker->setStyleSheet(colour.isEmpty() ? QString()
                                               : QStringLiteral("background:%1;").arg(colour));
    row.widget->setProperty("answerState", row.state);
}

void ZRMultipleChoiceWidget::fitEditHeight(ZRTextEdit* edit)
{
    if (edit == nullptr) {
        return;
    }
    const int content = qCeil(edit->document()->size().height()) + 2 * edit->frameWidth() + 4;
    edit->setFixedHeight(qBound(MinimumEditHeight, content, MaximumEditHeight));
}

void ZRMultipleChoiceWidget::setAnswerBold(ZRTextEdit* edit, bool bold)
{
    edit->setSelectionBold(bold, QTextCursor::Document);
}

void ZRMultipleChoiceWidget::showAnswerUnjudged(ZRTextEdit* edit)
{
    // Ticking an option in the editor makes its stored text bold, so the weight of the
    // stored texts tells the right options: until the answers are judged every option is
    // shown in the normal weight. Only the view changes; the option keeps its text.
    QTextDocument* document = edit->document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    QTextCharFormat weight;
    weight.setFontWeight(QFont::Normal);
    all.mergeCharFormat(weight);
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

int ZRMultipleChoiceWidget::rowOf(QObject* child) const
{
    for (QObject* object = child; object != nullptr; object = object->parent()) {
        if (object->property(RowProperty).toBool()) {
            for (int i = 0; i < m_rows.size(); ++i) {
                if (m_rows[i].widget == object) {
                    return i;
                }
            }
            return -1;
        }
    }
    return -1;
}

void ZRMultipleChoiceWidget::slotCheckBoxToggled(bool checked)
{
    const int index = rowOf(sender());
    if (index < 0 || !m_editMode) {
        return;
    }
    Row& row = m_rows[index];
    if (row.option != nullptr && row.option->state() != checked) {
        row.option->setState(checked);
        row.option->setChanged(true);
        m_structureChanged = true;
    }
    setAnswerBold(row.answerEdit, checked);
    emit signalDisableTypeChange();
    emit signalOptionsChanged();
}

void ZRMultipleChoiceWidget::slotExplanationButtonClicked(bool checked)
{
    const int index = rowOf(sender());
    if (index < 0) {
        return;
    }
    Row& row = m_rows[index];
    if (m_editMode) {
        row.explanationEdit->setVisible(checked || (row.option && row.option->hasExplanation()));
        if (checked) {
            row.explanationEdit->setFocus();
        }
        return;
    }
    if (row.option == nullptr) {
        return;
    }
    m_pExplanationArea->setMediaContainer(m_pMediaContainer);
    m_pExplanationArea->setFileCard(m_pFileCard);
    m_pExplanationArea->setHtml(row.option->explanationHtml());
    m_pExplanationArea->show();
}

void ZRMultipleChoiceWidget::slotRemoveButtonClicked()
{
    removeOption(rowOf(sender()));
}

void ZRMultipleChoiceWidget::slotAddRequested()
{
    addOption();
}

void ZRMultipleChoiceWidget::slotRemoveRequested()
{
    removeOption(rowOf(sender()));
}

void ZRMultipleChoiceWidget::refreshRemoveButtons()
{
    for (Row& row : m_rows) {
        row.removeButton->setEnabled(!m_readOnly && m_rows.size() > 1);
    }
}

void ZRMultipleChoiceWidget::addOption()
{
    if (!m_editMode || m_pFileCard == nullptr || m_readOnly) {
        return;
    }
    auto* option = new ZRMultipleChoiceOption(m_pFileCard);
    option->setStatusValue(ACTIVE);
    option->setChanged(true);
    m_pFileCard->addMultipleChoiceOption(option);
    appendRow(option);
    m_structureChanged = true;
    refreshRemoveButtons();
    emit signalTextEditsChanged();
    m_rows.last().answerEdit->setFocus();
    emit signalDisableTypeChange();
    emit signalOptionsChanged();
}

void ZRMultipleChoiceWidget::removeOption(int row)
{
    if (!m_editMode || m_pFileCard == nullptr || m_readOnly || row < 0 || row >= m_rows.size() ||
        m_rows.size() <= 1) {
        return;
    }
    Row removed = m_rows.takeAt(row);
    QList<ZRMultipleChoiceOption*>& options = m_pFileCard->multipleChoiceOptions();
    if (removed.option != nullptr) {
        options.removeAll(removed.option.data());
        removed.option->deleteLater();
    }
    removed.widget->hide();
    removed.widget->deleteLater();
    m_structureChanged = true;
    refreshRemoveButtons();
    emit signalTextEditsChanged();
    emit signalDisableTypeChange();
    emit signalOptionsChanged();
}

bool ZRMultipleChoiceWidget::isModified() const
{
    if (m_structureChanged) {
        return true;
    }
    for (const Row& row : m_rows) {
        if (row.answerEdit->document()->isModified() ||
            row.explanationEdit->document()->isModified()) {
            return true;
        }
    }
    return false;
}

bool ZRMultipleChoiceWidget::storeOptions()
{
    if (!m_editMode || m_pFileCard == nullptr) {
        return false;
    }
    bool changed = m_structureChanged;
    for (Row& row : m_rows) {
        if (row.option == nullptr) {
            continue;
        }
        if (row.option->state() != row.checkBox->isChecked()) {
            row.option->setState(row.checkBox->isChecked());
            row.option->setChanged(true);
            changed = true;
        }
        if (row.answerEdit->document()->isModified()) {
            row.option->setAnswerHtml(row.answerEdit->toHtml());
            row.option->setChanged(true);
            row.answerEdit->document()->setModified(false);
            changed = true;
        }
        if (row.explanationEdit->document()->isModified()) {
            const QString plain = row.explanationEdit->toPlainText();
            const bool hasExplanation =
                !plain.trimmed().isEmpty() || plain.contains(QChar::ObjectReplacementCharacter);
            row.option->setHasExplanation(hasExplanation);
            row.option->setExplanationHtml(hasExplanation ? row.explanationEdit->toHtml()
                                                          : QString());
            row.option->setChanged(true);
            row.explanationEdit->document()->setModified(false);
            changed = true;
        }
    }
    m_structureChanged = false;
    return changed;
}

bool ZRMultipleChoiceWidget::evaluateAnswers()
{
    bool allRight = true;
    for (Row& row : m_rows) {
        const bool expected = row.option != nullptr && row.option->state();
        const bool right = row.checkBox->isChecked() == expected;
        row.state = right ? StateRight : StateWrong;
        allRight = allRight && right;
        applyRowLook(row);
        // Judged, the options show as stored: the right ones in bold.
        if (!m_editMode && row.option != nullptr) {
            row.answerEdit->setHtml(row.option->answerHtml());
            row.answerEdit->document()->setModified(false);
            fitEditHeight(row.answerEdit);
        }
    }
    return allRight;
}

void ZRMultipleChoiceWidget::setShowExplanationButtonsEnabled(bool enabled)
{
    m_explanationButtonsEnabled = enabled;
    for (Row& row : m_rows) {
        applyRowLook(row);
    }
}

void ZRMultipleChoiceWidget::rememberCheckedAnswers()
{
    m_rememberedTicks.clear();
    for (const Row& row : m_rows) {
        m_rememberedTicks.append(row.checkBox->isChecked());
    }
}

void ZRMultipleChoiceWidget::restoreCheckedAnswers()
{
    if (m_rememberedTicks.size() != m_rows.size()) {
        return;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        const QSignalBlocker block(m_rows[i].checkBox);
        m_rows[i].checkBox->setChecked(m_rememberedTicks[i]);
    }
}

QCheckBox* ZRMultipleChoiceWidget::checkBoxAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].checkBox : nullptr;
}

ZRTextEdit* ZRMultipleChoiceWidget::answerEditAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].answerEdit : nullptr;
}

ZRTextEdit* ZRMultipleChoiceWidget::explanationEditAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].explanationEdit : nullptr;
}

QPushButton* ZRMultipleChoiceWidget::explanationButtonAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].explanationButton : nullptr;
}

QPushButton* ZRMultipleChoiceWidget::removeButtonAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].removeButton : nullptr;
}

int ZRMultipleChoiceWidget::rowState(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].state : StateNone;
}

QList<ZRTextEdit*> ZRMultipleChoiceWidget::textEdits() const
{
    QList<ZRTextEdit*> edits;
    for (const Row& row : m_rows) {
        edits << row.answerEdit << row.explanationEdit;
    }
    return edits;
}
