#include "ZRAutostartEntry.h"
#include "ZRNativeSettings.h"
#include "ZRSharedDataLocation.h"
#include "ZRTestSupport.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Reads an Exec value back the way a desktop session does: string escapes first, then
// the quoting of the one argument, then the doubled percent sign.
QString unquoteExec(const QString& value, bool* ok)
{
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            if (next == QLatin1Char('n')) {
                unescaped += QLatin1Char('\n');
            } else if (next == QLatin1Char('t')) {
                unescaped += QLatin1Char('\t');
            } else if (next == QLatin1Char('r')) {
                unescaped += QLatin1Char('\r');
            } else if (next == QLatin1Char('s')) {
                unescaped += QLatin1Char(' ');
            } else {
                unescaped += next;
            }
        } else {
            unescaped += value.at(i);
        }
    }
    *ok = unescaped.size() >= 2 && unescaped.startsWith(QLatin1Char('"')) &&
          unescaped.endsWith(QLatin1Char('"'));
    QString argument;
    for (int i = 1; *ok && i < unescaped.size() - 1; ++i) {
        QChar c = unescaped.at(i);
        if (c == QLatin1Char('\\')) {
            c = unescaped.at(++i);
            *ok = QStringLiteral("\"`$\\").contains(c);
        } else if (c == QLatin1Char('%')) {
            *ok = unescaped.at(++i) == QLatin1Char('%');
        } else if (QStringLiteral("\"`$").contains(c)) {
            *ok = false; // must have been escaped
        }
        argument += c;
    }
    return argument;
}

QString execLineOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return QString();
    }
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec="))) {
            return line.mid(5);
        }
    }
    return QString();
}

} // namespace

class TestDesktopIntegration : public QObject
{
    Q_OBJECT
private slots:
    void autostartEntry_data();
    void autostartEntry();
    void autostartNeedsAbsolutePath();
    void sharedDataLocation();
    void nativeSettingsFileIsOwnerOnly();
};

void TestDesktopIntegration::autostartEntry_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/mindorra");
    QTest::newRow("spaces") << QStringLiteral("/opt/My Programs/Mindorra 2/mindorra");
    QTest::newRow("shell characters")
        << QStringLiteral("/tmp/a\"b`c$HOME\\d;e&f|g'h(i)*?#~<>/mindorra");
    QTest::newRow("percent") << QStringLiteral("/tmp/100%/mindorra %f");
    QTest::newRow("beyond ASCII") << QStringLiteral("/home/zoë/Программы/マインド/mindorra");
}

void TestDesktopIntegration::autostartEntry()
{
    QFETCH(QString, program);
    const QString file = ZRAutostartEntry::filePath();
    QCOMPARE(file, qEnvironmentVariable("XDG_CONFIG_HOME") +
                       QStringLiteral("/autostart/mindorra.desktop"));

    QVERIFY(ZRAutostartEntry::remove());
    QVERIFY(!ZRAutostartEntry::exists());
    QVERIFY(ZRAutostartEntry::write(program));
    QVERIFY(ZRAutostartEntry::exists());

    const QString exec = execLineOf(file);
    QCOMPARE(exec, ZRAutostartEntry::execValue(program));
    bool ok = false;
    QCOMPARE(unquoteExec(exec, &ok), program);
    QVERIFY2(ok, qPrintable(exec));

    const QString missing = ZRTestSupport::missingProgram(QStringLiteral("desktop-file-validate"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("desktop-file-validate"), {file});
    QVERIFY(process.waitForFinished(30000));
    const QByteArray output = process.readAll();
    QVERIFY2(process.exitCode() == 0 && output.trimmed().isEmpty(), output.constData());

    QVERIFY(ZRAutostartEntry::remove());
    QVERIFY(!ZRAutostartEntry::exists());
    QVERIFY(!QFile::exists(file));
}

void TestDesktopIntegration::autostartNeedsAbsolutePath()
{
    QVERIFY(!ZRAutostartEntry::write(QStringLiteral("mindorra")));
    QVERIFY(!ZRAutostartEntry::write(QString()));
    QVERIFY(!ZRAutostartEntry::exists());
}

void TestDesktopIntegration::sharedDataLocation()
{
    const QByteArray saved = qgetenv("MINDORRA_SHARED_DATA");
    QVERIFY(!saved.isEmpty());
    QCOMPARE(ZRSharedDataLocation::path(), QString::fromLocal8Bit(saved));
    qputenv("MINDORRA_SHARED_DATA", saved + "/sub/../other/");
    QCOMPARE(ZRSharedDataLocation::path(), QString::fromLocal8Bit(saved) + "/other");
    qunsetenv("MINDORRA_SHARED_DATA");
    QCOMPARE(ZRSharedDataLocation::path(),
             qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Mindorra"));
    qputenv("MINDORRA_SHARED_DATA", saved);
}

void TestDesktopIntegration::nativeSettingsFileIsOwnerOnly()
{
    QSettings settings(QStringLiteral("Halvoren"), QStringLiteral("IntegrationTest"));
    QVERIFY(!QFile::exists(settings.fileName()));
    QVERIFY(ZRNativeSettings::restrictFile(settings));
    const QFile::Permissions ownerOnly =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QCOMPARE(QFile::permissions(settings.fileName()), ownerOnly);
    // A file made earlier with wider rights is narrowed, and a rewrite keeps the mode.
    QFile::setPermissions(settings.fileName(), ownerOnly | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(ZRNativeSettings::restrictFile(settings));
    settings.setValue(QStringLiteral("key"), 1);
    settings.sync();
    QCOMPARE(QFile::permissions(settings.fileName()), ownerOnly);
    QCOMPARE(settings.value(QStringLiteral("key")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestDesktopIntegration)
#include "tst_desktopintegration.moc"
