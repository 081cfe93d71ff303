#pragma once

#include <QDateTime>
#include <QMetaType>

// What a learning engine keeps of one card of its session: the card's id, its box and
// last-learned time in the engine's learning method and the method's activation flag.
class ZRFilecardRepresentation
{
public:
    ZRFilecardRepresentation() = default;
    ZRFilecardRepresentation(int fileCardID, int currentBox, int thirdValue,
                             const QDateTime& lastLearned, bool activated);
    ZRFilecardRepresentation(const ZRFilecardRepresentation& other) = default;
    ZRFilecardRepresentation& operator=(const ZRFilecardRepresentation& other) = default;

    int fileCardID() const { return m_fileCardID; }
    void setFileCardID(int id) { m_fileCardID = id; }
    int currentBox() const { return m_currentBox; }
    void setCurrentBox(int box) { m_currentBox = box; }
    // The third column of the loader's row; no engine reads it.
    int thirdValue() const { return m_thirdValue; }
    void setThirdValue(int value) { m_thirdValue = value; }
    const QDateTime& lastLearned() const { return m_lastLearned; }
    void setLastLearned(const QDateTime& lastLearned) { m_lastLearned = lastLearned; }
    bool activated() const { return m_activated; }
    void setActivated(bool activated) { m_activated = activated; }

    bool operator==(const ZRFilecardRepresentation& other) const;

private:
    int m_fileCardID = 0;
    int m_currentBox = 0;
    int m_thirdValue = 0;
    QDateTime m_lastLearned;
    bool m_activated = false;
};

Q_DECLARE_METATYPE(ZRFilecardRepresentation)
