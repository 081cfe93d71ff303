#include "ZRXMLTypes.h"

#include "ZRBusinessLogicObject.h"
#include "ZRXML_AnswerInputItem.h"
#include "ZRXML_Category.h"
#include "ZRXML_FileCard.h"
#include "ZRXML_Lesson.h"
#include "ZRXML_MCAnswer.h"
#include "ZRXML_Media.h"

#include <QDebug>
#include <QMetaProperty>
#include <QMetaType>

void ZRXMLTypes::registerTypeNames()
{
    qRegisterMetaType<ZRXML_Category*>("ZRXML_CATEGORY_STAR");
    qRegisterMetaType<ZRXML_Lesson*>("ZRXML_LESSON_STAR");
    qRegisterMetaType<ZRXML_FileCard*>("ZRXML_FILECARD_STAR");
    qRegisterMetaType<ZRXML_FileCard*>("ZRXML_TEXTFILECARD_STAR");
    qRegisterMetaType<ZRXML_FileCard*>("ZRXML_MULTIPLECHOICEFILECARD_STAR");
    qRegisterMetaType<ZRXML_MCAnswer*>("ZRXML_MCANSWER_STAR");
    qRegisterMetaType<ZRXML_AnswerInputItem*>("ZRXML_ANSWERINPUTITEM_STAR");
    qRegisterMetaType<ZRXML_Media*>("ZRXML_MEDIA_STAR");
}

void ZRXMLTypes::copyPropertiesExcept(ZRBusinessLogicObject& target, const QObject& source,
                                      const QSet<QByteArray>& skipped)
{
    const QMetaObject* meta = source.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const char* name = meta->property(i).name();
        if (skipped.contains(QByteArray(name))) {
            continue;
        }
        const QVariant value = source.property(name);
        const int index = target.metaObject()->indexOfProperty(name);
        const bool written = index >= 0 && target.metaObject()->property(index).isWritable() &&
                             target.setProperty(name, value);
        if (!written) {
            qDebug() << "Can't copy " << meta->className() << " <" << name << ">";
        }
    }
}
