#pragma once

#include "ZRCategory.h"

#include <QVariantList>

// A category of the XML exchange document. Its property lesson exposes the category's
// lesson list as ZRXML_Lesson pointers (see ZRXML_Lesson for the list contract).
class ZRXML_Category : public ZRCategory
{
    Q_OBJECT
    Q_PROPERTY(QVariantList lesson READ lessonList WRITE appendLessons)

public:
    ZRXML_Category();
    // The category's properties and, as ZRXML_Lesson copies, its whole lesson tree.
    explicit ZRXML_Category(const ZRCategory& source);
    ~ZRXML_Category() override;

    // One element per lesson in list order; a lesson that is no exchange lesson is
    // replaced in the answer by an exchange copy, which this category owns.
    QVariantList lessonList();
    // Appends (never replaces) every element that is a ZRXML_Lesson and not yet in the
    // list, which then owns it; other elements are skipped.
    void appendLessons(const QVariantList& lessons);
};
