#include "ZRAnswerInputItem.h"
#include "ZRJsonParser.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRServerAccountData.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Reader = std::function<QList<QObject*>(const QByteArray&)>;

template <typename T>
QList<QObject*> asObjects(const QList<T*>& list)
{
    QList<QObject*> objects;
    for (T* element : list) {
        objects.append(element);
    }
    return objects;
}

// A reader of one object for the kinds that are only written (or read alone).
template <typename T>
Reader single()
{
    return [](const QByteArray& json) {
        auto* object = new T();
        const QJsonArray array = QJsonDocument::fromJson(json).array();
        const QByteArray element =
            array.isEmpty()
                ? json
                : QJsonDocument(array.first().toObject()).toJson(QJsonDocument::Compact);
        if (!ZRJsonParser::parseObject(object, element)) {
            delete object;
            return QList<QObject*>();
        }
        return QList<QObject*>{object};
    };
}

ZRJsonParser* parser()
{
    return ZRJsonParser::getInstance();
}

QJsonObject firstElement(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isArray() ? document.array().first().toObject() : document.object();
}

} // namespace

// The JSON mapping of the business objects: every kind's example reads into its
// object and writes back as the same JSON, the readers' tolerance and their refusals,
// and the single values of the replies.
class TestJsonParser : public QObject
{
    Q_OBJECT
private slots:
    void examplesRoundTrip_data();
    void examplesRoundTrip();
    void membersApplyInPropertyOrder();
    void mediaNamesMustBePlainFileNames_data();
    void mediaNamesMustBePlainFileNames();
    void readersTolerateTheirInput();
    void readersTellWhatIsNoList_data();
    void readersTellWhatIsNoList();
    void omissionsOfTheWriter();
    void progressEveryTwentyObjects();
    void learnSelectionKnowsItsLocalLessons();
    void singleValues();
    void legalDocumentsInTheirOrder();
    void accountRecordWithNamesAndAddress();
    void addressesNewsAndQuota();
    void errorBodies_data();
    void errorBodies();
};

void TestJsonParser::examplesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("reader");
    QTest::addColumn<QStringList>("ignored");

    const QStringList plain{"objectName"};
    QTest::newRow("category")
        << QByteArray(
               R"([{"category":{"title":"Biologie","lastModified":1767225600000,"status":"ACTIVE","user_ref":"1000001","cloudID":1012,"defaultCategory":false,"commercialCategory":false,"examCategory":false,"userCategoryID":""}}])")
        << 0 << plain;
    QTest::newRow("lesson")
        << QByteArray(
               R"([{"lesson":{"title":"Zellkern","cloudID":1014,"learnGroup":0,"learnGroupExam":0,"lastModified":1767225600000,"orderID":0,"category_ref":1012,"parent_ref":1013,"status":"ACTIVE","mediaType":false,"mediaName":"","originalMediaName":"","userLessonID":"","expirationDate":0}}])")
        << 1 << QStringList{"objectName", "xmlUniqueMediaName"};
    QTest::newRow("multiple-choice card")
        << QByteArray(
               R"([{"filecard":{"cloudID":1020,"lastModified":1767225600000,"orderID":0,"shared":false,"shareable":true,"type":"MCHOICE","crib":"","question":"<p>Wo entsteht ATP?</p>","answer":"","lesson_ref":1014,"status":"ACTIVE","expirationDate":0,"userCardID":"","maxAllowedMCAnswer":1,"displayType":"CLOZE","pretendPossibleAnswers":false,"casesensitive":false,"vocabCard":false,"multipleChoiceOptions":[{"state":true,"answer":"<p>Mitochondrium</p>","explanation":""},{"state":false,"answer":"<p>Ribosom</p>","explanation":"<p>Dort entstehen Proteine.</p>"}]}}])")
        << 2 << plain;
    QTest::newRow("cloze card")
        << QByteArray(
               R"([{"filecard":{"cloudID":1021,"lastModified":1767225600000,"orderID":1,"shared":false,"shareable":true,"type":"CLOZE","crib":"","question":"<p>Die DNA liegt im input_1_0.</p>","answer":"","lesson_ref":1014,"status":"ACTIVE","expirationDate":0,"userCardID":"","maxAllowedMCAnswer":0,"displayType":"CLOZE","pretendPossibleAnswers":false,"casesensitive":false,"vocabCard":false,"answerInputItems":[{"answer":"Zellkern","belongsTo":"","uuid":"9b2f6c1e-0d4a-4b7e-8f1c-2a3b4c5d6e7f","orderID":0}]}}])")
        << 2 << plain;
    QTest::newRow("card user data")
        << QByteArray(
               R"([{"filecarduserdata":{"lastModified":1767225600000,"status":"ACTIVE","cloudID":1030,"card_ref":1020,"is_favourite":true}}])")
        << 3 << plain;
    QTest::newRow("card note")
        << QByteArray(
               R"([{"filecarduserdatanote":{"lastModified":1767225600000,"status":"ACTIVE","cloudID":1031,"userdata_ref":1030,"text":"Kommt in der Klausur!","orderID":0}}])")
        << 4 << plain;
    QTest::newRow("media of a card")
        << QByteArray(
               R"([{"media":{"cloudID":1040,"lastModified":1767225600000,"type":"AUDIO","status":"ACTIVE","card_ref":1020,"mediaName":"5d1c2b3a-4e5f-4a6b-8c7d-9e0f1a2b3c4d.mp3","originalName":"herz.mp3","latexFormula":"","isWebFormula":false}}])")
        << 5 << plain;
    QTest::newRow("learn selection")
        << QByteArray(
               R"([{"selection":{"lastModified":1767225600000,"status":"ACTIVE","method_ref":1,"category_ref":1012,"selectedLessons_ref":[1013,1014]}}])")
        << 6 << plain;
    QTest::newRow("card learning method")
        << QByteArray(
               R"([{"methodInfo":{"currentBox":3,"lastModified":1767225600000,"lastLearned":1767220000000,"method_ref":1,"card_ref":1020,"status":"ACTIVE","activated":true}}])")
        << 7 << plain;
    QTest::newRow("learning history")
        << QByteArray(
               R"([{"history":{"lastModified":1767225600000,"status":"ACTIVE","timestamp":1767222000000,"method_ref":1,"device_ref":"0123456789ABCDEF0123456789ABCDEF01234567","durationInSeconds":600,"rightAnswerCount":25,"wrongAnswerCount":5,"numberOfFilecardAnswered":30,"factorOfSuccess":0.83,"cardsInBox1":10,"cardsInBox2":8,"cardsInBox3":6,"cardsInBox4":3,"cardsInBox5":1,"cardsInBox6":2,"learner_ref":2,"durationInMs":600000}}])")
        << 8 << plain;
    QTest::newRow("card statistics")
        << QByteArray(
               R"([{"statistics":{"lastModified":1767225600000,"status":"ACTIVE","card_ref":1020,"rightAnswerCount":7,"wrongAnswerCount":2}}])")
        << 9 << plain;
    QTest::newRow("option")
        << QByteArray(
               R"([{"config":{"key":"box_1_days","value":"1","lastModified":1767225600000}}])")
        << 10 << plain;
    QTest::newRow("answer statistic")
        << QByteArray(
               R"([{"zranswerstatistic":{"uuID":"6f1e2d3c-4b5a-4697-8877-665544332211","card_ref":1020,"rightAnswer":true,"method_ref":1,"currentBox":3,"startTime":1767222000000,"answerTime":1767222004500}}])")
        << 11 << plain;
    QTest::newRow("device")
        << QByteArray(
               R"({"device":{"type":"DESKTOP_WIN","id":0,"hardwareID":"0123456789ABCDEF0123456789ABCDEF01234567","name":"Mindorra von ann@example.org","enabled":true,"lastUsed":0,"lastDeactivated":0}})")
        << 12 << plain;
    QTest::newRow("registration")
        << QByteArray(
               R"({"user":{"username":"ann@example.org","password":"geheim42","userID":"","status":"ACTIVE","registeredBuildNumber":"4482","registeredDeviceType":"DESKTOP_WIN"}})")
        << 13 << QStringList{"objectName", "registrationID", "belongsTo_ref"};
}

void TestJsonParser::examplesRoundTrip()
{
    QFETCH(QByteArray, json);
    QFETCH(int, reader);
    QFETCH(QStringList, ignored);

    const QList<Reader> readers{
        [](const QByteArray& j) { return asObjects(parser()->parseCategoryList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseLessonList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseFilecardList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseFilecardUserdataList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseFilecardUserdataNoteList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseMediaList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseLearnSelectionList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseFilecardLearningMethodList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseHistoryList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseFilecardStatisticsList(j)); },
        [](const QByteArray& j) { return asObjects(parser()->parseConfigList(j)); },
        single<ZRAnswerStatistics>(),
        single<ZRDeviceEntity>(),
        single<ZRServerAccountData>(),
    };
    const QList<QObject*> objects = readers.at(reader)(json);
    QCOMPARE(objects.size(), 1);
    QVERIFY(objects.first()->parent() == nullptr);
    const QByteArray written = parser()->convertObjectToJson(objects.first(), ignored);
    QCOMPARE(QJsonDocument::fromJson(written).object(), firstElement(json));
    // An update body is the objects between brackets.
    QCOMPARE(parser()->convertObjectListToJson(objects, ignored), "[" + written + "]");
    qDeleteAll(objects);
}

void TestJsonParser::membersApplyInPropertyOrder()
{
    // The vocabulary flag comes before the type in the text, yet the card ends as a
    // vocabulary card, and travels as TEXT with the flag.
    const ZRFilecardList cards = parser()->parseFilecardList(
        R"([{"filecard":{"vocabCard":true,"type":"TEXT","cloudID":"1022","question":"Haus"}}])");
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards.first()->typeValue(), 3);
    QCOMPARE(cards.first()->cloudID(), 1022);
    const QJsonObject written =
        QJsonDocument::fromJson(parser()->convertObjectToJson(cards.first())).object();
    QCOMPARE(written.value("filecard").toObject().value("type").toString(), QStringLiteral("TEXT"));
    QVERIFY(written.value("filecard").toObject().value("vocabCard").toBool());
    QVERIFY(!written.value("filecard").toObject().contains("objectName"));
    qDeleteAll(cards);
}

void TestJsonParser::mediaNamesMustBePlainFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("a file name") << "5d1c2b3a.mp3" << true;
    QTest::newRow("none") << QString() << true;
    QTest::newRow("up and out") << "../x" << false;
    QTest::newRow("a folder") << "a/b.png" << false;
    QTest::newRow("a backslash") << "a\\b.png" << false;
    QTest::newRow("the parent") << ".." << false;
    QTest::newRow("the folder itself") << "." << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
}

void TestJsonParser::mediaNamesMustBePlainFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);

    QJsonObject media{{"cloudID", 1040}, {"type", "IMAGE"}, {"mediaName", name}};
    QJsonObject good{{"cloudID", 1041}, {"type", "IMAGE"}, {"mediaName", "ok.png"}};
    const QByteArray body =
        QJsonDocument(QJsonArray{QJsonObject{{"media", media}}, QJsonObject{{"media", good}}})
            .toJson(QJsonDocument::Compact);
    const ZRMediaList list = parser()->parseMediaList(body);
    QCOMPARE(list.size(), accepted ? 2 : 1);
    QCOMPARE(list.last()->cloudID(), 1041);
    if (!accepted) {
        QVERIFY(ZRTestLog::text().contains(QStringLiteral("ZRJsonParser: refused a media")));
    }
    qDeleteAll(list);

    QJsonObject lesson{{"cloudID", 1014}, {"mediaName", name}};
    const ZRLessonList lessons = parser()->parseLessonList(
        QJsonDocument(QJsonArray{QJsonObject{{"lesson", lesson}}}).toJson(QJsonDocument::Compact));
    QCOMPARE(lessons.size(), accepted ? 1 : 0);
    qDeleteAll(lessons);
}

void TestJsonParser::readersTolerateTheirInput()
{
    QVERIFY(parser()->parseCategoryList(QByteArray()).isEmpty());
    QVERIFY(parser()->parseCategoryList("not json").isEmpty());
    QVERIFY(ZRTestLog::text().contains(
        QStringLiteral("ZRJsonParser::parseJsonToVariant: Parsing failed due to parse following "
                       "json:")));

    // A bare object stands for itself; elements that are no objects are skipped;
    // numbers sent as text are converted; unknown and missing members are left.
    ZRCategoryList categories =
        parser()->parseCategoryList(R"({"category":{"title":"Bare","cloudID":"77"}})");
    QCOMPARE(categories.size(), 1);
    QCOMPARE(categories.first()->cloudID(), 77);
    qDeleteAll(categories);
    categories = parser()->parseCategoryList(
        R"([1,"x",{"category":{"title":"A","future":{"x":1},"objectName":"evil"}},{"title":"B"}])");
    QCOMPARE(categories.size(), 2);
    QCOMPARE(categories.at(0)->title(), QStringLiteral("A"));
    QCOMPARE(categories.at(0)->objectName(), QString());
    QCOMPARE(categories.at(0)->statusValue(), ZRCategory().statusValue());
    QCOMPARE(categories.at(1)->title(), QStringLiteral("B"));
    qDeleteAll(categories);

    // "xmlUniqueMediaName" of a reply never overwrites the media name.
    const ZRLessonList lessons = parser()->parseLessonList(
        R"([{"lesson":{"mediaName":"book.epub","xmlUniqueMediaName":"other.epub"}}])");
    QCOMPARE(lessons.first()->mediaName(), QStringLiteral("book.epub"));
    qDeleteAll(lessons);
}

void TestJsonParser::readersTellWhatIsNoList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("isList");
    QTest::addColumn<int>("objects");
    QTest::newRow("empty array") << QByteArray("[]") << true << 0;
    QTest::newRow("array of cards")
        << QByteArray(R"([{"filecard":{"cloudID":5}},{"filecard":{"cloudID":6}}])") << true << 2;
    QTest::newRow("bare object") << QByteArray(R"({"filecard":{"cloudID":5}})") << true << 1;
    QTest::newRow("empty body") << QByteArray() << false << 0;
    QTest::newRow("HTML page of a proxy")
        << QByteArray("<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>") << false
        << 0;
    QTest::newRow("cut-off array")
        << QByteArray(R"([{"filecard":{"cloudID":5}},{"fil)") << false << 0;
    QTest::newRow("number") << QByteArray("42") << false << 0;
    QTest::newRow("text") << QByteArray(R"("ok")") << false << 0;
    QTest::newRow("null") << QByteArray("null") << false << 0;
}

void TestJsonParser::readersTellWhatIsNoList()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, isList);
    QFETCH(int, objects);
    // Every list reader says it alike; the cards' one stands for them.
    bool read = !isList;
    const ZRFilecardList cards = parser()->parseFilecardList(body, &read);
    QCOMPARE(read, isList);
    QCOMPARE(cards.size(), objects);
    qDeleteAll(cards);
    read = !isList;
    qDeleteAll(parser()->parseConfigList(body, &read));
    QCOMPARE(read, isList);
}

void TestJsonParser::omissionsOfTheWriter()
{
    ZRLesson lesson;
    lesson.setCloudID(5);
    QVERIFY(!QJsonDocument::fromJson(parser()->convertObjectToJson(&lesson))
                 .object()
                 .value("lesson")
                 .toObject()
                 .contains("parent_ref"));
    ZRMedia media;
    media.setLesson_ref(1014);
    const QJsonObject written = QJsonDocument::fromJson(parser()->convertObjectToJson(&media))
                                    .object()
                                    .value("media")
                                    .toObject();
    QVERIFY(!written.contains("card_ref"));
    QCOMPARE(written.value("lesson_ref").toInt(), 1014);
    ZRLearningHistory history;
    history.setExam_ref(9);
    QCOMPARE(QJsonDocument::fromJson(parser()->convertObjectToJson(&history))
                 .object()
                 .value("history")
                 .toObject()
                 .value("exam_ref")
                 .toInt(),
             9);
    // The update after a lesson creation sends an empty object name.
    const QJsonObject created =
        QJsonDocument::fromJson(
            parser()->convertObjectToJson(&lesson, {"xmlUniqueMediaName", "originalMediaName"}))
            .object()
            .value("lesson")
            .toObject();
    QCOMPARE(created.value("objectName").toString(), QString());
    QVERIFY(created.contains("objectName"));
    QVERIFY(!created.contains("originalMediaName"));
    QCOMPARE(parser()->convertObjectListToJson({}, {"objectName"}), QByteArray("[]"));
}

void TestJsonParser::progressEveryTwentyObjects()
{
    QJsonArray list;
    for (int i = 0; i < 45; ++i) {
        list.append(QJsonObject{{"config", QJsonObject{{"key", QString::number(i)}}}});
    }
    QSignalSpy spy(parser(), &ZRJsonParser::signalObjectParsed);
    const ZRConfigList configs =
        parser()->parseConfigList(QJsonDocument(list).toJson(QJsonDocument::Compact));
    QCOMPARE(configs.size(), 45);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).value<ZRObjectType>(), ZRObjectTypeOptions);
    QCOMPARE(spy.at(0).at(1).toLongLong(), 40);
    QCOMPARE(spy.at(1).at(1).toLongLong(), 20);
    qDeleteAll(configs);
}

void TestJsonParser::learnSelectionKnowsItsLocalLessons()
{
    ZRTestDatabase database;
    QVERIFY(database.open());
    QVERIFY(ZRTestDatabase::addLesson(4, 1, 0, 1013));
    QVERIFY(ZRTestDatabase::addLesson(9, 1, 0, 1014));
    const ZRLearnselectionList selections = parser()->parseLearnSelectionList(
        R"([{"selection":{"method_ref":1,"category_ref":1012,"selectedLessons_ref":[1013,1014,5555]}}])");
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.first()->selectedLessonCloudIds(), (QList<qlonglong>{1013, 1014, 5555}));
    QCOMPARE(selections.first()->lessonIds(), (QList<int>{4, 9}));
    qDeleteAll(selections);
    database.close();
}

void TestJsonParser::singleValues()
{
    QCOMPARE(parser()->parseUserID(R"({"userID":"1000001"})"), QStringLiteral("1000001"));
    QCOMPARE(parser()->parseUserID(R"({"userID":1000001})"), QStringLiteral("1000001"));
    QCOMPARE(parser()->parseUserID(QByteArray()), QString());
    QVERIFY(ZRTestLog::text().contains(QStringLiteral("ZRJsonParser::parseUserID")));
    QCOMPARE(parser()->parseUserName(R"({"username":"ann@example.org"})"),
             QStringLiteral("ann@example.org"));
    QCOMPARE(parser()->parseUserRegistrationID(R"({"regID":"3f2a"})"), QStringLiteral("3f2a"));
    QCOMPARE(parser()->parseServerAuthToken(R"({"userID":"1","token":"tok"})"),
             QStringLiteral("tok"));
    QCOMPARE(parser()->parseServerTimeUTC(R"({"current_time":1767225600000})"), 1767225600000LL);
    QCOMPARE(parser()->parseServerTimeUTC(R"({"other":1})"), 0LL);
    QCOMPARE(parser()->parseServerTimeUTC(QByteArray()), -1LL);
    QCOMPARE(parser()->parseCurrentLegalVersion(R"({"current_legal_version":3})"), 3);
    QCOMPARE(parser()->parseCurrentLegalVersion("broken"), -1);
    QVERIFY(parser()->parseCurrentLegalConfirmationState(R"({"confirmed":true})"));
    QVERIFY(!parser()->parseCurrentLegalConfirmationState(QByteArray()));

    bool maintenance = false;
    parser()->parseServerMaintenanceState(R"({"is_maintenance":"true"})", maintenance);
    QVERIFY(maintenance);
    parser()->parseServerMaintenanceState(QByteArray(), maintenance);
    QVERIFY(maintenance);
    parser()->parseServerMaintenanceState(R"({"is_maintenance":"TRUE"})", maintenance);
    QVERIFY(!maintenance);
}

void TestJsonParser::legalDocumentsInTheirOrder()
{
    const QList<ZRLegalDocument> documents = parser()->parseLegalDocuments(
        R"({"confirmed":false,"current_legal_version":3,"withdrawal_policy":{"pt":"W-pt","fr":"W-fr"},"terms_and_conditions":{"en":"T-en","DE":"T-de"},"privacy_policy":{"de":"P-de"}})");
    const QList<ZRLegalDocument> expected{
        {1, 1, "T-de"}, {2, 1, "T-en"}, {1, 3, "P-de"}, {3, 2, "W-pt"}};
    QCOMPARE(documents.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(documents.at(i).language, expected.at(i).language);
        QCOMPARE(documents.at(i).kind, expected.at(i).kind);
        QCOMPARE(documents.at(i).text, expected.at(i).text);
    }
    QVERIFY(parser()->parseLegalDocuments(QByteArray()).isEmpty());
    QVERIFY(ZRTestLog::text().contains(QStringLiteral("ZRJsonParser::parseLegalDocuments")));
}

void TestJsonParser::accountRecordWithNamesAndAddress()
{
    ZRServerAccountData account;
    QVERIFY(parser()->parseServerAccountUserEntity(
        account,
        R"({"user":{"username":"ann@example.org","userID":"1000001","registrationID":"3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77","status":"ACTIVE","registeredBuildNumber":"4482","registeredDeviceType":"DESKTOP_WIN","belongsTo_ref":"","firstname":"Ann","lastname":"Berger","address":{"addressID":55,"firstname":"Ann","lastname":"Berger","city":"Köln","street":"Ringstraße","postcode":"50667","country":"Deutschland","status":"ACTIVE","lastModified":1767225600000,"countryID":"DE","region":"Nordrhein-Westfalen","regionID":"NW","telephone":"","mode":"BILLING","company":"","middlename":"","fax":"","housenumber":"5"}}})"));
    QCOMPARE(account.username(), QStringLiteral("ann@example.org"));
    QCOMPARE(account.userID(), QStringLiteral("1000001"));
    QCOMPARE(account.registrationID(), QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77"));
    QCOMPARE(account.password(), QString());
    QCOMPARE(account.firstName(), QStringLiteral("Ann"));
    QCOMPARE(account.lastName(), QStringLiteral("Berger"));
    QCOMPARE(account.address().addressID(), 55);
    QCOMPARE(account.address().city(), QStringLiteral("Köln"));
    QCOMPARE(account.address().housenumber(), QStringLiteral("5"));
    QCOMPARE(account.address().modeValue(), 0);
    QVERIFY(!parser()->parseServerAccountUserEntity(account, "no json"));
}

void TestJsonParser::addressesNewsAndQuota()
{
    const ZRAddressList addresses = parser()->parseShopAddressDataList(
        R"([{"address":{"addressID":56,"firstname":"Ann","lastname":"Berger","city":"Bonn","street":"Markt","postcode":"53111","country":"Deutschland","status":"ACTIVE","lastModified":1767225600000,"countryID":"DE","region":"Nordrhein-Westfalen","regionID":"NW","telephone":"","mode":"SHIPPING","company":"","middlename":"","fax":"","housenumber":"1"}}])");
    QCOMPARE(addresses.size(), 1);
    QCOMPARE(addresses.first().addressID(), 56);
    QCOMPARE(addresses.first().modeValue(), 1);
    QCOMPARE(addresses.first().street(), QStringLiteral("Markt"));
    QVERIFY(parser()->parseShopAddressDataList("{}").isEmpty());
    QVERIFY(ZRTestLog::text().contains(QStringLiteral("ZRJsonParser::parseShopAddressDataList")));

    const ZRNewsList news = parser()->parseNewsList(
        R"([{"news":{"newsID":7,"title":"Neue Lernkarten","body":"<p>Ab heute gibt es neue Karten.</p>","createdDate":1767225600000,"language":"German"}},{"news":{"newsID":8,"title":"","body":"<p>x</p>","language":"English"}},{"news":{"newsID":9,"title":"T","body":"<p>y</p>","language":"english"}}])");
    QCOMPARE(news.size(), 2);
    QCOMPARE(news.first().newsID(), 7);
    QCOMPARE(news.first().language(), QStringLiteral("DE"));
    QCOMPARE(news.first().createdDate(), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    QCOMPARE(news.last().language(), QStringLiteral("EN"));

    QMap<ZRQuotaStatistic, qlonglong> quota;
    parser()->parseUserQuotaStatistic(
        R"({"quota":104857600,"quotaUsed":1000,"filecards":10000,"filecardsUsed":120})", quota);
    QCOMPARE(quota.value(ZRQuotaStatistic::Quota), 104857600LL);
    QCOMPARE(quota.value(ZRQuotaStatistic::QuotaUsed), 1000LL);
    QCOMPARE(quota.value(ZRQuotaStatistic::Filecards), 10000LL);
    QCOMPARE(quota.value(ZRQuotaStatistic::FilecardsUsed), 120LL);
    QMap<ZRQuotaStatistic, qlonglong> untouched{{ZRQuotaStatistic::Quota, 5}};
    parser()->parseUserQuotaStatistic("broken", untouched);
    parser()->parseUserQuotaStatistic(QByteArray(), untouched);
    QCOMPARE(untouched.size(), 1);
    QCOMPARE(untouched.value(ZRQuotaStatistic::Quota), 5LL);
}

void TestJsonParser::errorBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("userMessage");

    QTest::newRow("error body")
        << QByteArray(
               R"({"error":{"code":401,"message":"BAD_CREDENTIALS","reference":"T-20261226-000042","user_message":"Bitte prüfen"}})")
        << 401 << "BAD_CREDENTIALS"
        << "T-20261226-000042"
        << "Bitte prüfen";
    QTest::newRow("not modified")
        << QByteArray(R"(  {"error":{"code":304,"message":"ENTITY_NOT_MODIFIED_SINCE"}})") << 304
        << "ENTITY_NOT_MODIFIED_SINCE" << QString() << QString();
    QTest::newRow("code below 1") << QByteArray(R"({"error":{"code":0,"message":"X"}})") << 0 << "X"
                                  << QString() << QString();
    QTest::newRow("a list") << QByteArray(R"([{"error":{"code":500}}])") << -1 << QString()
                            << QString() << QString();
    QTest::newRow("a success object")
        << QByteArray(R"({"userID":"1"})") << -1 << QString() << QString() << QString();
    QTest::newRow("empty") << QByteArray() << -1 << QString() << QString() << QString();
    QTest::newRow("ciphertext") << QByteArray::fromHex("f2d97b295fd9b197704131c81e050912") << -1
                                << QString() << QString() << QString();
}

void TestJsonParser::errorBodies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, reference);
    QFETCH(QString, userMessage);

    int gotCode = 99;
    QString gotMessage;
    QString gotReference;
    QString gotUserMessage;
    ZRJsonParser::parseErrorMessage(body, gotCode, gotMessage, gotReference, gotUserMessage);
    QCOMPARE(gotCode, code);
    QCOMPARE(gotMessage, message);
    QCOMPARE(gotReference, reference);
    QCOMPARE(gotUserMessage, userMessage);
}

QTEST_GUILESS_MAIN(TestJsonParser)
#include "tst_jsonparser.moc"
