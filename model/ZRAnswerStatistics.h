#pragma once

#include "ZRBusinessLogicObject.h"
#include "ZRDeviceEntity.h"

#include <QDateTime>
#include <QUuid>

// One answer of the learner to one card: the method and box it was given in,
// right or wrong, on which device, when the card was shown and when answered.
// The base fields are not exchanged.
class ZRAnswerStatistics : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(QString uuID READ uuID WRITE setUuID)
    Q_PROPERTY(qlonglong card_ref READ card_ref WRITE setCard_ref)
    Q_PROPERTY(bool rightAnswer READ rightAnswer WRITE setRightAnswer)
    Q_PROPERTY(int method_ref READ method_ref WRITE setMethod_ref)
    Q_PROPERTY(int currentBox READ currentBox WRITE setCurrentBox)
    Q_PROPERTY(qlonglong startTime READ startTime WRITE setStartTimeMs)
    Q_PROPERTY(qlonglong answerTime READ answerTime WRITE setAnswerTimeMs)

public:
    explicit ZRAnswerStatistics(QObject* parent = nullptr);
    // The copy takes the source's parent and its answer fields; the base fields
    // are those of a new object.
    ZRAnswerStatistics(const ZRAnswerStatistics& other);
    ZRAnswerStatistics& operator=(const ZRAnswerStatistics& other);

    // The uuid without braces (36 characters); writing parses with or without braces.
    QString uuID() const;
    void setUuID(const QString& text);
    QUuid uuid() const { return m_uuid; }
    void setUuid(const QUuid& uuid) { m_uuid = uuid; }
    qlonglong card_ref() const { return m_card_ref; }
    void setCard_ref(qlonglong ref) { m_card_ref = ref; }
    bool rightAnswer() const { return m_rightAnswer; }
    void setRightAnswer(bool right) { m_rightAnswer = right; }
    int method_ref() const { return m_method_ref; }
    void setMethod_ref(int method) { m_method_ref = method; }
    int currentBox() const { return m_currentBox; }
    void setCurrentBox(int box) { m_currentBox = box; }
    qlonglong startTime() const { return m_startTime.toMSecsSinceEpoch(); }
    void setStartTimeMs(qlonglong ms);
    QDateTime startDateTime() const { return m_startTime; }
    void setStartTime(const QDateTime& time) { m_startTime = time; }
    qlonglong answerTime() const { return m_answerTime.toMSecsSinceEpoch(); }
    void setAnswerTimeMs(qlonglong ms);
    QDateTime answerDateTime() const { return m_answerTime; }
    void setAnswerTime(const QDateTime& time) { m_answerTime = time; }

    int filecardKey() const { return m_filecardKey; }
    void setFilecardKey(int key) { m_filecardKey = key; }
    const ZRDeviceEntity& device() const { return m_device; }
    ZRDeviceEntity& device() { return m_device; }
    void setDevice(const ZRDeviceEntity& device) { m_device = device; }
    // The record's own cloud id (0 until uploaded).
    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }

    void clear() override {}

private:
    QUuid m_uuid;
    int m_filecardKey = 0;
    bool m_rightAnswer = false;
    ZRDeviceEntity m_device;
    qlonglong m_card_ref = 0;
    int m_method_ref = 0;
    int m_currentBox = 0;
    QDateTime m_startTime;
    QDateTime m_answerTime;
    qlonglong m_cloudID = 0;
};
