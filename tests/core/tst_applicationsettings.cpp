#include "ZRApplicationSettings.h"
#include "ZRException.h"

#include <QtTest>

class tst_ApplicationSettings : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString fixture(const QByteArray& content)
    {
        static int n = 0;
        const QString path = m_dir.filePath(QStringLiteral("settings%1.xml").arg(++n));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(content);
        }
        return path;
    }

private slots:
    void shippedFile()
    {
        ZRApplicationSettings* settings = ZRApplicationSettings::instance();
        QCOMPARE(settings->getInternalDatabaseVersion(), 28);
        QCOMPARE(settings->getGeneralDatabaseVersion(), QStringLiteral("DB_VERSION_1.13"));
        QCOMPARE(settings->getMaximumChangedCards(), 150);
    }

    void values_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qlonglong>("internal");
        QTest::addColumn<QString>("general");
        QTest::addColumn<qlonglong>("maximum");
        QTest::newRow("all absent") << QByteArray("<settings>\n</settings>") << -1LL << "" << 500LL;
        QTest::newRow("empty elements")
            << QByteArray(
                   "<settings>\n<internal_database_version></internal_database_version>"
                   "<general_database_version/><maximum_changed_cards></maximum_changed_cards>"
                   "</settings>")
            << -1LL << "" << 500LL;
        QTest::newRow("blanks only")
            << QByteArray("<settings>\n<internal_database_version>  </internal_database_version>"
                          "<maximum_changed_cards> </maximum_changed_cards></settings>")
            << 0LL << "" << 0LL;
        QTest::newRow("not a number")
            << QByteArray("<settings>\n<internal_database_version>x28</internal_database_version>"
                          "<maximum_changed_cards>many</maximum_changed_cards></settings>")
            << 0LL << "" << 0LL;
        QTest::newRow("later wins")
            << QByteArray("<settings>\n<maximum_changed_cards>10</maximum_changed_cards>"
                          "<maximum_changed_cards>20</maximum_changed_cards>"
                          "<general_database_version>A</general_database_version>"
                          "<general_database_version>B</general_database_version></settings>")
            << -1LL << "B" << 20LL;
        QTest::newRow("child element first stores nothing")
            << QByteArray("<settings>\n<maximum_changed_cards><x>5</x></maximum_changed_cards>"
                          "</settings>")
            << -1LL << "" << 500LL;
        // The root's start tag consumes the token after it: without a line break there, the
        // first element is read as the root's content and not stored.
        QTest::newRow("first element glued to the root")
            << QByteArray("<settings><maximum_changed_cards>3</maximum_changed_cards></settings>")
            << -1LL << "" << 500LL;
        QTest::newRow("error keeps what came before")
            << QByteArray("<settings>\n<maximum_changed_cards>7</maximum_changed_cards><broken"
                          "<internal_database_version>3</internal_database_version></settings>")
            << -1LL << "" << 7LL;
    }
    void values()
    {
        QFETCH(QByteArray, content);
        QFETCH(qlonglong, internal);
        QFETCH(QString, general);
        QFETCH(qlonglong, maximum);
        ZRApplicationSettings settings(fixture(content));
        QCOMPARE(settings.getInternalDatabaseVersion(), internal);
        QCOMPARE(settings.getGeneralDatabaseVersion(), general);
        QCOMPARE(settings.getMaximumChangedCards(), maximum);
    }

    void rawValues()
    {
        ZRApplicationSettings settings(
            fixture("<settings>\n  <maximum_changed_cards>9</maximum_changed_cards></settings>"));
        QCOMPARE(settings.get(QStringLiteral("settings")).toString(), QStringLiteral("\n  "));
        QVERIFY(!settings.get(QStringLiteral("nothing_like_it")).isValid());
        QCOMPARE(settings.get(QStringLiteral("maximum_changed_cards")).toString(),
                 QStringLiteral("9"));
    }

    void unopenableFileThrowsCode20()
    {
        ZRApplicationSettings settings(m_dir.filePath(QStringLiteral("absent.xml")));
        QVERIFY(!settings.isSettingsFileOpen());
        const QList<QPair<QString, std::function<void()>>> getters = {
            {"getInternalDatabaseVersion", [&] { settings.getInternalDatabaseVersion(); }},
            {"getGeneralDatabaseVersion", [&] { settings.getGeneralDatabaseVersion(); }},
            {"getMaximumChangedCards", [&] { settings.getMaximumChangedCards(); }},
            {"get", [&] { settings.get(QStringLiteral("x")); }},
        };
        for (const auto& getter : getters) {
            try {
                getter.second();
                QFAIL("no exception");
            } catch (const ZRException& e) {
                QCOMPARE(e.errorCode(), ZRException::SettingsFileNotOpen);
                QVERIFY(QString::fromUtf8(e.what()).endsWith(
                    QStringLiteral("ZRApplicationSettings::%1: The application-settings file is "
                                   "not open! Giving up.")
                        .arg(getter.first)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(tst_ApplicationSettings)
#include "tst_applicationsettings.moc"
