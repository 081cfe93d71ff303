#pragma once

#include "ZRBusinessLogicObject.h"

#include <QList>
#include <QVariantList>

// The lessons chosen for learning in one category and learning method.
class ZRLearnSelection : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(int method_ref READ method_ref WRITE setMethod_ref)
    Q_PROPERTY(qlonglong category_ref READ category_ref WRITE setCategory_ref)
    Q_PROPERTY(
        QVariantList selectedLessons_ref READ selectedLessons_ref WRITE setSelectedLessons_ref)

public:
    explicit ZRLearnSelection(QObject* parent = nullptr);

    int method_ref() const { return m_method_ref; }
    void setMethod_ref(int method) { m_method_ref = method; }
    qlonglong category_ref() const { return m_category_ref; }
    void setCategory_ref(qlonglong ref) { m_category_ref = ref; }
    // The lessons' cloud ids, each as a qlonglong variant; writing reads each value
    // as a qlonglong.
    QVariantList selectedLessons_ref() const;
    void setSelectedLessons_ref(const QVariantList& ids);
    QList<qlonglong> selectedLessonCloudIds() const { return m_selectedLessonCloudIds; }
    void setSelectedLessonCloudIds(QList<qlonglong> ids) { m_selectedLessonCloudIds = ids; }

    // Local id of the category and the local ids of the selected lessons.
    int categoryKey() const { return m_categoryKey; }
    void setCategoryKey(int key) { m_categoryKey = key; }
    QList<int> lessonIds() const { return m_lessonIds; }
    void setLessonIds(const QList<int>& ids) { m_lessonIds = ids; }
    // Duplicates stay in the lists.
    void addLessonId(int id) { m_lessonIds.append(id); }
    void addSelectedLessonID(int id) { m_lessonIds.append(id); }
    void addSelectedLessonCloudID(qlonglong id) { m_selectedLessonCloudIds.append(id); }

    void clear() override {}

private:
    int m_method_ref = 0;
    qlonglong m_category_ref = 0;
    QList<qlonglong> m_selectedLessonCloudIds;
    int m_categoryKey = 0;
    QList<int> m_lessonIds;
};
