#pragma once

#include <QByteArray>
#include <QSet>

class QObject;
class ZRBusinessLogicObject;

// Helpers shared by the exchange objects (ZRXML_Category and its siblings) and by the
// XML reader and writer.
class ZRXMLTypes
{
public:
    // Registers the further meta-type names of the exchange pointer types
    // (ZRXML_CATEGORY_STAR, ZRXML_LESSON_STAR, ZRXML_FILECARD_STAR with
    // ZRXML_TEXTFILECARD_STAR and ZRXML_MULTIPLECHOICEFILECARD_STAR, ZRXML_MCANSWER_STAR,
    // ZRXML_ANSWERINPUTITEM_STAR, ZRXML_MEDIA_STAR). Calling it again is harmless.
    static void registerTypeNames();

    // ZRBusinessLogicObject::copyProperties without the properties named in skipped: for
    // every property of the source's class, in meta-object order, the value is read by
    // name and written into the target's property of that name; a write that fails is
    // noted in the debug output with "Can't copy " and the copying goes on. The card and
    // option texts are skipped by their callers, whose properties convert the text on
    // every read and write: the exchange copies take them in their held form.
    static void copyPropertiesExcept(ZRBusinessLogicObject& target, const QObject& source,
                                     const QSet<QByteArray>& skipped);
};
