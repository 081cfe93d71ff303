// Every property of every entity, in declaration order: the order is the field
// order of the JSON mapping, the XML exchange and the database binding. Each
// property is written and read back; the expected value is the written one except
// where the entity's rules say otherwise.
#include "ZRAnswerInputItem.h"
#include "ZRAnswerStatistics.h"
#include "ZRCategory.h"
#include "ZRConfig.h"
#include "ZRDeviceEntity.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardStatistics.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRLearnHistory.h"
#include "ZRLearnSelection.h"
#include "ZRLearningHistory.h"
#include "ZRLesson.h"
#include "ZRLocalUserInformation.h"
#include "ZRMedia.h"
#include "ZRModelTestDoubles.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRNews.h"
#include "ZRServerAccountData.h"
#include "ZRShopAddressData.h"
#include "ZRStatistic.h"
#include "ZRSyncTimestampObject.h"
#include "ZRUser.h"

#include <QMetaProperty>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Marks a read that answers a fresh unique name instead of the written value.
const QString FRESH_UUID = QStringLiteral("<fresh uuid>");
const qlonglong MS = 1767225600123;

struct Field
{
    const char* name;
    QVariant written;
    QVariant expected; // invalid: the written value
};

using Factory = std::function<QObject*()>;
} // namespace

Q_DECLARE_METATYPE(QList<Field>)
Q_DECLARE_METATYPE(Factory)

class TestEntityProperties : public QObject
{
    Q_OBJECT

private slots:
    void everyPropertyInOrder_data();
    void everyPropertyInOrder();
    void copyPropertiesTakesEveryProperty();
    void failedCopyKeepsSecretsOutOfTheLog();
};

void TestEntityProperties::everyPropertyInOrder_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QList<Field>>("fields");

    QTest::newRow("ZRCategory") << Factory([] { return new ZRCategory(); })
                                << QList<Field>{
                                       {"title", "Biology", {}},
                                       {"lastModified", MS, {}},
                                       {"status", "REMOVED", {}},
                                       {"user_ref", "1000001", {}},
                                       {"cloudID", 42LL, {}},
                                       {"defaultCategory", true, {}},
                                       {"commercialCategory", false, true},
                                       {"examCategory", true, {}},
                                       {"userCategoryID", "C-7", {}},
                                   };
    QTest::newRow("ZRLesson") << Factory([] { return new ZRLesson(); })
                              << QList<Field>{
                                     {"title", "Cells", {}},
                                     {"cloudID", 43LL, {}},
                                     {"learnGroup", 5LL, {}},
                                     {"learnGroupExam", 6LL, {}},
                                     {"lastModified", MS, {}},
                                     {"orderID", 3, {}},
                                     {"category_ref", 42LL, {}},
                                     {"parent_ref", 44LL, {}},
                                     {"status", "CREATED", {}},
                                     {"mediaType", true, {}},
                                     {"mediaName", "first.mp4", "exchanged.mp4"},
                                     {"xmlUniqueMediaName", "exchanged.mp4", FRESH_UUID},
                                     {"originalMediaName", "", "exchanged.mp4"},
                                     {"userLessonID", "L-1", {}},
                                     {"expirationDate", MS + 1, {}},
                                 };
    QTest::newRow("ZRFileCard")
        << Factory([] { return new ZRFileCard(); })
        << QList<Field>{
               {"cloudID", 45LL, {}},        {"lastModified", MS, {}},
               {"orderID", 2, {}},           {"shared", true, {}},
               {"shareable", false, {}},     {"type", "TEXT", {}},
               {"crib", "c", "S(E(c))"},     {"question", "q", "S(E(q))"},
               {"answer", "a", "S(E(a))"},   {"lesson_ref", 43LL, {}},
               {"status", "REMOVED", {}},    {"expirationDate", MS + 2, {}},
               {"userCardID", "F-9", {}},    {"maxAllowedMCAnswer", 4, {}},
               {"displayType", "MATCH", {}}, {"pretendPossibleAnswers", true, {}},
               {"casesensitive", true, {}},  {"vocabCard", true, {}},
           };
    QTest::newRow("ZRMultipleChoiceOption")
        << Factory([] { return new ZRMultipleChoiceOption(); })
        << QList<Field>{
               {"state", true, {}},
               {"answer", "<p>yes</p>", "S(E(<p>yes</p>))"},
               {"explanation", "<p>why</p>", "S(E(<p>why</p>))"},
           };
    QTest::newRow("ZRAnswerInputItem") << Factory([] { return new ZRAnswerInputItem(); })
                                       << QList<Field>{
                                              {"answer", "a &lt; b", "a < b"},
                                              {"belongsTo", "answer", {}},
                                              {"uuid", "3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77", {}},
                                              {"orderID", 2LL, {}},
                                          };
    QTest::newRow("ZRMedia") << Factory([] { return new ZRMedia(); })
                             << QList<Field>{
                                    {"cloudID", 46LL, {}},         {"lastModified", MS, {}},
                                    {"type", "AUDIO", {}},         {"status", "ACTIVE", {}},
                                    {"card_ref", 45LL, {}},        {"lesson_ref", 43LL, {}},
                                    {"mediaName", "song.mp3", {}}, {"originalName", "Song.mp3", {}},
                                    {"latexFormula", "x^2", {}},   {"isWebFormula", true, {}},
                                };
    QTest::newRow("ZRFilecardUserdata")
        << Factory([] { return new ZRFilecardUserdata(); })
        << QList<Field>{
               {"lastModified", MS, {}}, {"status", "REMOVED", {}},  {"cloudID", 47LL, {}},
               {"card_ref", 45LL, {}},   {"is_favourite", true, {}},
           };
    QTest::newRow("ZRFilecardUserdataNote")
        << Factory([] { return new ZRFilecardUserdataNote(); })
        << QList<Field>{
               {"lastModified", MS, {}},   {"status", "REMOVED", {}}, {"cloudID", 48LL, {}},
               {"userdata_ref", 47LL, {}}, {"text", "remember", {}},  {"orderID", 1, {}},
           };
    QTest::newRow("ZRAnswerStatistics") << Factory([] { return new ZRAnswerStatistics(); })
                                        << QList<Field>{
                                               {"uuID", "{3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77}",
                                                "3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77"},
                                               {"card_ref", 45LL, {}},
                                               {"rightAnswer", true, {}},
                                               {"method_ref", 1, {}},
                                               {"currentBox", 3, {}},
                                               {"startTime", MS, {}},
                                               {"answerTime", MS + 5000, {}},
                                           };
    QTest::newRow("ZRFilecardLearningMethod")
        << Factory([] { return new ZRFilecardLearningMethod(); })
        << QList<Field>{
               {"currentBox", 5, {}},   {"lastModified", MS, {}}, {"lastLearned", MS - 1, {}},
               {"method_ref", 2, {}},   {"card_ref", 45LL, {}},   {"status", "REMOVED", {}},
               {"activated", true, {}},
           };
    QTest::newRow("ZRFilecardStatistics")
        << Factory([] { return new ZRFilecardStatistics(); })
        << QList<Field>{
               {"lastModified", MS, {}},    {"status", "REMOVED", {}},   {"card_ref", 45LL, {}},
               {"rightAnswerCount", 7, {}}, {"wrongAnswerCount", 2, {}},
           };
    QTest::newRow("ZRLearningHistory")
        << Factory([] { return new ZRLearningHistory(); })
        << QList<Field>{
               {"lastModified", MS, {}},
               {"status", "ACTIVE", {}},
               {"timestamp", MS - 3600000, {}},
               {"method_ref", 1, {}},
               {"device_ref", "0123456789ABCDEF0123456789ABCDEF01234567", {}},
               {"durationInSeconds", 600, {}},
               {"rightAnswerCount", 25, {}},
               {"wrongAnswerCount", 5, {}},
               {"numberOfFilecardAnswered", 30, {}},
               {"factorOfSuccess", 0.83f, {}},
               {"cardsInBox1", 10, {}},
               {"cardsInBox2", 8, {}},
               {"cardsInBox3", 6, {}},
               {"cardsInBox4", 3, {}},
               {"cardsInBox5", 1, {}},
               // learner_ref reads and writes the count of box 6.
               {"cardsInBox6", 2, 4},
               {"learner_ref", 4, {}},
               {"exam_ref", 9LL, {}},
               {"durationInMs", 600000LL, {}},
           };
    QTest::newRow("ZRLearnSelection")
        << Factory([] { return new ZRLearnSelection(); })
        << QList<Field>{
               {"lastModified", MS, {}},
               {"status", "REMOVED", {}},
               {"method_ref", 2, {}},
               {"category_ref", 42LL, {}},
               {"selectedLessons_ref", QVariantList({"12", 7}), QVariantList({12LL, 7LL})},
           };
    QTest::newRow("ZRConfig") << Factory([] { return new ZRConfig(); })
                              << QList<Field>{
                                     {"key", "box_1_days", {}},
                                     {"value", "1", {}},
                                     {"lastModified", MS, {}},
                                 };
    QTest::newRow("ZRUser") << Factory([] { return new ZRUser(); })
                            << QList<Field>{
                                   {"username", "ann@example.org", {}},
                                   {"password", "digest", {}},
                                   {"userid", "1000001", {}},
                                   {"status", "REMOVED", {}},
                               };
    QTest::newRow("ZRServerAccountData") << Factory([] { return new ZRServerAccountData(); })
                                         << QList<Field>{
                                                {"username", "ann@example.org", {}},
                                                {"password", "geheim42", {}},
                                                {"userID", "1000001", {}},
                                                {"registrationID", "reg", {}},
                                                {"status", "REMOVED", {}},
                                                {"registeredBuildNumber", "4483", {}},
                                                {"registeredDeviceType", "MOBILE", {}},
                                                {"belongsTo_ref", "1000000", {}},
                                            };
    QTest::newRow("ZRShopAddressData")
        << Factory([] { return new ZRShopAddressData(); })
        << QList<Field>{
               {"firstname", "Ann", {}},  {"lastname", "Berger", {}},
               {"city", "Köln", {}},      {"street", "Ringstraße", {}},
               {"postcode", "50667", {}}, {"country", "Deutschland", {}},
               {"status", "REMOVED", {}}, {"lastModified", MS, {}},
               {"countryID", "DE", {}},   {"region", "Nordrhein-Westfalen", {}},
               {"regionID", "NW", {}},    {"telephone", "0221", {}},
               {"mode", "SHIPPING", {}},  {"company", "Halvoren", {}},
               {"middlename", "M", {}},   {"fax", "0222", {}},
               {"housenumber", "5", {}},
           };
    QTest::newRow("ZRDeviceEntity")
        << Factory([] { return new ZRDeviceEntity(); })
        << QList<Field>{
               {"type", "DESKTOP_OSX", {}}, {"id", 3, {}},
               {"hardwareID", "ABC", {}},   {"name", "Mindorra von Ann", {}},
               {"enabled", true, {}},       {"lastUsed", 86400000LL, {}},
               {"lastDeactivated", MS, {}},
           };
    QTest::newRow("ZRLocalUserInformation")
        << Factory([] { return new ZRLocalUserInformation(); }) << QList<Field>{};
    QTest::newRow("ZRNews") << Factory([] { return new ZRNews(); }) << QList<Field>{};
    QTest::newRow("ZRSyncTimestampObject")
        << Factory([] { return new ZRSyncTimestampObject(); }) << QList<Field>{};
    QTest::newRow("ZRLearnHistory")
        << Factory([] { return new ZRLearnHistory(1, 2, 3, 4); }) << QList<Field>{};
    QTest::newRow("ZRStatistic") << Factory([] { return new ZRStatistic(0); }) << QList<Field>{};
}

void TestEntityProperties::everyPropertyInOrder()
{
    QFETCH(Factory, factory);
    QFETCH(QList<Field>, fields);
    ZRMarkingConverter converter;
    std::unique_ptr<QObject> object(factory());
    const QMetaObject* meta = object->metaObject();
    QCOMPARE(QByteArray(meta->className()), QByteArray(QTest::currentDataTag()));

    QStringList declared;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        declared << QString::fromLatin1(meta->property(i).name());
    }
    QStringList expectedNames;
    for (const Field& field : fields) {
        expectedNames << QString::fromLatin1(field.name);
    }
    QCOMPARE(declared, expectedNames);

    for (const Field& field : fields) {
        QVERIFY2(object->setProperty(field.name, field.written), field.name);
    }
    for (const Field& field : fields) {
        const QVariant read = object->property(field.name);
        const QVariant expected = field.expected.isValid() ? field.expected : field.written;
        if (expected.userType() == QMetaType::QString && expected.toString() == FRESH_UUID) {
            QVERIFY2(QUuid(read.toString()).isNull() == false, field.name);
            QVERIFY2(!read.toString().contains('{'), field.name);
            QVERIFY2(read != object->property(field.name), field.name);
            continue;
        }
        QVariant converted = expected;
        QVERIFY2(converted.convert(read.userType()), field.name);
        QVERIFY2(read == converted,
                 qPrintable(QStringLiteral("%1: read %2, expected %3")
                                .arg(field.name, read.toString(), converted.toString())));
    }
}

void TestEntityProperties::copyPropertiesTakesEveryProperty()
{
    ZRFileCard source;
    source.setCloudID(45);
    source.setTypeValue(2);
    source.setUserCardID("F-9");
    source.setQuestionHtml("q");
    source.setObjectName("source");
    ZRFileCard target;
    target.copyProperties(source);
    QCOMPARE(target.cloudID(), 45);
    QCOMPARE(target.typeValue(), 2);
    QCOMPARE(target.userCardID(), QStringLiteral("F-9"));
    QCOMPARE(target.questionHtml(), QStringLiteral("q"));
    QCOMPARE(target.objectName(), QStringLiteral("source"));

    // A target without the source's properties keeps its values and gains none.
    ZRConfig config;
    config.setKey("k");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Can't copy .*ZRFileCard.*cloudID.*45"));
    config.copyProperties(source);
    QCOMPARE(config.key(), QStringLiteral("k"));
    QVERIFY(config.dynamicPropertyNames().isEmpty());
    QCOMPARE(config.lastModified(), source.lastModified());
}

namespace {
QStringList g_debugLines;
void recordDebugLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_debugLines.append(message);
}
} // namespace

// The debug output goes to the log file: a property that fails to copy must not put
// a password, a registration id or a hardware ID there.
void TestEntityProperties::failedCopyKeepsSecretsOutOfTheLog()
{
    ZRServerAccountData account;
    account.setUsername("anna@example.org");
    account.setPassword("Geheim-123");
    account.setRegistrationID("REG-4711");
    ZRDeviceEntity device;
    device.setHardwareID("53540D3550F79E8495B4AD48A7B8431A1468874F");
    ZRConfig target;
    g_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordDebugLine);
    target.copyProperties(account);
    target.copyProperties(device);
    qInstallMessageHandler(previous);
    const QString output = g_debugLines.join(QLatin1Char('\n'));
    QVERIFY2(output.contains(QStringLiteral("anna@example.org")), qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("password")));
    QVERIFY(output.contains(QStringLiteral("hardwareID")));
    QVERIFY2(!output.contains(QStringLiteral("Geheim-123")), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("REG-4711")), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("53540D3550F7")), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestEntityProperties)
#include "tst_entityproperties.moc"
