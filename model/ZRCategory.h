#pragma once

#include "ZRBusinessLogicObject.h"
#include "ZRBusinessLogicObjectList.h"

class ZRLesson;

// A category of the learner: the root of a tree of lessons. Bought and exam
// categories are read-only for the learner; the views refuse edits in them.
class ZRCategory : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(QString user_ref READ user_ref WRITE setUser_ref)
    Q_PROPERTY(qlonglong cloudID READ cloudID WRITE setCloudID)
    Q_PROPERTY(bool defaultCategory READ defaultCategory WRITE setDefaultCategory)
    Q_PROPERTY(bool commercialCategory READ commercialCategory WRITE setCommercialCategory)
    Q_PROPERTY(bool examCategory READ examCategory WRITE setExamCategory)
    Q_PROPERTY(QString userCategoryID READ userCategoryID WRITE setUserCategoryID)

public:
    explicit ZRCategory(QObject* parent = nullptr);
    // A parentless copy of the fields; the program copies categories without lessons.
    ZRCategory(const ZRCategory& other);
    ~ZRCategory() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The title the views show, in the program language: the program's name for
    // exam categories, else its name for bought categories, else the title. The
    // stored title stays as it is.
    QString displayTitle() const;
    QString user_ref() const { return m_user_ref; }
    void setUser_ref(const QString& ref) { m_user_ref = ref; }
    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }
    // True exactly for category kind 0.
    bool defaultCategory() const { return m_categoryKind == 0; }
    void setDefaultCategory(bool isDefault) { m_categoryKind = isDefault ? 0 : 1; }
    // Commercial or exam: the read-only test.
    bool commercialCategory() const { return isReadOnly(); }
    // Sets the commercial flag only.
    void setCommercialCategory(bool commercial) { m_commercial = commercial; }
    bool isCommercialFlagSet() const { return m_commercial; }
    bool examCategory() const { return m_exam; }
    void setExamCategory(bool exam) { m_exam = exam; }
    QString userCategoryID() const { return m_userCategoryID; }
    void setUserCategoryID(const QString& id) { m_userCategoryID = id; }

    int categoryKind() const { return m_categoryKind; }
    void setCategoryKind(int kind) { m_categoryKind = kind; }
    bool isReadOnly() const { return m_commercial || m_exam; }
    bool lessonsModified() const { return m_lessonsModified; }
    void setLessonsModified(bool modified) { m_lessonsModified = modified; }

    // A new lesson of this category with a title unique among its lessons; not stored.
    ZRLesson* createLesson(const QString& title);
    // Takes in a dropped lesson and stores it.
    void addLesson(ZRLesson* lesson);
    // Takes the lesson's first entry out of the list (without deleting the lesson) and
    // renumbers the rest.
    void removeLesson(ZRLesson* lesson);
    // Gives the lessons places that follow the list order (ZRRowOrder), marks and stores
    // those whose place had to change; answers the count.
    int renumberLessons();
    bool hasLessons() const { return !m_lessons.isEmpty(); }
    ZRBusinessLogicObjectList<ZRLesson>& lessons() { return m_lessons; }
    const ZRBusinessLogicObjectList<ZRLesson>& lessons() const { return m_lessons; }

    void clear() override;

private:
    void adopt(QObject* child);

    QString m_title;
    int m_categoryKind = 1;
    ZRBusinessLogicObjectList<ZRLesson> m_lessons;
    QString m_user_ref;
    qlonglong m_cloudID = 0;
    bool m_commercial = false;
    bool m_exam = false;
    bool m_lessonsModified = false;
    QString m_userCategoryID;
};
