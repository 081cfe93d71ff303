#pragma once

#include "ZRBusinessLogicObject.h"
#include "ZRDeviceEntity.h"

// The right and wrong answer counts of one card on one device. Held by value in
// the card.
class ZRFilecardStatistics : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(qlonglong card_ref READ card_ref WRITE setCard_ref)
    Q_PROPERTY(int rightAnswerCount READ rightAnswerCount WRITE setRightAnswerCount)
    Q_PROPERTY(int wrongAnswerCount READ wrongAnswerCount WRITE setWrongAnswerCount)

public:
    explicit ZRFilecardStatistics(QObject* parent = nullptr);
    ZRFilecardStatistics(int rightCount, int wrongCount, const QDateTime& lastModified,
                         QObject* parent = nullptr);
    // The copy takes the other record's parent, counts, id, change flag, time,
    // card_ref and the device's data.
    ZRFilecardStatistics(const ZRFilecardStatistics& other);
    ZRFilecardStatistics& operator=(const ZRFilecardStatistics& other);

    qlonglong card_ref() const { return m_card_ref; }
    void setCard_ref(qlonglong ref) { m_card_ref = ref; }
    int rightAnswerCount() const { return m_rightAnswerCount; }
    void setRightAnswerCount(int count) { m_rightAnswerCount = count; }
    int wrongAnswerCount() const { return m_wrongAnswerCount; }
    void setWrongAnswerCount(int count) { m_wrongAnswerCount = count; }

    const ZRDeviceEntity& device() const { return m_device; }
    ZRDeviceEntity& device() { return m_device; }
    void setDevice(const ZRDeviceEntity& device) { m_device = device; }
    // Local key of the card and the record's own cloud id.
    int filecardKey() const { return m_filecardKey; }
    void setFilecardKey(int key) { m_filecardKey = key; }
    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }

    void clear() override {}

private:
    qlonglong m_card_ref = 0;
    int m_rightAnswerCount = 0;
    int m_wrongAnswerCount = 0;
    ZRDeviceEntity m_device;
    int m_filecardKey = 0;
    qlonglong m_cloudID = 0;
};
