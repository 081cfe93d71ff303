#pragma once

#include "ZRBusinessLogicObject.h"
#include "ZRLearningMethod.h"

#include <QDateTime>

// The state of one card in one learning method: its box (1 to 6), when it was last
// learned and whether it is activated. Held by value in the card.
class ZRFilecardLearningMethod : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(int currentBox READ currentBox WRITE setCurrentBox)
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(qlonglong lastLearned READ lastLearned WRITE setLastLearned)
    Q_PROPERTY(int method_ref READ method_ref WRITE setMethod_ref)
    Q_PROPERTY(qlonglong card_ref READ card_ref WRITE setCard_ref)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(bool activated READ activated WRITE setActivated)

public:
    explicit ZRFilecardLearningMethod(QObject* parent = nullptr);
    ZRFilecardLearningMethod(int box, const QDateTime& lastLearned, ZRLearningMethod method,
                             bool activated, QObject* parent = nullptr);
    // The copy takes the other record's parent and every member, base fields included.
    ZRFilecardLearningMethod(const ZRFilecardLearningMethod& other);
    ZRFilecardLearningMethod& operator=(const ZRFilecardLearningMethod& other);

    int currentBox() const { return m_currentBox; }
    void setCurrentBox(int box) { m_currentBox = box; }
    qlonglong lastLearned() const { return m_lastLearned.toMSecsSinceEpoch(); }
    void setLastLearned(qlonglong ms);
    QDateTime lastLearnedDateTime() const { return m_lastLearned; }
    void setLastLearnedDateTime(const QDateTime& time) { m_lastLearned = time; }
    int method_ref() const { return m_method.id(); }
    void setMethod_ref(int method) { m_method = ZRLearningMethod(method); }
    ZRLearningMethod learningMethod() const { return m_method; }
    void setLearningMethod(ZRLearningMethod method) { m_method = method; }
    qlonglong card_ref() const { return m_card_ref; }
    void setCard_ref(qlonglong ref) { m_card_ref = ref; }
    bool activated() const { return m_activated; }
    void setActivated(bool activated) { m_activated = activated; }

    // Local key of the card.
    int filecardKey() const { return m_filecardKey; }
    void setFilecardKey(int key) { m_filecardKey = key; }
    // The record's own cloud id.
    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }

    void clear() override {}

private:
    int m_currentBox = 1;
    QDateTime m_lastLearned;
    ZRLearningMethod m_method;
    qlonglong m_card_ref = 0;
    bool m_activated = false;
    int m_filecardKey = 0;
    qlonglong m_cloudID = 0;
};
