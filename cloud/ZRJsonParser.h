#pragma once

#include "ZREntityLists.h"
#include "ZRLegalDocument.h"
#include "ZRObjectType.h"
#include "ZRQuotaStatistic.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class ZRServerAccountData;

// The JSON mapping of the business objects and the single values of the cloud
// service's replies.
//
// Writing: an object becomes {"<kind key>":{...}} with one member per Qt property in
// declaration order, minus the ignored names ("objectName" by default). Texts are
// strings, numbers integers (floats as their shortest decimal), flags true or false,
// lists arrays of integers; enumerations already read as their names. A top-level
// lesson leaves out parent_ref, a medium without a card its card_ref (else one
// without a lesson its lesson_ref), a history without exam its exam_ref. Cards add
// their multiple-choice options or input items.
//
// Reading: a list reply is an array of {"<kind key>":{...}}; a bare object stands
// for itself, elements that are no objects are skipped, and a body that is empty or
// no JSON array or object reads as an empty list; such a body is no list at all, and
// the readers say so through their isList argument, so that the caller can fail the
// request instead of taking it for "nothing changed". Members are applied in property order
// whatever their order in the text; unknown members, "objectName" and "xmlUniqueMediaName" are
// ignored; missing ones keep the defaults; numbers sent as text are converted. A
// lesson or medium whose mediaName is not one plain file name is refused.
//
// Lists come back as new objects without parent, owned by the caller.
class ZRJsonParser : public QObject
{
    Q_OBJECT
public:
    static ZRJsonParser* getInstance();

    // The kind key of an object's class ("category", "lesson", ...); empty for a
    // class the mapping does not know.
    static QString kindKey(const QObject* object);
    // Whether a name is a single file-name component: no "/" or "\", not empty,
    // "." or "..".
    static bool isPlainFileName(const QString& name);

    // The members of an object, without the kind key.
    static QJsonObject objectToJson(const QObject* object,
                                    const QStringList& ignoredProperties = defaultIgnored());
    // Applies members to an object in its property order; false when a member that
    // must be a plain file name is not one (nothing is applied then).
    static bool applyJson(QObject* object, const QJsonObject& members);
    // Reads one {"<kind key>":{...}} (or its bare members) into the object.
    static bool parseObject(QObject* object, const QByteArray& json);

    static QStringList defaultIgnored() { return {QStringLiteral("objectName")}; }

    // Reads an error body: the object under "error" with "code", "message",
    // "reference" and "user_message". Code -1 when the body holds none.
    static void parseErrorMessage(const QByteArray& body, int& code, QString& message,
                                  QString& reference, QString& userMessage);

public slots:
    QByteArray convertObjectToJson(QObject* object,
                                   QStringList ignoredProperties = defaultIgnored());
    // An update body: "[" + the objects joined by "," + "]", "[]" when empty.
    QByteArray convertObjectListToJson(QList<QObject*> objects, QStringList ignoredProperties);

    ZRCategoryList parseCategoryList(QByteArray json, bool* isList = nullptr);
    ZRLessonList parseLessonList(QByteArray json, bool* isList = nullptr);
    ZRFilecardList parseFilecardList(QByteArray json, bool* isList = nullptr);
    ZRFilecardUserdataList parseFilecardUserdataList(QByteArray json, bool* isList = nullptr);
    ZRFilecardUserdataNoteList parseFilecardUserdataNoteList(QByteArray json,
                                                             bool* isList = nullptr);
    ZRMediaList parseMediaList(QByteArray json, bool* isList = nullptr);
    ZRLearnselectionList parseLearnSelectionList(QByteArray json, bool* isList = nullptr);
    ZRFilecardLearningMethodList parseFilecardLearningMethodList(QByteArray json,
                                                                 bool* isList = nullptr);
    ZRLearningHistoryList parseHistoryList(QByteArray json, bool* isList = nullptr);
    ZRFilecardStatisticList parseFilecardStatisticsList(QByteArray json, bool* isList = nullptr);
    ZRConfigList parseConfigList(QByteArray json, bool* isList = nullptr);
    // Items with an empty title or body are dropped; the language name becomes a code.
    ZRNewsList parseNewsList(QByteArray json);
    // Logs its own failure for a body that is no JSON list.
    ZRAddressList parseShopAddressDataList(QByteArray json);

    QString parseUserID(QByteArray json);
    QString parseUserName(QByteArray json);
    QString parseUserRegistrationID(QByteArray json);
    QString parseServerAuthToken(QByteArray json);
    // -1 for a body that is empty or no JSON.
    qlonglong parseServerTimeUTC(QByteArray json);
    bool parseCurrentLegalConfirmationState(QByteArray json);
    int parseCurrentLegalVersion(QByteArray json);
    // Sets the value to whether "is_maintenance" is exactly "true"; leaves it for a
    // body that is empty or no JSON.
    void parseServerMaintenanceState(QByteArray json, bool& isInMaintenance);
    // The documents of "terms_and_conditions" (kind 1), "privacy_policy" (3) and
    // "withdrawal_policy" (2), in that order, each in language-code order; codes other
    // than de, en and pt are dropped.
    QList<ZRLegalDocument> parseLegalDocuments(QByteArray json);
    // Fills the account record, its first and last name and its address.
    bool parseServerAccountUserEntity(ZRServerAccountData& account, QByteArray json);
    void parseUserQuotaStatistic(QByteArray json, QMap<ZRQuotaStatistic, qlonglong>& values);

signals:
    // While a list is read, whenever the objects still to read (this one included)
    // are a multiple of 20.
    void signalObjectParsed(ZRObjectType type, qlonglong remaining);

private:
    explicit ZRJsonParser(QObject* parent = nullptr);

    // The kind key of T (see kindKey) unwraps the elements.
    template <typename T>
    QList<T*> parseList(const QByteArray& json, ZRObjectType type, bool* isList);
};
