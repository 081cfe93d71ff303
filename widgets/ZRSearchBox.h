#pragma once

#include <QLineEdit>
#include <QTimer>

class QLabel;
class QToolButton;

// The text line of the card search: a magnifier at its left, a clear button at its
// right while it holds text. Every change of the text, typed or set, (re)starts a
// pause of searchDelay() (2 s); when it runs out, or at once on Return, the search
// is asked for by signalSearchForFileCardsWith, at most once per pause or Return.
// Clearing the text is a change too: after the pause it searches for "".
// slotTimedOut() searches at once (the search-scope buttons call it).
class ZRSearchBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZRSearchBox(QWidget* parent = nullptr);

    static constexpr int kSearchDelay = 2000;
    // Tests shorten the pause.
    void setSearchDelay(int milliseconds) { m_timer.setInterval(milliseconds); }
    int searchDelay() const { return m_timer.interval(); }
    bool isSearchPending() const { return m_timer.isActive(); }

    QToolButton* clearButton() const { return m_pClearButton; }
    QLabel* magnifier() const { return m_pMagnifier; }

signals:
    void signalSearchForFileCardsWith(QString searchFor);

public slots:
    void updateCloseButton(const QString& text);
    void slotTimedOut();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QToolButton* m_pClearButton = nullptr;
    QTimer m_timer;
    QLabel* m_pMagnifier = nullptr;
    int m_frameWidth = 0;
};
