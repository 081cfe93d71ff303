#include "ZRException.h"
#include "ZRInstallationValues.h"
#include "ZRSystemInformation.h"
#include "ZRTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kCurrent = QString::fromLatin1(ZRInstallationValues::kCurrentVersionKey);
const QString kSetup = QString::fromLatin1(ZRInstallationValues::kSetupKey);
const QString kProduct = QStringLiteral("DigitalProductId");
const QString kDate = QStringLiteral("InstallDate");

QByteArray bytesFrom(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values) {
        bytes.append(char(v));
    }
    return bytes;
}

QByteArray repeated(int value, int count)
{
    return QByteArray(count, char(value));
}

void setInstallation(ZRInjectedInstallationValues& values, const QString& key,
                     const QByteArray& productId, const QByteArray& keyField, quint32 date)
{
    values.setValue(key, kProduct,
                    ZRInjectedInstallationValues::digitalProductId(productId, keyField));
    values.setValue(key, kDate, ZRInjectedInstallationValues::installDate(date));
}

// Expected identifiers are the SHA-1 of "product/keyfield hex/date", taken with sha1sum.
const QString kStandardId = QStringLiteral("53540D3550F79E8495B4AD48A7B8431A1468874F");

std::shared_ptr<ZRInjectedInstallationValues> standardValues()
{
    auto values = std::make_shared<ZRInjectedInstallationValues>();
    setInstallation(*values, kCurrent, "00330-80000-00000-AA123",
                    bytesFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 1577836800u);
    values->addKey(kSetup);
    return values;
}

} // namespace

class TestSystemInformation : public QObject
{
    Q_OBJECT
private slots:
    void version();
    void identifier_data();
    void identifier();
    void productIdStopsAtFirstZero();
    void missingKeyRaises22();
    void unreadableValuesRaise23_data();
    void unreadableValuesRaise23();
    void earlierInstallationsDepthFirst();
    void noEarlierInstallations();
    void overrideAnswersWhileSet();
    void repeatedCallsSeeChangedValues();
    void machineIdSourceIsStable();
    void machineIdMissingLeavesKeyClosed();
    void singletonReadsInstalledSource();
};

void TestSystemInformation::version()
{
    auto values = standardValues();
    ZRSystemInformation info(values.get());
    QCOMPARE(info.getProgramVersionString(), QStringLiteral("2.9.2.4482"));
    QCOMPARE(info.getProgramVersion(), 2924482L);
    QCOMPARE(info.getInternalVersionNumber(), 4482L);
}

void TestSystemInformation::identifier_data()
{
    QTest::addColumn<QByteArray>("productId");
    QTest::addColumn<QByteArray>("keyField");
    QTest::addColumn<quint32>("date");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ordinary") << QByteArray("00330-80000-00000-AA123")
                              << bytesFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
                              << 1577836800u << kStandardId;
    QTest::newRow("24 non-zero bytes, date 0")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX")
        << bytesFrom({0xff, 0xee, 0xdd, 0xcc, 0xbb, 0xaa, 0x99, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33,
                      0x22, 0x11})
        << 0u << QStringLiteral("7BCB46EC793AF9235EC5D31EA21EA626925E051F");
    QTest::newRow("date above 2^31, zero key field")
        << QByteArray("00330-80000-00000-AA123") << repeated(0, 15) << 4294967295u
        << QStringLiteral("F13AA69BC0A379C8DB7A98B900409D301C7744A9");
}

void TestSystemInformation::identifier()
{
    QFETCH(QByteArray, productId);
    QFETCH(QByteArray, keyField);
    QFETCH(quint32, date);
    QFETCH(QString, expected);

    ZRInjectedInstallationValues values;
    setInstallation(values, kCurrent, productId, keyField, date);
    ZRSystemInformation info(&values);
    const QString id = info.getUniqueSystemIdentifierAsString();
    QCOMPARE(id, expected);
    QCOMPARE(info.getUniqueSystemIdentifierAsString(), id);
}

void TestSystemInformation::productIdStopsAtFirstZero()
{
    // Bytes after the terminating zero, and after the 24-byte field, do not count.
    QByteArray blob =
        ZRInjectedInstallationValues::digitalProductId(QByteArray("ABC\0XYZ", 7), repeated(0, 15));
    blob[8 + 24] = 'Q';
    ZRInjectedInstallationValues values;
    values.setValue(kCurrent, kProduct, blob);
    values.setValue(kCurrent, kDate, ZRInjectedInstallationValues::installDate(3000000000u));
    ZRSystemInformation info(&values);
    QCOMPARE(info.getUniqueSystemIdentifierAsString(),
             QStringLiteral("BC3AA190912029E690455F8A6FD0CA0B2EB08F13"));
}

void TestSystemInformation::missingKeyRaises22()
{
    ZRInjectedInstallationValues values;
    values.addKey(kSetup);
    try {
        ZRSystemInformation info(&values);
        QFAIL("no exception");
    } catch (const ZRException& e) {
        QCOMPARE(int(e.errorCode()), 22);
    }
    values.setAccessDenied(kCurrent, true);
    QVERIFY_EXCEPTION_THROWN(ZRSystemInformation info(&values), ZRException);
}

void TestSystemInformation::unreadableValuesRaise23_data()
{
    QTest::addColumn<QByteArray>("productBlob");
    QTest::addColumn<bool>("withDate");
    QTest::addColumn<QString>("status");

    const QByteArray blob =
        ZRInjectedInstallationValues::digitalProductId("00330-80000-00000-AA123", repeated(1, 15));
    QTest::newRow("no product id") << QByteArray() << true << QStringLiteral("(Status 2)");
    QTest::newRow("product id too long")
        << blob + QByteArray(1, 'x') << true << QStringLiteral("(Status 234)");
    QTest::newRow("no install date") << blob << false << QStringLiteral("(Status 2)");
}

void TestSystemInformation::unreadableValuesRaise23()
{
    QFETCH(QByteArray, productBlob);
    QFETCH(bool, withDate);
    QFETCH(QString, status);

    ZRInjectedInstallationValues values;
    values.addKey(kCurrent);
    if (!productBlob.isEmpty()) {
        values.setValue(kCurrent, kProduct, productBlob);
    }
    if (withDate) {
        values.setValue(kCurrent, kDate, ZRInjectedInstallationValues::installDate(1));
    }
    ZRSystemInformation info(&values);
    try {
        info.getUniqueSystemIdentifierAsString();
        QFAIL("no exception");
    } catch (const ZRException& e) {
        QCOMPARE(int(e.errorCode()), 23);
        QVERIFY2(QString::fromUtf8(e.what()).contains(status), e.what());
    }
}

void TestSystemInformation::earlierInstallationsDepthFirst()
{
    auto values = standardValues();
    const QString first = kSetup + QStringLiteral("\\Source OS (Updated on 1/2/2020 10:00:00)");
    const QString nested = first + QStringLiteral("\\Source OS (Updated on 3/4/2018 09:00:00)");
    const QString empty = kSetup + QStringLiteral("\\Status");
    const QString deeper = empty + QStringLiteral("\\Old");
    setInstallation(*values, first, "OLD-1", repeated(0x0a, 15), 1000);
    setInstallation(*values, nested, "OLD-2", repeated(0x0b, 15), 2000);
    values->addKey(empty);
    setInstallation(*values, deeper, "OLD-3", repeated(0x0c, 15), 3000);
    // Keys that show only one value, or whose values cannot be read, are passed over.
    values->setValue(kSetup + QStringLiteral("\\Half"), kProduct, QByteArray(164, '\0'));
    values->setValue(kSetup + QStringLiteral("\\Broken"), kProduct, QByteArray(200, 'x'));
    values->setValue(kSetup + QStringLiteral("\\Broken"), kDate, QByteArray(4, '\0'));

    ZRSystemInformation info(values.get());
    const QStringList expected = {QStringLiteral("F8534AF20A0FB381213D9A9F014E7B8466BA68B8"),
                                  QStringLiteral("C6613B225CFBDE0DC207FDA2849864AA91787568"),
                                  QStringLiteral("630F9B49AA9AC379BB7FC9B50F666E5B6EBC4495")};
    QCOMPARE(info.getUniqueSystemIdentifierAlternativesAsString(), expected);
    // The current installation is not among them.
    QCOMPARE(info.getUniqueSystemIdentifierAsString(), kStandardId);
}

void TestSystemInformation::noEarlierInstallations()
{
    auto values = standardValues();
    ZRSystemInformation info(values.get());
    QVERIFY(info.getUniqueSystemIdentifierAlternativesAsString().isEmpty());
}

void TestSystemInformation::overrideAnswersWhileSet()
{
    auto values = standardValues();
    ZRSystemInformation info(values.get());
    info.overrideUniqueSystemIdentifier(QStringLiteral("X"));
    // The override answers without reading the installation values.
    values->removeValue(kCurrent, kProduct);
    QCOMPARE(info.getUniqueSystemIdentifierAsString(), QStringLiteral("X"));
    setInstallation(*values, kCurrent, "00330-80000-00000-AA123",
                    bytesFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 1577836800u);
    info.overrideUniqueSystemIdentifier(QString());
    QCOMPARE(info.getUniqueSystemIdentifierAsString(), kStandardId);
}

void TestSystemInformation::repeatedCallsSeeChangedValues()
{
    // Each card asks for the identifier; a value changed in place, a value removed or
    // a newly installed source is seen by the very next call.
    auto values = standardValues();
    ZRSystemInformation info(values.get());
    QCOMPARE(info.getUniqueSystemIdentifierAsString(), kStandardId);
    QCOMPARE(info.getUniqueSystemIdentifierAsString(), kStandardId);
    setInstallation(*values, kCurrent, "00330-80000-00000-AA123", repeated(0, 15), 4294967295u);
    QCOMPARE(info.getUniqueSystemIdentifierAsString(),
             QStringLiteral("F13AA69BC0A379C8DB7A98B900409D301C7744A9"));
    values->removeValue(kCurrent, kDate);
    try {
        info.getUniqueSystemIdentifierAsString();
        QFAIL("no exception");
    } catch (const ZRException& e) {
        QCOMPARE(int(e.errorCode()), 23);
    }
    info.overrideUniqueSystemIdentifier(QStringLiteral("X"));
    QCOMPARE(info.getUniqueSystemIdentifierAsString(), QStringLiteral("X"));
    info.overrideUniqueSystemIdentifier(QString());
    setInstallation(*values, kCurrent, "00330-80000-00000-AA123",
                    bytesFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 1577836800u);
    QCOMPARE(info.getUniqueSystemIdentifierAsString(), kStandardId);

    ZRInstallationValues::setCurrent(standardValues());
    ZRSystemInformation current(nullptr);
    QCOMPARE(current.getUniqueSystemIdentifierAsString(), kStandardId);
    auto other = std::make_shared<ZRInjectedInstallationValues>();
    setInstallation(*other, kCurrent, "00330-80000-00000-AA123", repeated(0, 15), 4294967295u);
    ZRInstallationValues::setCurrent(other);
    QCOMPARE(current.getUniqueSystemIdentifierAsString(),
             QStringLiteral("F13AA69BC0A379C8DB7A98B900409D301C7744A9"));
    ZRInstallationValues::setCurrent(nullptr);
}

void TestSystemInformation::machineIdSourceIsStable()
{
    QTemporaryDir dir;
    const QString fileA = dir.filePath(QStringLiteral("a"));
    const QString fileB = dir.filePath(QStringLiteral("b"));
    QVERIFY(ZRTestSupport::writeFile(fileA, "0123456789abcdef0123456789abcdef\n"));
    QVERIFY(ZRTestSupport::writeFile(fileB, "fedcba9876543210fedcba9876543210\n"));

    ZRMachineIdInstallationValues a1({fileA});
    ZRMachineIdInstallationValues a2({dir.filePath(QStringLiteral("missing")), fileA});
    ZRMachineIdInstallationValues b({fileB});
    const QString idA1 = ZRSystemInformation(&a1).getUniqueSystemIdentifierAsString();
    const QString idA2 = ZRSystemInformation(&a2).getUniqueSystemIdentifierAsString();
    const QString idB = ZRSystemInformation(&b).getUniqueSystemIdentifierAsString();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{40}$")).match(idA1).hasMatch());
    QCOMPARE(idA2, idA1);
    QVERIFY(idB != idA1);
    QVERIFY(ZRSystemInformation(&a1).getUniqueSystemIdentifierAlternativesAsString().isEmpty());

    // The product ID is five groups of digits, ended by a zero inside its field.
    char blob[164] = {};
    quint32 size = sizeof blob;
    QCOMPARE(a1.queryValue(kCurrent, kProduct, blob, &size), long(ZRInstallationValues::Success));
    QCOMPARE(size, 164u);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{5}-[0-9]{3}-[0-9]{3}-[0-9]{3}-[0-9]{5}$"))
                .match(QString::fromLatin1(blob + 8))
                .hasMatch());
}

void TestSystemInformation::machineIdMissingLeavesKeyClosed()
{
    QTemporaryDir dir;
    const QString malformed = dir.filePath(QStringLiteral("m"));
    QVERIFY(ZRTestSupport::writeFile(malformed, "not an identifier\n"));
    for (const QStringList& files :
         {QStringList{dir.filePath(QStringLiteral("none"))}, QStringList{malformed}}) {
        ZRMachineIdInstallationValues values(files);
        try {
            ZRSystemInformation info(&values);
            QFAIL("no exception");
        } catch (const ZRException& e) {
            QCOMPARE(int(e.errorCode()), 22);
        }
    }
}

void TestSystemInformation::singletonReadsInstalledSource()
{
    // A first use that cannot open the installation key raises code 22; the next use
    // tries again.
    ZRInstallationValues::setCurrent(std::make_shared<ZRInjectedInstallationValues>());
    try {
        ZRSystemInformation::instance();
        QFAIL("no exception");
    } catch (const ZRException& e) {
        QCOMPARE(int(e.errorCode()), 22);
    }
    ZRInstallationValues::setCurrent(standardValues());
    QCOMPARE(ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString(), kStandardId);
    auto other = std::make_shared<ZRInjectedInstallationValues>();
    setInstallation(*other, kCurrent, "00330-80000-00000-AA123", repeated(0, 15), 4294967295u);
    ZRInstallationValues::setCurrent(other);
    QCOMPARE(ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString(),
             QStringLiteral("F13AA69BC0A379C8DB7A98B900409D301C7744A9"));
    ZRInstallationValues::setCurrent(nullptr);
}

QTEST_GUILESS_MAIN(TestSystemInformation)
#include "tst_systeminformation.moc"
