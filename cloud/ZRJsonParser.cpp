#include "ZRJsonParser.h"

#include "ZRAnswerInputItem.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseTexts.h"
#include "ZREnumMapping.h"
#include "ZRLogger.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRServerAccountData.h"
#include "ZRTextTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMetaProperty>
#include <QVariantList>

#include <charconv>
#include <cstdlib>

namespace {

const QString kObjectName = QStringLiteral("objectName");
const QString kXmlUniqueMediaName = QStringLiteral("xmlUniqueMediaName");
const QString kMediaName = QStringLiteral("mediaName");
const QString kOptions = QStringLiteral("multipleChoiceOptions");
const QString kInputItems = QStringLiteral("answerInputItems");

struct KindKey
{
    const char* className;
    const char* key;
};

const KindKey kKindKeys[] = {
    {"ZRCategory", "category"},
    {"ZRLesson", "lesson"},
    {"ZRFileCard", "filecard"},
    {"ZRFilecardUserdata", "filecarduserdata"},
    {"ZRFilecardUserdataNote", "filecarduserdatanote"},
    {"ZRMedia", "media"},
    {"ZRLearnSelection", "selection"},
    {"ZRFilecardLearningMethod", "methodInfo"},
    {"ZRLearningHistory", "history"},
    {"ZRFilecardStatistics", "statistics"},
    {"ZRConfig", "config"},
    {"ZRAnswerStatistics", "zranswerstatistic"},
    {"ZRDeviceEntity", "device"},
    {"ZRServerAccountData", "user"},
    {"ZRShopAddressData", "address"},
    {"ZRNews", "news"},
};

QString kindKeyOf(const QMetaObject& meta)
{
    for (const KindKey& entry : kKindKeys) {
        if (qstrcmp(entry.className, meta.className()) == 0) {
            return QString::fromLatin1(entry.key);
        }
    }
    return QString();
}

// A float as its shortest decimal, so 0.83f travels as 0.83, not as the double
// nearest to the float.
double shortestDouble(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

QJsonValue propertyToJson(const QVariant& value)
{
    switch (static_cast<int>(value.type())) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return QJsonValue(value.toLongLong());
    case QMetaType::Float:
        return shortestDouble(value.toFloat());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            array.append(QJsonValue(element.toLongLong()));
        }
        return array;
    }
    default:
        return QJsonValue::fromVariant(value);
    }
}

bool toInteger(const QJsonValue& value, qlonglong& out)
{
    if (value.isDouble()) {
        out = static_cast<qlonglong>(value.toDouble());
        return true;
    }
    if (value.isString()) {
        bool ok = false;
        out = value.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            const double number = value.toString().trimmed().toDouble(&ok);
            out = static_cast<qlonglong>(number);
        }
        return ok;
    }
    if (value.isBool()) {
        out = value.toBool() ? 1 : 0;
        return true;
    }
    return false;
}

// The JSON value as the property's type; false when it cannot be one.
bool jsonToProperty(const QJsonValue& value, int type, QVariant& out)
{
    switch (type) {
    case QMetaType::QString:
        if (value.isString()) {
            out = value.toString();
        } else if (value.isDouble()) {
            const double number = value.toDouble();
            out = number == static_cast<double>(static_cast<qlonglong>(number))
                      ? QString::number(static_cast<qlonglong>(number))
                      : QString::number(number);
        } else if (value.isBool()) {
            out = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        } else if (value.isNull()) {
            out = QString();
        } else {
            return false;
        }
        return true;
    case QMetaType::Bool:
        if (value.isBool()) {
            out = value.toBool();
        } else if (value.isString()) {
            const QString text = value.toString().trimmed().toLower();
            if (text != QLatin1String("true") && text != QLatin1String("false") &&
                text != QLatin1String("1") && text != QLatin1String("0")) {
                return false;
            }
            out = text == QLatin1String("true") || text == QLatin1String("1");
        } else if (value.isDouble()) {
            out = value.toDouble() != 0.0;
        } else {
            return false;
        }
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong: {
        qlonglong number = 0;
        if (!toInteger(value, number)) {
            return false;
        }
        out = type == QMetaType::Int ? QVariant(static_cast<int>(number)) : QVariant(number);
        return true;
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        bool ok = value.isDouble();
        double number = value.toDouble();
        if (value.isString()) {
            number = value.toString().trimmed().toDouble(&ok);
        }
        if (!ok) {
            return false;
        }
        out = type == QMetaType::Float ? QVariant(static_cast<float>(number)) : QVariant(number);
        return true;
    }
    case QMetaType::QVariantList: {
        if (!value.isArray()) {
            return false;
        }
        QVariantList list;
        for (const QJsonValue& element : value.toArray()) {
            qlonglong number = 0;
            if (toInteger(element, number)) {
                list.append(QVariant::fromValue(number));
            }
        }
        out = list;
        return true;
    }
    default:
        out = value.toVariant();
        return true;
    }
}

QJsonDocument parseDocument(const QByteArray& json, bool logFailure)
{
    if (json.isEmpty()) {
        return QJsonDocument();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError && logFailure) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRJsonParser::parseJsonToVariant: Parsing failed due to parse following json:"));
        ZRLogger::instance()->error(QString::fromUtf8(json.left(2048)));
        ZRLogger::instance()->error(QStringLiteral("Errorstring: %1").arg(error.errorString()));
    }
    return document;
}

// The elements of a list reply: an array, or one object standing for itself; isList
// (when given) tells whether the body was either.
QJsonArray listElements(const QByteArray& json, bool* isList = nullptr)
{
    const QJsonDocument document = parseDocument(json, true);
    if (isList) {
        *isList = document.isArray() || document.isObject();
    }
    if (document.isArray()) {
        return document.array();
    }
    if (document.isObject()) {
        return QJsonArray{document.object()};
    }
    return QJsonArray();
}

QJsonObject unwrap(const QJsonObject& element, const QString& kind)
{
    const QJsonValue inner = element.value(kind);
    return inner.isObject() ? inner.toObject() : element;
}

QJsonObject objectMember(const QByteArray& json)
{
    const QJsonDocument document = parseDocument(json, true);
    return document.isObject() ? document.object() : QJsonObject();
}

void fillAddress(ZRShopAddressData& address, const QJsonObject& members)
{
    ZRJsonParser::applyJson(&address, members);
    qlonglong id = 0;
    if (toInteger(members.value(QStringLiteral("addressID")), id)) {
        address.setAddressID(id);
    }
}

} // namespace

ZRJsonParser::ZRJsonParser(QObject* parent) : QObject(parent) {}

ZRJsonParser* ZRJsonParser::getInstance()
{
    static ZRJsonParser s_instance;
    return &s_instance;
}

QString ZRJsonParser::kindKey(const QObject* object)
{
    return object != nullptr ? kindKeyOf(*object->metaObject()) : QString();
}

bool ZRJsonParser::isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QJsonObject ZRJsonParser::objectToJson(const QObject* object, const QStringList& ignoredProperties)
{
    QJsonObject members;
    if (object == nullptr) {
        return members;
    }
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (ignoredProperties.contains(name)) {
            continue;
        }
        members.insert(name, propertyToJson(property.read(object)));
    }

    if (const auto* lesson = qobject_cast<const ZRLesson*>(object)) {
        if (lesson->parent_ref() == 0) {
            members.remove(QStringLiteral("parent_ref"));
        }
    } else if (const auto* media = qobject_cast<const ZRMedia*>(object)) {
        if (media->card_ref() == 0) {
            members.remove(QStringLiteral("card_ref"));
        } else if (media->lesson_ref() == 0) {
            members.remove(QStringLiteral("lesson_ref"));
        }
    } else if (const auto* history = qobject_cast<const ZRLearningHistory*>(object)) {
        if (history->exam_ref() == 0) {
            members.remove(QStringLiteral("exam_ref"));
        }
    } else if (const auto* card = qobject_cast<const ZRFileCard*>(object)) {
        if (card->typeValue() == FILECARD_MULTIPLECHOICE) {
            QJsonArray options;
            for (const ZRMultipleChoiceOption* option : card->multipleChoiceOptions()) {
                options.append(objectToJson(option));
            }
            members.insert(kOptions, options);
        } else if (card->typeValue() == FILECARD_CLOZE) {
            QJsonArray items;
            for (const ZRAnswerInputItem* item : card->answerInputItems()) {
                items.append(objectToJson(item));
            }
            members.insert(kInputItems, items);
        }
    }
    return members;
}

bool ZRJsonParser::applyJson(QObject* object, const QJsonObject& members)
{
    if (object == nullptr) {
        return false;
    }
    const QMetaObject* meta = object->metaObject();
    // A name that would make a path outside the media folder refuses the object.
    if (meta->indexOfProperty("mediaName") >= 0 && members.contains(kMediaName)) {
        const QString name = members.value(kMediaName).toString();
        if (!name.isEmpty() && !isPlainFileName(name)) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRJsonParser: refused a %1 whose mediaName \"%2\" is no plain "
                               "file name")
                    .arg(kindKey(object), name));
            return false;
        }
    }
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (name == kObjectName || name == kXmlUniqueMediaName || !property.isWritable()) {
            continue;
        }
        const auto member = members.constFind(name);
        if (member == members.constEnd()) {
            continue;
        }
        QVariant value;
        if (jsonToProperty(member.value(), property.userType(), value)) {
            property.write(object, value);
        }
    }

    if (auto* card = qobject_cast<ZRFileCard*>(object)) {
        if (members.contains(kOptions)) {
            qDeleteAll(card->multipleChoiceOptions());
            card->multipleChoiceOptions().clear();
            for (const QJsonValue& element : members.value(kOptions).toArray()) {
                auto* option = new ZRMultipleChoiceOption(card);
                applyJson(option, element.toObject());
                card->addMultipleChoiceOption(option);
            }
        }
        if (members.contains(kInputItems)) {
            qDeleteAll(card->answerInputItems());
            card->answerInputItems().clear();
            for (const QJsonValue& element : members.value(kInputItems).toArray()) {
                auto* item = new ZRAnswerInputItem(card);
                applyJson(item, element.toObject());
                card->addAnswerInputItem(item);
            }
        }
    }
    return true;
}

bool ZRJsonParser::parseObject(QObject* object, const QByteArray& json)
{
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isObject()) {
        return false;
    }
    return applyJson(object, unwrap(document.object(), kindKey(object)));
}

void ZRJsonParser::parseErrorMessage(const QByteArray& body, int& code, QString& message,
                                     QString& reference, QString& userMessage)
{
    code = -1;
    // Only an object can hold an error; enciphered and list bodies are not parsed.
    int start = 0;
    while (start < body.size() && QChar::isSpace(static_cast<uchar>(body.at(start)))) {
        ++start;
    }
    if (start >= body.size() || body.at(start) != '{') {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    if (!error.isObject()) {
        return;
    }
    const QJsonObject members = error.toObject();
    qlonglong number = -1;
    if (!toInteger(members.value(QStringLiteral("code")), number)) {
        return;
    }
    code = static_cast<int>(number);
    message = members.value(QStringLiteral("message")).toString();
    reference = members.value(QStringLiteral("reference")).toString();
    userMessage = members.value(QStringLiteral("user_message")).toString();
}

QByteArray ZRJsonParser::convertObjectToJson(QObject* object, QStringList ignoredProperties)
{
    QJsonObject wrapped;
    wrapped.insert(kindKey(object), objectToJson(object, ignoredProperties));
    return QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
}

QByteArray ZRJsonParser::convertObjectListToJson(QList<QObject*> objects,
                                                 QStringList ignoredProperties)
{
    QByteArray body("[");
    for (int i = 0; i < objects.size(); ++i) {
        if (i > 0) {
            body.append(',');
        }
        body.append(convertObjectToJson(objects.at(i), ignoredProperties));
    }
    body.append(']');
    return body;
}

template <typename T>
QList<T*> ZRJsonParser::parseList(const QByteArray& json, ZRObjectType type, bool* isList)
{
    QList<T*> result;
    const QJsonArray elements = listElements(json, isList);
    const QString key = kindKeyOf(T::staticMetaObject);
    const qlonglong count = elements.size();
    for (qlonglong i = 0; i < count; ++i) {
        const qlonglong remaining = count - i;
        if (remaining % 20 == 0) {
            emit signalObjectParsed(type, remaining);
        }
        const QJsonValue element = elements.at(static_cast<int>(i));
        if (!element.isObject()) {
            continue;
        }
        auto* object = new T();
        if (applyJson(object, unwrap(element.toObject(), key))) {
            result.append(object);
        } else {
            delete object;
        }
    }
    return result;
}

ZRCategoryList ZRJsonParser::parseCategoryList(QByteArray json, bool* isList)
{
    return parseList<ZRCategory>(json, ZRObjectTypeCategory, isList);
}

ZRLessonList ZRJsonParser::parseLessonList(QByteArray json, bool* isList)
{
    return parseList<ZRLesson>(json, ZRObjectTypeLesson, isList);
}

ZRFilecardList ZRJsonParser::parseFilecardList(QByteArray json, bool* isList)
{
    return parseList<ZRFileCard>(json, ZRObjectTypeFilecard, isList);
}

ZRFilecardUserdataList ZRJsonParser::parseFilecardUserdataList(QByteArray json, bool* isList)
{
    return parseList<ZRFilecardUserdata>(json, ZRObjectTypeFilecardUserdata, isList);
}

ZRFilecardUserdataNoteList ZRJsonParser::parseFilecardUserdataNoteList(QByteArray json,
                                                                       bool* isList)
{
    return parseList<ZRFilecardUserdataNote>(json, ZRObjectTypeFilecardUserdataNote, isList);
}

ZRMediaList ZRJsonParser::parseMediaList(QByteArray json, bool* isList)
{
    return parseList<ZRMedia>(json, ZRObjectTypeMedia, isList);
}

ZRLearnselectionList ZRJsonParser::parseLearnSelectionList(QByteArray json, bool* isList)
{
    ZRLearnselectionList selections =
        parseList<ZRLearnSelection>(json, ZRObjectTypeLearnSelection, isList);
    // The selected lessons by their local ids too, as far as this database knows them.
    const QString lessonTable = ZRTextTable::systemText(ZRDatabaseTexts::LessonTable);
    for (ZRLearnSelection* selection : selections) {
        for (qlonglong cloudId : selection->selectedLessonCloudIds()) {
            const int localId = getDatabase()->getLocalIDForCloudID(cloudId, lessonTable);
            if (localId > 0) {
                selection->addSelectedLessonID(localId);
            }
        }
    }
    return selections;
}

ZRFilecardLearningMethodList ZRJsonParser::parseFilecardLearningMethodList(QByteArray json,
                                                                           bool* isList)
{
    return parseList<ZRFilecardLearningMethod>(json, ZRObjectTypeFilecardLearningMethod, isList);
}

ZRLearningHistoryList ZRJsonParser::parseHistoryList(QByteArray json, bool* isList)
{
    return parseList<ZRLearningHistory>(json, ZRObjectTypeLearningHistory, isList);
}

ZRFilecardStatisticList ZRJsonParser::parseFilecardStatisticsList(QByteArray json, bool* isList)
{
    return parseList<ZRFilecardStatistics>(json, ZRObjectTypeFilecardStatistics, isList);
}

ZRConfigList ZRJsonParser::parseConfigList(QByteArray json, bool* isList)
{
    return parseList<ZRConfig>(json, ZRObjectTypeOptions, isList);
}

ZRNewsList ZRJsonParser::parseNewsList(QByteArray json)
{
    ZRNewsList result;
    const QJsonArray elements = listElements(json);
    for (const QJsonValue& element : elements) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject members = unwrap(element.toObject(), QStringLiteral("news"));
        ZRNews news;
        news.setTitle(members.value(QStringLiteral("title")).toString());
        news.setBody(members.value(QStringLiteral("body")).toString());
        if (!news.isValid()) {
            continue;
        }
        qlonglong number = 0;
        if (toInteger(members.value(QStringLiteral("newsID")), number)) {
            news.setNewsID(number);
        }
        if (toInteger(members.value(QStringLiteral("createdDate")), number)) {
            news.setCreatedDate(QDateTime::fromMSecsSinceEpoch(number, Qt::UTC));
        }
        news.setLanguage(ZREnumMapping::instance().languageCodeForName(
            members.value(QStringLiteral("language")).toString()));
        result.append(news);
    }
    return result;
}

ZRAddressList ZRJsonParser::parseShopAddressDataList(QByteArray json)
{
    ZRAddressList result;
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isArray()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRJsonParser::parseShopAddressDataList: the address list could not "
                           "be read"));
        return result;
    }
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject()) {
            continue;
        }
        ZRShopAddressData address;
        fillAddress(address, unwrap(element.toObject(), QStringLiteral("address")));
        result.append(address);
    }
    return result;
}

QString ZRJsonParser::parseUserID(QByteArray json)
{
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isObject()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRJsonParser::parseUserID: no user id in the reply"));
        return QString();
    }
    QVariant value;
    jsonToProperty(document.object().value(QStringLiteral("userID")), QMetaType::QString, value);
    return value.toString();
}

QString ZRJsonParser::parseUserName(QByteArray json)
{
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isObject()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRJsonParser::parseUserName: no user name in the reply"));
        return QString();
    }
    return document.object().value(QStringLiteral("username")).toString();
}

QString ZRJsonParser::parseUserRegistrationID(QByteArray json)
{
    return objectMember(json).value(QStringLiteral("regID")).toString();
}

QString ZRJsonParser::parseServerAuthToken(QByteArray json)
{
    return objectMember(json).value(QStringLiteral("token")).toString();
}

qlonglong ZRJsonParser::parseServerTimeUTC(QByteArray json)
{
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isObject()) {
        return -1;
    }
    qlonglong time = 0;
    toInteger(document.object().value(QStringLiteral("current_time")), time);
    return time;
}

bool ZRJsonParser::parseCurrentLegalConfirmationState(QByteArray json)
{
    QVariant value;
    return jsonToProperty(objectMember(json).value(QStringLiteral("confirmed")), QMetaType::Bool,
                          value) &&
           value.toBool();
}

int ZRJsonParser::parseCurrentLegalVersion(QByteArray json)
{
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isObject()) {
        return -1;
    }
    qlonglong version = 0;
    toInteger(document.object().value(QStringLiteral("current_legal_version")), version);
    return static_cast<int>(version);
}

void ZRJsonParser::parseServerMaintenanceState(QByteArray json, bool& isInMaintenance)
{
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isObject()) {
        return;
    }
    isInMaintenance = document.object().value(QStringLiteral("is_maintenance")).toString() ==
                      QLatin1String("true");
}

QList<ZRLegalDocument> ZRJsonParser::parseLegalDocuments(QByteArray json)
{
    QList<ZRLegalDocument> documents;
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isObject()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRJsonParser::parseLegalDocuments: the legal documents could not be "
                           "read"));
        return documents;
    }
    const struct
    {
        const char* member;
        int kind;
    } kinds[] = {{"terms_and_conditions", GENERAL_ACCOUNT_TERMS_AND_CONDITIONS},
                 {"privacy_policy", PRIVACY_POLICY},
                 {"withdrawal_policy", WITHDRAWAL_POLICY}};
    const QJsonObject members = document.object();
    for (const auto& entry : kinds) {
        const QJsonObject texts = members.value(QLatin1String(entry.member)).toObject();
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
            const int language = ZREnumMapping::instance().languageNumberForCode(it.key());
            if (language != 0 && it.value().isString()) {
                documents.append(ZRLegalDocument(language, entry.kind, it.value().toString()));
            }
        }
    }
    return documents;
}

bool ZRJsonParser::parseServerAccountUserEntity(ZRServerAccountData& account, QByteArray json)
{
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isObject()) {
        return false;
    }
    const QJsonObject members = unwrap(document.object(), QStringLiteral("user"));
    applyJson(&account, members);
    if (members.contains(QStringLiteral("firstname"))) {
        account.setFirstName(members.value(QStringLiteral("firstname")).toString());
    }
    if (members.contains(QStringLiteral("lastname"))) {
        account.setLastName(members.value(QStringLiteral("lastname")).toString());
    }
    const QJsonValue address = members.value(QStringLiteral("address"));
    if (address.isObject()) {
        fillAddress(account.address(), unwrap(address.toObject(), QStringLiteral("address")));
    }
    return true;
}

void ZRJsonParser::parseUserQuotaStatistic(QByteArray json,
                                           QMap<ZRQuotaStatistic, qlonglong>& values)
{
    const QJsonDocument document = parseDocument(json, true);
    if (!document.isObject()) {
        return;
    }
    const QVariantMap members = document.object().toVariantMap();
    values.insert(ZRQuotaStatistic::Quota, members.value(QStringLiteral("quota")).toLongLong());
    values.insert(ZRQuotaStatistic::QuotaUsed,
                  members.value(QStringLiteral("quotaUsed")).toLongLong());
    values.insert(ZRQuotaStatistic::Filecards,
                  members.value(QStringLiteral("filecards")).toLongLong());
    values.insert(ZRQuotaStatistic::FilecardsUsed,
                  members.value(QStringLiteral("filecardsUsed")).toLongLong());
}
