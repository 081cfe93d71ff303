#pragma once

#include "ZRBusinessLogicObject.h"

#include <QDateTime>
#include <QMap>

// One day's learning in one learning method on one device, optionally for an exam.
class ZRLearningHistory : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(qlonglong timestamp READ timestamp WRITE setTimestamp)
    Q_PROPERTY(int method_ref READ method_ref WRITE setMethod_ref)
    Q_PROPERTY(QString device_ref READ device_ref WRITE setDevice_ref)
    Q_PROPERTY(int durationInSeconds READ durationInSeconds WRITE setDurationInSeconds)
    Q_PROPERTY(int rightAnswerCount READ rightAnswerCount WRITE setRightAnswerCount)
    Q_PROPERTY(int wrongAnswerCount READ wrongAnswerCount WRITE setWrongAnswerCount)
    Q_PROPERTY(int numberOfFilecardAnswered READ numberOfFilecardAnswered WRITE
                   setNumberOfFilecardAnswered)
    Q_PROPERTY(float factorOfSuccess READ factorOfSuccess WRITE setFactorOfSuccess)
    Q_PROPERTY(int cardsInBox1 READ cardsInBox1 WRITE setCardsInBox1)
    Q_PROPERTY(int cardsInBox2 READ cardsInBox2 WRITE setCardsInBox2)
    Q_PROPERTY(int cardsInBox3 READ cardsInBox3 WRITE setCardsInBox3)
    Q_PROPERTY(int cardsInBox4 READ cardsInBox4 WRITE setCardsInBox4)
    Q_PROPERTY(int cardsInBox5 READ cardsInBox5 WRITE setCardsInBox5)
    Q_PROPERTY(int cardsInBox6 READ cardsInBox6 WRITE setCardsInBox6)
    // Mirrors the count of box 6: the exchanged rows carry that count under this name.
    Q_PROPERTY(int learner_ref READ cardsInBox6 WRITE setCardsInBox6)
    Q_PROPERTY(qlonglong exam_ref READ exam_ref WRITE setExam_ref)
    Q_PROPERTY(qlonglong durationInMs READ durationInMs WRITE setDurationInMs)

public:
    explicit ZRLearningHistory(QObject* parent = nullptr);
    // Takes the other's parent and values.
    ZRLearningHistory(const ZRLearningHistory& other);
    ZRLearningHistory& operator=(const ZRLearningHistory& other);

    qlonglong timestamp() const { return m_timestamp.toMSecsSinceEpoch(); }
    void setTimestamp(qlonglong ms);
    QDateTime timestampDateTime() const { return m_timestamp; }
    void setTimestampDateTime(const QDateTime& time) { m_timestamp = time; }
    int method_ref() const { return m_method_ref; }
    void setMethod_ref(int method) { m_method_ref = method; }
    QString device_ref() const { return m_device_ref; }
    void setDevice_ref(const QString& hardwareId) { m_device_ref = hardwareId; }
    int durationInSeconds() const { return m_durationInSeconds; }
    void setDurationInSeconds(int seconds) { m_durationInSeconds = seconds; }
    int rightAnswerCount() const { return m_rightAnswerCount; }
    void setRightAnswerCount(int count) { m_rightAnswerCount = count; }
    int wrongAnswerCount() const { return m_wrongAnswerCount; }
    void setWrongAnswerCount(int count) { m_wrongAnswerCount = count; }
    int numberOfFilecardAnswered() const { return m_numberOfFilecardAnswered; }
    void setNumberOfFilecardAnswered(int count) { m_numberOfFilecardAnswered = count; }
    float factorOfSuccess() const { return m_factorOfSuccess; }
    void setFactorOfSuccess(float factor) { m_factorOfSuccess = factor; }
    // The count of a box 1 to 6 (0 without an entry); other boxes are ignored.
    int cardsInBox(int box) const { return m_cardsInBox.value(box, 0); }
    void setCardsInBox(int box, int count);
    int cardsInBox1() const { return cardsInBox(1); }
    void setCardsInBox1(int count) { setCardsInBox(1, count); }
    int cardsInBox2() const { return cardsInBox(2); }
    void setCardsInBox2(int count) { setCardsInBox(2, count); }
    int cardsInBox3() const { return cardsInBox(3); }
    void setCardsInBox3(int count) { setCardsInBox(3, count); }
    int cardsInBox4() const { return cardsInBox(4); }
    void setCardsInBox4(int count) { setCardsInBox(4, count); }
    int cardsInBox5() const { return cardsInBox(5); }
    void setCardsInBox5(int count) { setCardsInBox(5, count); }
    int cardsInBox6() const { return cardsInBox(6); }
    void setCardsInBox6(int count) { setCardsInBox(6, count); }
    qlonglong exam_ref() const { return m_exam_ref; }
    void setExam_ref(qlonglong exam) { m_exam_ref = exam; }
    qlonglong durationInMs() const { return m_durationInMs; }
    void setDurationInMs(qlonglong ms) { m_durationInMs = ms; }
    // The record's own cloud id.
    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }

    // Counts, duration, exam and method to 0, the time stamp to the local epoch,
    // no device, every box count 0.
    void clear() override;

private:
    QDateTime m_timestamp;
    int m_method_ref = 0;
    QString m_device_ref;
    int m_durationInSeconds = 0;
    int m_rightAnswerCount = 0;
    int m_wrongAnswerCount = 0;
    int m_numberOfFilecardAnswered = 0;
    float m_factorOfSuccess = 0.0f;
    QMap<int, int> m_cardsInBox;
    qlonglong m_exam_ref = 0;
    qlonglong m_durationInMs = 0;
    qlonglong m_cloudID = 0;
};
