#include "ZRLearnSelection.h"

ZRLearnSelection::ZRLearnSelection(QObject* parent) : ZRBusinessLogicObject(parent) {}

QVariantList ZRLearnSelection::selectedLessons_ref() const
{
    QVariantList ids;
    for (qlonglong id : m_selectedLessonCloudIds) {
        ids.append(QVariant::fromValue(id));
    }
    return ids;
}

void ZRLearnSelection::setSelectedLessons_ref(const QVariantList& ids)
{
    m_selectedLessonCloudIds.clear();
    for (const QVariant& id : ids) {
        m_selectedLessonCloudIds.append(id.toLongLong());
    }
}
