#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ZRFileCard;
class ZRMediaContainer;
class ZRMultipleChoiceOption;
class ZRTextEdit;

// The options of a multiple-choice card, one row each, in one of two modes.
//
// Answering (the learning page, the default): each row has a check box to tick, the
// option's answer as read-only text and an explanation button. Until the answers are
// judged every option shows in the same weight (the editor's bold marks the right
// ones); evaluateAnswers marks every row right or wrong, locks the ticks and shows the
// options as stored; an explanation button (once enabled) shows its option's
// explanation in the explanation area below the rows.
//
// Authoring (the card editor, setEditMode(true)): the check box marks the right
// answers (their text turns bold), the answer ("textBrowserAnswer") and its
// explanation ("textBrowserComment") are editable, rows are added and removed.
// storeOptions writes the rows back into the card's options; the card editor stores
// the card afterwards. The option list of the card is changed only by adding and
// removing rows, so storing replaces the card's option rows with exactly these.
//
// The rows refer to the card's options, which the card owns; the widget forgets a
// card that is deleted.
class ZRMultipleChoiceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZRMultipleChoiceWidget(QWidget* parent = nullptr);
    ~ZRMultipleChoiceWidget() override;

    void setEditMode(bool edit);
    bool isEditMode() const { return m_editMode; }
    // A multiple-choice card's options become the rows; any other card (or none)
    // leaves the widget empty.
    void setFileCard(ZRFileCard* card);
    ZRFileCard* fileCard() const { return m_pFileCard; }
    // Drops every row and the card.
    void clearAnswers();
    // Answering: marks each row right (its tick equals the option's state) or wrong,
    // locks the ticks; true when every row is right.
    bool evaluateAnswers();
    void setShowExplanationButtonsEnabled(bool enabled);
    ZRTextEdit* explanationArea() const { return m_pExplanationArea; }
    void rememberCheckedAnswers();
    void restoreCheckedAnswers();
    void setMediaContainer(ZRMediaContainer* container);
    void setReadOnly(bool readOnly);

    // Authoring.
    // Writes the rows' ticks and edited texts into their options and marks changed
    // options; true when anything changed since the rows were made or last stored.
    bool storeOptions();
    bool isModified() const;
    // A new empty option at the end (its answer editor gets the focus).
    void addOption();
    // Removes the option of that row from the card; the last option stays.
    void removeOption(int row);

    int rowCount() const { return m_rows.size(); }
    QCheckBox* checkBoxAt(int row) const;
    ZRTextEdit* answerEditAt(int row) const;
    ZRTextEdit* explanationEditAt(int row) const;
    QPushButton* explanationButtonAt(int row) const;
    QPushButton* removeButtonAt(int row) const;
    QPushButton* addButton() const { return m_pAddButton; }
    // Answering: 0 not evaluated, 1 right, 2 wrong.
    int rowState(int row) const;
    // Every text editor of the rows, for the tool bar.
    QList<ZRTextEdit*> textEdits() const;

    void retranslateUi();

signals:
    // Ticks, added or removed rows: the card editor stores the card.
    void signalOptionsChanged();
    // The rows were made anew: their editors replace the previous ones.
    void signalTextEditsChanged();
    // An edit that locks the card type choice of the card editor.
    void signalDisableTypeChange();

private slots:
    void slotCheckBoxToggled(bool checked);
    void slotExplanationButtonClicked(bool checked);
    void slotRemoveButtonClicked();
    void slotAddRequested();
    void slotRemoveRequested();

private:
    struct Row
    {
        QPointer<ZRMultipleChoiceOption> option;
        QWidget* widget = nullptr;
        QCheckBox* checkBox = nullptr;
        QLabel* marker = nullptr;
        ZRTextEdit* answerEdit = nullptr;
        ZRTextEdit* explanationEdit = nullptr;
        QPushButton* explanationButton = nullptr;
        QPushButton* removeButton = nullptr;
        int state = 0;
    };

    void rebuildRows();
    void appendRow(ZRMultipleChoiceOption* option);
    void deleteRows();
    ZRTextEdit* createRowEdit(QWidget* parent, const QString& objectName);
    void applyRowLook(Row& row);
    void fitEditHeight(ZRTextEdit* edit);
    void setAnswerBold(ZRTextEdit* edit, bool bold);
    // Answering: the option's text without the weight that marks the right options.
    static void showAnswerUnjudged(ZRTextEdit* edit);
    int rowOf(QObject* child) const;
    void refreshRemoveButtons();

    bool m_editMode = false;
    bool m_readOnly = false;
    bool m_explanationButtonsEnabled = false;
    bool m_structureChanged = false;
    QPointer<ZRFileCard> m_pFileCard;
    QPointer<ZRMediaContainer> m_pMediaContainer;
    QList<Row> m_rows;
    QList<bool> m_rememberedTicks;
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pRowsWidget = nullptr;
    QVBoxLayout* m_pRowsLayout = nullptr;
    QPushButton* m_pAddButton = nullptr;
    ZRTextEdit* m_pExplanationArea = nullptr;
};
