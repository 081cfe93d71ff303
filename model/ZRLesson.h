#pragma once

#include "ZRBusinessLogicObject.h"
#include "ZRBusinessLogicObjectList.h"

#include <QDateTime>

class ZRFileCard;

// A lesson: holds cards and sub-lessons to any depth. A media lesson stands for one
// media file (a video, an e-book or an attachment).
class ZRLesson : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(qlonglong cloudID READ cloudID WRITE setCloudID)
    Q_PROPERTY(qlonglong learnGroup READ learnGroup WRITE setLearnGroup)
    Q_PROPERTY(qlonglong learnGroupExam READ learnGroupExam WRITE setLearnGroupExam)
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(int orderID READ orderID WRITE setOrderID)
    Q_PROPERTY(qlonglong category_ref READ category_ref WRITE setCategory_ref)
    Q_PROPERTY(qlonglong parent_ref READ parent_ref WRITE setParent_ref)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(bool mediaType READ mediaType WRITE setMediaType)
    Q_PROPERTY(QString mediaName READ mediaName WRITE setMediaName)
    Q_PROPERTY(QString xmlUniqueMediaName READ xmlUniqueMediaName WRITE setMediaName)
    Q_PROPERTY(QString originalMediaName READ originalMediaName WRITE setOriginalMediaName)
    Q_PROPERTY(QString userLessonID READ userLessonID WRITE setUserLessonID)
    Q_PROPERTY(qlonglong expirationDate READ expirationDate WRITE setExpirationDate)

public:
    explicit ZRLesson(QObject* parent = nullptr);
    ~ZRLesson() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The title the views show: the common content of a learning-group exam (a
    // learnGroupExam other than 0 and the title "Allgemeine Inhalte" or "Common
    // Content", exactly) shows the program's own wording in the program language;
    // every other lesson its title.
    QString displayTitle() const;
    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }
    qlonglong learnGroup() const { return m_learnGroup; }
    void setLearnGroup(qlonglong group) { m_learnGroup = group; }
    qlonglong learnGroupExam() const { return m_learnGroupExam; }
    void setLearnGroupExam(qlonglong exam) { m_learnGroupExam = exam; }
    int orderID() const { return m_orderID; }
    void setOrderID(int orderID) { m_orderID = orderID; }
    qlonglong category_ref() const { return m_category_ref; }
    void setCategory_ref(qlonglong ref) { m_category_ref = ref; }
    qlonglong parent_ref() const { return m_parent_ref; }
    void setParent_ref(qlonglong ref) { m_parent_ref = ref; }
    bool mediaType() const { return m_mediaType; }
    void setMediaType(bool mediaLesson) { m_mediaType = mediaLesson; }
    QString mediaName() const { return m_mediaName; }
    void setMediaName(const QString& name) { m_mediaName = name; }
    // A media lesson answers a fresh unique name on every read; other lessons none.
    QString xmlUniqueMediaName() const;
    // A media lesson's import name, or its media name when that is empty.
    QString originalMediaName() const;
    void setOriginalMediaName(const QString& name) { m_originalMediaName = name; }
    QString userLessonID() const { return m_userLessonID; }
    void setUserLessonID(const QString& id) { m_userLessonID = id; }
    qlonglong expirationDate() const { return m_expirationDate.toMSecsSinceEpoch(); }
    void setExpirationDate(qlonglong ms);
    QDateTime expirationDateTime() const { return m_expirationDate; }
    void setExpirationDateTime(const QDateTime& time) { m_expirationDate = time; }

    int categoryKey() const { return m_categoryKey; }
    void setCategoryKey(int key) { m_categoryKey = key; }
    int parentKey() const { return m_parentKey; }
    void setParentKey(int key) { m_parentKey = key; }
    int filecardCount() const { return m_filecardCount; }
    void setFilecardCount(int count) { m_filecardCount = count; }
    bool filecardsModified() const { return m_filecardsModified; }
    void setFilecardsModified(bool modified) { m_filecardsModified = modified; }
    int lessonType() const { return m_lessonType; }
    void setLessonType(int type) { m_lessonType = type; }

    // A new card of this lesson (raw texts, type TEXT), appended for position -1 or
    // inserted there; not stored.
    ZRFileCard* createFileCard(const QString& title, const QString& question, const QString& answer,
                               const QString& crib, int position = -1);
    // A new sub-lesson with a title unique among the sub-lessons; not stored.
    ZRLesson* createSublesson(const QString& title);
    void appendSublesson(ZRLesson* lesson);
    // Takes in a dropped lesson, making its title unique among the sub-lessons.
    void addSublesson(ZRLesson* lesson);
    // Takes the sub-lesson's first entry out (without deleting the lesson) and renumbers
    // the rest.
    void removeSublesson(ZRLesson* lesson);
    // Gives the sub-lessons places that follow the list order (ZRRowOrder), marks and
    // stores those whose place had to change; answers the count.
    int renumberSublessons();

    void appendFileCard(ZRFileCard* card);
    void insertFileCard(int index, ZRFileCard* card);
    // Counts one card less also when the card was not in the list.
    void removeFileCard(ZRFileCard* card);
    void removeFileCardAt(int index);
    ZRFileCard* fileCardById(int id) const;
    int favouriteCount() const;
    bool hasSublesson(const ZRLesson* lesson) const;
    bool containsLesson(const ZRLesson* lesson) const;
    bool holdsAnyCardOf(const QList<ZRFileCard*>& cards) const;

    ZRBusinessLogicObjectList<ZRLesson>& sublessons() { return m_sublessons; }
    const ZRBusinessLogicObjectList<ZRLesson>& sublessons() const { return m_sublessons; }
    bool hasSublessons() const { return !m_sublessons.isEmpty(); }
    ZRBusinessLogicObjectList<ZRFileCard>& filecards() { return m_filecards; }
    const ZRBusinessLogicObjectList<ZRFileCard>& filecards() const { return m_filecards; }
    bool hasFilecards() const { return !m_filecards.isEmpty(); }

    // Deletes the cards, then the sub-lessons.
    void clear() override;

private:
    void adopt(QObject* child);

    QString m_title;
    int m_categoryKey = 0;
    int m_parentKey = 0;
    qlonglong m_category_ref = 0;
    qlonglong m_parent_ref = 0;
    int m_filecardCount = 0;
    int m_orderID = 0;
    ZRBusinessLogicObjectList<ZRFileCard> m_filecards;
    ZRBusinessLogicObjectList<ZRLesson> m_sublessons;
    qlonglong m_cloudID = 0;
    qlonglong m_learnGroup = 0;
    qlonglong m_learnGroupExam = 0;
    QDateTime m_expirationDate;
    bool m_mediaType = false;
    bool m_filecardsModified = false;
    QString m_mediaName;
    QString m_originalMediaName;
    int m_lessonType = -1;
    QString m_userLessonID;
};
