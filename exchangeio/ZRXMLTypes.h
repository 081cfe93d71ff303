#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QVariantList>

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

    // The exchange objects of elements, in order, for the XML writer: an element that is
    // an Exchange already is listed as it is; any other is copied into a new Exchange
    // that owner owns.
    template <typename Exchange, typename Element>
    static QVariantList exchangeList(const QList<Element*>& elements, QObject* owner)
    {
        QVariantList list;
        for (Element* element : elements) {
            auto* exchange = qobject_cast<Exchange*>(element);
            if (exchange == nullptr) {
                exchange = new Exchange(*element);
                exchange->setParent(owner);
            }
            list.append(QVariant::fromValue(exchange));
        }
        return list;
    }

    // Hands every Exchange of list that present does not hold yet to add, in order, for
    // the XML reader; other elements are passed over. present is looked at anew for each
    // element, so an element listed twice is added once.
    template <typename Exchange, typename Element, typename Add>
    static void appendExchanges(const QVariantList& list, const QList<Element*>& present, Add add)
    {
        for (const QVariant& element : list) {
            auto* exchange = qobject_cast<Exchange*>(element.value<QObject*>());
            if (exchange != nullptr && !present.contains(exchange)) {
                add(exchange);
            }
        }
    }
};
