#include "ZRCryptoService.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRInstallationValues.h"
#include "ZRLearningOptions.h"
#include "ZRTestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The learning options on a new enciphered user database.
class tst_LearningOptions : public QObject
{
    Q_OBJECT
private:
    ZRTestDatabase m_database;
    ZRLearningDefaultOptionsWriter m_writer;

    ZRDatabase* db() { return getDatabase(); }

    QString stored(const QString& key)
    {
        QString value = QStringLiteral("<none>");
        // False also for an option that is not stored: the value then stays "<none>".
        static_cast<void>(db()->loadOption(key, value));
        return value;
    }

    void removeRow(const QString& key)
    {
        QSqlQuery query(QSqlDatabase::database(db()->connectionName()));
        query.prepare(QStringLiteral("DELETE FROM ZROption WHERE option_key = ?;"));
        query.addBindValue(key);
        QVERIFY(query.exec());
    }

private slots:
    void initTestCase()
    {
        ZRDefaultOptionsWriter::install(&m_writer);
        QVERIFY(m_database.open(QString::fromLatin1(
            ZRCryptoService::buildKeyMaterial(QStringLiteral("R"), QStringLiteral("H")))));
    }

    void cleanupTestCase()
    {
        db()->closeDatabaseConnection();
        ZRDefaultOptionsWriter::install(nullptr);
    }

    void defaultRows()
    {
        QSqlQuery query(QSqlDatabase::database(db()->connectionName()));
        QVERIFY(query.exec(QStringLiteral(
            "SELECT option_key, option_value, object_changed_timestamp, changed FROM ZROption "
            "ORDER BY id;")));
        QStringList keys;
        QMap<QString, QString> values;
        while (query.next()) {
            keys.append(query.value(0).toString());
            values.insert(query.value(0).toString(), query.value(1).toString());
            QCOMPARE(query.value(2).toLongLong(), 1LL);
            QCOMPARE(query.value(3).toInt(), 0);
        }
        QCOMPARE(keys.size(), 21);
        QStringList sorted = keys;
        sorted.sort();
        QCOMPARE(keys, sorted); // written in ascending key order
        QCOMPARE(values.value(QStringLiteral("box_1_prob")), QStringLiteral("50"));
        QCOMPARE(values.value(QStringLiteral("box_6_days")), QStringLiteral("80"));
        QCOMPARE(values.value(QStringLiteral("filecards_per_day_longterm")), QStringLiteral("-1"));
        QCOMPARE(values.value(QStringLiteral("default_font_name")), QStringLiteral("Arial"));
        QVERIFY(!values.contains(QStringLiteral("always_show_crib")));
        QVERIFY(!values.contains(QStringLiteral("default_font_underline")));
    }

    void currentLearningMethod_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("method");
        QTest::newRow("missing") << QString() << 0;
        QTest::newRow("seven") << "7" << 0;
        QTest::newRow("minus one") << "-1" << 0;
        QTest::newRow("long-time") << "1" << 1;
        QTest::newRow("sequence") << "2" << 2;
    }

    void currentLearningMethod()
    {
        QFETCH(QString, value);
        QFETCH(int, method);
        if (value.isNull()) {
            removeRow(QStringLiteral("current_learnengine"));
        } else {
            storeOptionValue(QStringLiteral("current_learnengine"), value);
        }
        QCOMPARE(::currentLearningMethod().id(), method);
    }

    void boxesStopAtTheFirstMissingRow()
    {
        storeBoxProbabilities(40, 30, 10, 10, 5, 5);
        QCOMPARE(stored(QStringLiteral("box_4_prob")), QStringLiteral("10"));
        removeRow(QStringLiteral("box_3_prob"));
        int b[6] = {-1, -1, -1, -1, -1, -1};
        loadBoxProbabilities(b[0], b[1], b[2], b[3], b[4], b[5]);
        QCOMPARE(QList<int>({b[0], b[1], b[2], b[3], b[4], b[5]}),
                 QList<int>({40, 30, -1, -1, -1, -1}));
        storeBoxDays(2, 4, 8, 16, 32, 64);
        loadBoxDays(b[0], b[1], b[2], b[3], b[4], b[5]);
        QCOMPARE(QList<int>({b[0], b[1], b[2], b[3], b[4], b[5]}),
                 QList<int>({2, 4, 8, 16, 32, 64}));
    }

    void cribAndTwistWriteTheirDefaults()
    {
        removeRow(QStringLiteral("always_show_crib"));
        removeRow(QStringLiteral("twist_question_answer"));
        QVERIFY(!alwaysShowCrib());
        QCOMPARE(stored(QStringLiteral("always_show_crib")), QStringLiteral("0"));
        QVERIFY(!twistQuestionAnswer());
        QCOMPARE(stored(QStringLiteral("twist_question_answer")), QStringLiteral("1"));
        setTwistQuestionAnswer(true);
        QCOMPARE(stored(QStringLiteral("twist_question_answer")), QStringLiteral("0"));
        QVERIFY(twistQuestionAnswer());
        setAlwaysShowCrib(true);
        QVERIFY(alwaysShowCrib());
    }

    void defaultFont()
    {
        storeOptionValue(QStringLiteral("default_font_size"), QStringLiteral("10.5"));
        storeOptionValue(QStringLiteral("default_font_bold"), QStringLiteral("1"));
        const QFont font = loadDefaultFont();
        QCOMPARE(font.pointSizeF(), 10.5);
        QVERIFY(font.bold());
        QVERIFY(!font.italic());
        QVERIFY(!font.underline());
        QCOMPARE(font.family(), QStringLiteral("Arial"));
    }

    void userEditsAreFlaggedChanged()
    {
        storeCurrentLearnEngine(2);
        QSqlQuery query(QSqlDatabase::database(db()->connectionName()));
        QVERIFY(query.exec(QStringLiteral(
            "SELECT changed FROM ZROption WHERE option_key = 'current_learnengine';")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QString value = QStringLiteral("kept");
        loadOptionValue(QStringLiteral("no such option"), value);
        QCOMPARE(value, QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(tst_LearningOptions)
#include "tst_learningoptions.moc"
