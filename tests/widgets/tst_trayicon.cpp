#include "ZRLogger.h"
#include "ZRTextTable.h"
#include "ZRTrayIcon.h"

#include <QFile>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {
const QString kWarning = QStringLiteral("System Tray Icon Feature is unavailable.");

QString logText()
{
    QFile file(ZRLogger::getLogDirectory() + QStringLiteral("Mindorra.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// CTest runs this test twice: offscreen, where no tray exists, and on a virtual X
// screen with a tray host (with-tray-host.sh sets MINDORRA_TRAY_HOST).
bool withTrayHost()
{
    return qEnvironmentVariableIsSet("MINDORRA_TRAY_HOST");
}
} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT
private slots:
    void withoutTrayOnlyAWarning();
    void withTrayTheIconShows();
    void oneInstance();
};

void TestTrayIcon::withoutTrayOnlyAWarning()
{
    if (withTrayHost()) {
        QSKIP("runs where no system tray exists");
    }
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    const int before = logText().count(kWarning);
    ZRTrayIcon tray;
    QVERIFY(!tray.trayIcon());
    QVERIFY(!tray.findChild<QSystemTrayIcon*>());
    const QString log = logText();
    QCOMPARE(log.count(kWarning), before + 1);
    QVERIFY(log.contains(QStringLiteral("WARN")));
}

void TestTrayIcon::withTrayTheIconShows()
{
    if (!withTrayHost()) {
        QSKIP("runs on a screen with a tray host (with-tray-host.sh)");
    }
    // The host takes a moment to start.
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 15000);
    ZRTrayIcon tray;
    QSystemTrayIcon* icon = tray.trayIcon();
    QVERIFY(icon);
    QCOMPARE(icon->parent(), &tray);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->toolTip(), ZRTextTable::text(14224));
    QVERIFY(!icon->toolTip().isEmpty());
    QVERIFY(!icon->icon().isNull());
    // The host took the icon in: it has a place on the screen.
    QTRY_VERIFY_WITH_TIMEOUT(!icon->geometry().isEmpty(), 10000);
    QVERIFY(!logText().contains(kWarning));
}

void TestTrayIcon::oneInstance()
{
    QCOMPARE(ZRTrayIcon::instance(), ZRTrayIcon::instance());
    QCOMPARE(ZRTrayIcon::instance()->trayIcon() != nullptr,
             QSystemTrayIcon::isSystemTrayAvailable());
}

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
