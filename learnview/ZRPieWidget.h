#pragma once

#include <QWidget>

// The small pie of the learning page's progress strip: how much of the session's
// cards the learner has answered. A green sector for the answered share starts at
// twelve o'clock and grows clockwise; the rest is dark. The page sets the whole with
// setNumberOfFileCards() when a long-time or sequence session starts (and at each
// repeat round); every click of an answer button counts one card through
// slotFileCardLearned(). The answered count never grows past the whole. Both
// operations repaint at once. GUI thread only.
class ZRPieWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZRPieWidget(QWidget* parent = nullptr);
    ~ZRPieWidget() override;

    // The session's number of cards; the answered count goes back to 0.
    void setNumberOfFileCards(int numberOfFileCards);

    float numberOfFileCards() const { return m_numberOfFileCards; }
    float learnedFileCards() const { return m_learnedFileCards; }

    // The two sectors of the current counts, in sixteenths of a degree: start and span
    // of the answered part, then of the remaining part. Empty when the painting draws a
    // whole disc or nothing.
    struct Sectors
    {
        int answeredStart = 0;
        int answeredSpan = 0;
        int remainingStart = 0;
        int remainingSpan = 0;
    };
    enum class Shape
    {
        DarkDisc,
        GreenDisc,
        TwoSectors,
        Nothing
    };
    Shape shape(Sectors* sectors = nullptr) const;

public slots:
    void slotFileCardLearned();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_numberOfFileCards = 0;
    float m_learnedFileCards = 0;
};
