#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;

// A small table of the characters a learner of languages lacks on the keyboard: letters
// with accents (Latin-1), further Latin letters (Latin Extended), Greek letters, the
// phonetic alphabet (IPA) and common symbols, and, first, the characters the learner
// inserted last.
//
// Contract:
// - A click on a character emits signalCharacterChosen() with it and puts it at the front
//   of the recently used ones (at most kRecentCount, each once).
// - The recently used characters are kept per learner: in the plain registry store
//   under the signed-in learner's profile group (RecentCharacters), read each time the
//   table is shown. Without a signed-in learner they are kept for the run only.
// - The table opens on the recently used characters, or on the letters with accents
//   while there are none yet.
// - It is a tool window that takes no focus: the text area the learner writes in keeps
//   its focus and cursor, and insertInto() puts the character at that cursor.
// GUI thread only.
class ZRCharacterTable : public QWidget
{
    Q_OBJECT
public:
    enum Group
    {
        RecentlyUsed = 0,
        AccentedLetters,
        MoreLatinLetters,
        GreekLetters,
        PhoneticAlphabet,
        Symbols,
        GroupCount
    };
    static constexpr int kRecentCount = 24;
    static constexpr int kColumns = 10;

    explicit ZRCharacterTable(QWidget* parent = nullptr);
    ~ZRCharacterTable() override;

    // The characters of a fixed group (not RecentlyUsed), in table order.
    static QStringList characters(Group group);
    // The learner's recently used characters, the last one first.
    QStringList recentCharacters() const { return m_recent; }

    int currentGroup() const;
    void showGroup(int group);
    // Shows the table below the widget (re-reading the learner's recent characters);
    // hides it when it is shown already.
    void toggleBelow(QWidget* anchor);
    void retranslateUi();

    QComboBox* groupBox() const { return m_pGroupBox; }
    QTableWidget* table() const { return m_pTable; }
    QLabel* emptyHint() const { return m_pEmptyHint; }

    // Puts the character at the cursor of an editable text edit or line edit (replacing
    // a selection, as typing does) and answers true; false for another widget, a
    // read-only one, one showing a hint that cannot be edited, or none.
    static bool insertInto(QWidget* target, const QString& character);

signals:
    void signalCharacterChosen(const QString& character);

private:
    void fillTable();
    void choose(const QString& character);
    void loadRecent();
    void storeRecent() const;
    // The registry key of the signed-in learner's recent characters; empty without one.
    static QString recentKey();

    QComboBox* m_pGroupBox = nullptr;
    QTableWidget* m_pTable = nullptr;
    QLabel* m_pEmptyHint = nullptr;
    QStringList m_recent;
};
