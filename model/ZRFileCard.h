#pragma once

#include "ZRBusinessLogicObject.h"
#include "ZREnumMapping.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardStatistics.h"
#include "ZRFilecardUserdata.h"
#include "ZRHandedPlainText.h"
#include "ZRLearningMethod.h"
#include "ZRStoredForm.h"

#include <QDateTime>
#include <QList>
#include <QMap>

class ZRAnswerInputItem;
class ZRDeviceEntity;
class ZRMultipleChoiceOption;

// One flash card: texts, type and display settings, its place in its lesson, its
// multiple-choice options or typed-answer items (Qt children of the card), one
// learning-method record per learning method, one statistics record per device and
// the learner's user data. The texts are held in the editor form and leave and
// enter through the Qt properties in the stored form; the stored form of each text is
// computed once and kept until the text or the card's type changes (ZRStoredForm).
class ZRFileCard : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong cloudID READ cloudID WRITE setCloudID)
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(int orderID READ orderID WRITE setOrderID)
    Q_PROPERTY(bool shared READ shared WRITE setShared)
    Q_PROPERTY(bool shareable READ shareable WRITE setShareable)
    Q_PROPERTY(QString type READ type WRITE setType)
    Q_PROPERTY(QString crib READ crib WRITE setCrib)
    Q_PROPERTY(QString question READ question WRITE setQuestion)
    Q_PROPERTY(QString answer READ answer WRITE setAnswer)
    Q_PROPERTY(qlonglong lesson_ref READ lesson_ref WRITE setLesson_ref)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(qlonglong expirationDate READ expirationDate WRITE setExpirationDate)
    Q_PROPERTY(QString userCardID READ userCardID WRITE setUserCardID)
    Q_PROPERTY(int maxAllowedMCAnswer READ maxAllowedMCAnswer WRITE setMaxAllowedMCAnswer)
    Q_PROPERTY(QString displayType READ displayType WRITE setDisplayTypeName)
    Q_PROPERTY(
        bool pretendPossibleAnswers READ pretendPossibleAnswers WRITE setPretendPossibleAnswers)
    Q_PROPERTY(bool casesensitive READ casesensitive WRITE setCasesensitive)
    Q_PROPERTY(bool vocabCard READ vocabCard WRITE setVocabCard)

public:
    explicit ZRFileCard(QObject* parent = nullptr);
    // The same card, its statistics record made for the device with this hardware ID:
    // for a caller that makes many cards and looks the ID up once.
    ZRFileCard(QObject* parent, const QString& hardwareId);
    ~ZRFileCard() override;

    // This computer's hardware ID as the cards' statistics records take it; empty (and
    // reported in the debug output) when it cannot be read.
    static QString thisHardwareId();

    // Property reads and writes of the texts, converted between the forms.
    QString question() const;
    QString answer() const;
    QString crib() const;
    void setQuestion(const QString& question);
    void setAnswer(const QString& answer);
    void setCrib(const QString& crib);
    // Appends the texts (the options' included) whose stored form is not kept yet, so
    // that a batch computes them before the properties are read (ZRStoredFormBatch).
    void collectStoredForms(QVector<ZRStoredForm::Pending>& pending) const;
    // The editor-form texts as held.
    QString questionHtml() const { return m_question; }
    QString answerHtml() const { return m_answer; }
    QString cribHtml() const { return m_crib; }
    void setQuestionHtml(const QString& html);
    void setAnswerHtml(const QString& html);
    void setCribHtml(const QString& html);
    // The same with the text's plain text, as plainTextOf(html) gives it, from a caller that
    // built the HTML from that plain text (an import): the plain texts below answer it
    // while the text stays this HTML, so the store does not derive it again.
    void setQuestionHtml(const QString& html, const QString& plain);
    void setAnswerHtml(const QString& html, const QString& plain);
    void setCribHtml(const QString& html, const QString& plain);
    // The plain text the store keeps beside a card text: QTextDocumentFragment's plain text
    // of the HTML (an embedded object as U+FFFC, paragraphs and line breaks as line feeds).
    static QString plainTextOf(const QString& html);
    // Removes from the three texts whatever could run in a page (ZRCardHtmlSafety); true
    // when one of them changed. The stores call it before they write the texts.
    bool makeTextsInert();
    QString title() const { return m_title; }
    void setTitleHtml(const QString& title) { m_title = title; }
    // At most 150 characters of plain text, line feeds as blanks; cached.
    QString cachedPlainQuestion();
    QString cachedPlainAnswer();
    QString cachedPlainCrib();
    // The whole plain text, computed on every call (unless handed with the text).
    QString plainQuestion() const;
    QString plainAnswer() const;
    QString plainCrib() const;

    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }
    int orderID() const { return m_orderID; }
    void setOrderID(int orderID) { m_orderID = orderID; }
    bool shared() const { return m_shared; }
    void setShared(bool shared) { m_shared = shared; }
    bool shareable() const { return m_shareable; }
    void setShareable(bool shareable) { m_shareable = shareable; }
    // A vocabulary card reads "TEXT"; an unknown name gives 0.
    QString type() const;
    void setType(const QString& name);
    int typeValue() const { return m_type; }
    void setTypeValue(int type) { m_type = type; }
    qlonglong lesson_ref() const { return m_lesson_ref; }
    void setLesson_ref(qlonglong ref) { m_lesson_ref = ref; }
    qlonglong expirationDate() const { return m_expirationDate.toMSecsSinceEpoch(); }
    void setExpirationDate(qlonglong ms);
    QDateTime expirationDateTime() const { return m_expirationDate; }
    void setExpirationDateTime(const QDateTime& time) { m_expirationDate = time; }
    QString userCardID() const { return m_userCardID; }
    void setUserCardID(const QString& id) { m_userCardID = id; }
    int maxAllowedMCAnswer() const { return m_maxAllowedMCAnswer; }
    void setMaxAllowedMCAnswer(int count) { m_maxAllowedMCAnswer = count; }
    QString displayType() const;
    void setDisplayTypeName(const QString& name);
    int displayTypeValue() const { return m_displayType; }
    void setDisplayType(int type) { m_displayType = type; }
    bool pretendPossibleAnswers() const { return m_pretendPossibleAnswers; }
    void setPretendPossibleAnswers(bool pretend) { m_pretendPossibleAnswers = pretend; }
    bool casesensitive() const { return m_casesensitive; }
    void setCasesensitive(bool caseSensitive) { m_casesensitive = caseSensitive; }
    // True exactly for type 3; false turns a vocabulary card into a text card only.
    bool vocabCard() const { return m_type == FILECARD_VOCABULARY; }
    void setVocabCard(bool vocabulary);

    int lessonKey() const { return m_lessonKey; }
    void setLessonKey(int key) { m_lessonKey = key; }
    QDateTime timestamp() const { return m_timestamp; }
    void setTimestamp(const QDateTime& time) { m_timestamp = time; }

    QList<ZRMultipleChoiceOption*>& multipleChoiceOptions() { return m_options; }
    const QList<ZRMultipleChoiceOption*>& multipleChoiceOptions() const { return m_options; }
    void addMultipleChoiceOption(ZRMultipleChoiceOption* option) { m_options.append(option); }
    ZRMultipleChoiceOption* multipleChoiceOptionAt(int index) const;
    QList<ZRAnswerInputItem*>& answerInputItems() { return m_inputItems; }
    const QList<ZRAnswerInputItem*>& answerInputItems() const { return m_inputItems; }
    void addAnswerInputItem(ZRAnswerInputItem* item) { m_inputItems.append(item); }
    // The first item whose uuid equals the text exactly (case-sensitive).
    ZRAnswerInputItem* answerInputItemByUuid(const QString& uuid) const;

    QList<ZRFilecardLearningMethod>& learningMethods() { return m_learningMethods; }
    const QList<ZRFilecardLearningMethod>& learningMethods() const { return m_learningMethods; }
    bool findLearningMethodRecord(ZRLearningMethod method, ZRFilecardLearningMethod*& record);
    int currentBoxForLearningMethod(ZRLearningMethod method) const;
    void setCurrentBoxForLearningMethod(int box, ZRLearningMethod method);
    void setLearningMethodActivated(bool activated, ZRLearningMethod method);
    bool isLearningMethodActivated(ZRLearningMethod method) const;
    void setLastLearnedNow(ZRLearningMethod method);
    void lastLearned(ZRLearningMethod method, QDateTime& out) const;

    QList<ZRFilecardStatistics>& statistics() { return m_statistics; }
    const QList<ZRFilecardStatistics>& statistics() const { return m_statistics; }
    bool findStatisticsForDevice(const ZRDeviceEntity& device, ZRFilecardStatistics*& record);

    ZRFilecardUserdata& userdata() { return m_userdata; }
    const ZRFilecardUserdata& userdata() const { return m_userdata; }
    void setUserdata(const ZRFilecardUserdata& userdata) { m_userdata = userdata; }

    // After a download: drops the card's formula media and renders the formulas of
    // its texts into new ones (not for vocabulary cards). A card whose row the download
    // has just inserted has no media to drop.
    void processDownloadedTexts(bool rowIsNew = false);
    // Pastes the source card into this new card of the lesson with that key, with
    // its options, items and media, and stores it. False when the card itself cannot
    // be stored (nothing of it is stored then) or when a media file cannot be copied;
    // the card is then deleted from the database again.
    bool copyFrom(ZRFileCard* source, int lessonKey);

    // Empties the option, item, learning-method and statistics lists (the options
    // and items stay Qt children) and clears the user data.
    void clear() override;

private:
    ZRStoredForm::Kind storedKind() const;
    QString editorForm(const QString& text) const;
    QString cachedPlain(int key, const QString& html);
    // The plain text of the held text of the key.
    QString plainOf(int key, const QString& html) const;
    ZRFilecardLearningMethod* recordFor(ZRLearningMethod method);
    const ZRFilecardLearningMethod* recordFor(ZRLearningMethod method) const;
    // Whether any text named the old name.
    bool replaceInTexts(const ZRFileCard* source, const QString& oldName, const QString& newName);
    void removeVideoPlaceholdersEverywhere();

    QString m_title;
    QString m_answer;
    QString m_question;
    QString m_crib;
    ZRStoredForm m_storedQuestion;
    ZRStoredForm m_storedAnswer;
    ZRStoredForm m_storedCrib;
    int m_type = FILECARD_TEXT;
    int m_displayType = 0;
    bool m_pretendPossibleAnswers = false;
    bool m_casesensitive = false;
    int m_lessonKey = 0;
    int m_orderID = 0;
    bool m_shared = false;
    QDateTime m_timestamp;
    QMap<int, QString> m_plainCache;
    // The handed plain texts of question, answer and crib.
    ZRHandedPlainText m_handedPlain[3];
    QList<ZRMultipleChoiceOption*> m_options;
    QList<ZRAnswerInputItem*> m_inputItems;
    qlonglong m_cloudID = 0;
    qlonglong m_lesson_ref = 0;
    bool m_shareable = true;
    QList<ZRFilecardStatistics> m_statistics;
    QList<ZRFilecardLearningMethod> m_learningMethods;
    ZRFilecardUserdata m_userdata;
    QDateTime m_expirationDate;
    QString m_userCardID;
    int m_maxAllowedMCAnswer = 0;
};
