#include "ZRCloudTestServer.h"
#include "ZRModalResponder.h"
#include "ZRNetworkManager.h"
#include "ZRProgramVersion.h"
#include "ZRTestUpdateFeed.h"
#include "ZRTextTable.h"
#include "ZRUpdate.h"
#include "ZRUpdateLoader.h"
#include "ZRUpdaterUi.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 kNoUpdateTitleText = 8705;
constexpr qint64 kNoUpdateText = 8706;

// A feed of this system with one item of the given internal build.
QString feedWithBuild(long build)
{
    return QStringLiteral("<updates><channel><os>win</os><item><title>Mindorra 2.9.3</title>"
                          "<link>https://updates.example/Update.pkg</link>"
                          "<description><![CDATA[<p>Faster <b>sync</b>.</p>]]></description>"
                          "<ver_major>2</ver_major><ver_minor>9</ver_minor>"
                          "<ver_release>3</ver_release><ver_internal>%1</ver_internal>"
                          "</item></channel></updates>")
        .arg(build);
}

// The dialog after the feed arrived, as the loader reports it.
void deliverFeed(ZRUpdaterUi& dialog, const QString& feed)
{
    dialog.loader()->parseUpdateFeed(feed);
    dialog.slotUpdateLoaderFeedretrievalStatusChanged(ZRUpdateLoader::DownloadRunning);
    dialog.slotUpdateLoaderFeedretrievalStatusChanged(ZRUpdateLoader::Finished);
}

template <typename T>
T* part(ZRUpdaterUi& dialog, const char* name)
{
    return dialog.findChild<T*>(QLatin1String(name));
}

bool shown(ZRUpdaterUi& dialog, const char* name)
{
    return part<QWidget>(dialog, name)->isVisibleTo(&dialog);
}

QString sharedFile(const QString& name)
{
    return qEnvironmentVariable("MINDORRA_SHARED_DATA") + QLatin1Char('/') + name;
}

// The event loop's exit reaches every loop that runs later, the modal ones of the next
// tests too, until the application's own loop has run once.
void clearTheExit()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Records the addresses handed to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void record(const QUrl& url) { urls << url; }
};

} // namespace

class tst_UpdaterUi : public QObject
{
    Q_OBJECT

private slots:
    void constructorReplacesTheDesignTexts();
    void newerVersionIsOffered();
    void releaseNoteLinksLeaveOnlyForTheWeb();
    void noNewerVersionNeverOpensTheWindow();
    void openedWindowShowsThatThereIsNoUpdate();
    void emptyOrFailedFeedLeavesTheWindowHidden_data();
    void emptyOrFailedFeedLeavesTheWindowHidden();
    void downloadShowsTheProgressPart();
    void failedPackageWarnsAndOffersAgain();
    void acceptedInstallationEndsTheEventLoopWith998();
    void declinedInstallationHidesTheWindow();
    void escapeClosesTheWindowInEveryState_data();
    void escapeClosesTheWindowInEveryState();

    void downloadFromTheServerAndInstall();
    void refusedPackageFromTheServerIsReported();

private:
    // The server of this executable, reset and trusted, and an empty shared folder.
    ZRCloudTestServer* server();
};

ZRCloudTestServer* tst_UpdaterUi::server()
{
    // An empty shared folder, so each test sees only what it downloads.
    const QString shared = qEnvironmentVariable("MINDORRA_SHARED_DATA");
    QDir(shared).removeRecursively();
    QDir().mkpath(shared);
    ZRCloudTestServer* server = ZRCloudTestServer::instance();
    if (server->isRunning()) {
        server->useForClient();
        server->reset();
    }
    return server;
}

void tst_UpdaterUi::constructorReplacesTheDesignTexts()
{
    ZRUpdaterUi dialog;
    QVERIFY(dialog.parent() == nullptr);
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog.size(), QSize(525, 315));
    QCOMPARE(dialog.windowTitle(), ZRTextTable::text(8701).arg(QStringLiteral("Mindorra")));
    QVERIFY(dialog.windowTitle().contains(QStringLiteral("Mindorra")));
    QCOMPARE(part<QLabel>(dialog, "headline")->text(), dialog.windowTitle());
    QCOMPARE(part<QPushButton>(dialog, "pushButton")->text(), ZRTextTable::text(8702));
    QCOMPARE(part<QPushButton>(dialog, "pushButtonNotNow")->text(), ZRTextTable::text(8702));
    QCOMPARE(part<QPushButton>(dialog, "pushButtonDownload")->text(), ZRTextTable::text(8703));
    QCOMPARE(part<QLabel>(dialog, "label")->text(), ZRTextTable::text(8704));
    // Replaced only once a feed has been read.
    QCOMPARE(part<QLabel>(dialog, "labelUpdateTitle")->text(), QStringLiteral("I18N Title"));
    QCOMPARE(part<QLabel>(dialog, "labelVersionString")->text(), QStringLiteral("Version Number"));
    QVERIFY(!part<QTextBrowser>(dialog, "textBrowser")->openLinks());
}

void tst_UpdaterUi::newerVersionIsOffered()
{
    ZRUpdaterUi dialog;
    deliverFeed(dialog, feedWithBuild(ZRProgramVersion::kInternalBuild + 1));

    QVERIFY(dialog.isVisible());
    QCOMPARE(part<QLabel>(dialog, "labelUpdateTitle")->text(), QStringLiteral("Mindorra 2.9.3"));
    QCOMPARE(part<QLabel>(dialog, "labelVersionString")->text(),
             QStringLiteral("2.9.3.%1").arg(ZRProgramVersion::kInternalBuild + 1));
    QVERIFY(shown(dialog, "labelVersionString"));
    QTextBrowser* notes = part<QTextBrowser>(dialog, "textBrowser");
    QCOMPARE(notes->toPlainText(), QStringLiteral("Faster sync."));
    QVERIFY(notes->toHtml().contains(QStringLiteral("font-weight:600")));

    QVERIFY(shown(dialog, "widgetUpdateControlsContainer"));
    QVERIFY(shown(dialog, "pushButtonDownload"));
    QVERIFY(part<QPushButton>(dialog, "pushButtonDownload")->isEnabled());
    QVERIFY(shown(dialog, "pushButtonNotNow"));
    QVERIFY(!shown(dialog, "widgetDownloadProgress"));
    QVERIFY(!shown(dialog, "pushButton"));

    part<QPushButton>(dialog, "pushButtonNotNow")->click();
    QVERIFY(!dialog.isVisible());
}

void tst_UpdaterUi::releaseNoteLinksLeaveOnlyForTheWeb()
{
    UrlRecorder recorder;
    const QStringList schemes{"https", "file", "smb"};
    for (const QString& scheme : schemes) {
        QDesktopServices::setUrlHandler(scheme, &recorder, "record");
    }
    ZRUpdaterUi dialog;
    deliverFeed(dialog, feedWithBuild(ZRProgramVersion::kInternalBuild + 1));
    QTextBrowser* notes = part<QTextBrowser>(dialog, "textBrowser");
    const QUrl before = notes->source();
    emit notes->anchorClicked(QUrl(QStringLiteral("https://halvoren.example/notes")));
    emit notes->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    emit notes->anchorClicked(QUrl(QStringLiteral("smb://host/share")));
    for (const QString& scheme : schemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl(QStringLiteral("https://halvoren.example/notes"))});
    // The notes themselves stay where they are.
    QCOMPARE(notes->source(), before);
    QCOMPARE(notes->toPlainText(), QStringLiteral("Faster sync."));
}

void tst_UpdaterUi::noNewerVersionNeverOpensTheWindow()
{
    ZRUpdaterUi dialog;
    deliverFeed(dialog, feedWithBuild(ZRProgramVersion::kInternalBuild));
    QVERIFY(!dialog.isVisible());
}

void tst_UpdaterUi::openedWindowShowsThatThereIsNoUpdate()
{
    // As the main window shows it when the user's database is too new for the program.
    ZRUpdaterUi dialog;
    dialog.show();
    deliverFeed(dialog, feedWithBuild(ZRProgramVersion::kInternalBuild));

    QVERIFY(dialog.isVisible());
    QCOMPARE(part<QLabel>(dialog, "labelUpdateTitle")->text(),
             ZRTextTable::text(kNoUpdateTitleText));
    QCOMPARE(part<QTextBrowser>(dialog, "textBrowser")->toPlainText(),
             ZRTextTable::text(kNoUpdateText));
    QVERIFY(!shown(dialog, "labelVersionString"));
    QVERIFY(!part<QPushButton>(dialog, "pushButtonDownload")->isEnabled());
    QVERIFY(!part<QPushButton>(dialog, "pushButton")->isEnabled());
}

void tst_UpdaterUi::emptyOrFailedFeedLeavesTheWindowHidden_data()
{
    QTest::addColumn<QString>("feed");
    QTest::addColumn<int>("status");
    QTest::newRow("feed without items") << QStringLiteral("<updates/>") << 3;
    QTest::newRow("malformed feed") << QStringLiteral("<updates><channel>") << 3;
    QTest::newRow("feed download failed") << QString() << 1;
}

void tst_UpdaterUi::emptyOrFailedFeedLeavesTheWindowHidden()
{
    QFETCH(QString, feed);
    QFETCH(int, status);

    ZRUpdaterUi dialog;
    dialog.loader()->parseUpdateFeed(feed);
    dialog.slotUpdateLoaderFeedretrievalStatusChanged(ZRUpdateLoader::DownloadRunning);
    dialog.slotUpdateLoaderFeedretrievalStatusChanged(status);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(part<QLabel>(dialog, "labelUpdateTitle")->text(), QStringLiteral("I18N Title"));
    QVERIFY(shown(dialog, "widgetUpdateControlsContainer"));
}

void tst_UpdaterUi::downloadShowsTheProgressPart()
{
    ZRUpdaterUi dialog;
    deliverFeed(dialog, feedWithBuild(ZRProgramVersion::kInternalBuild + 1));
    dialog.slotUpdateLoaderPackageStatusChanged(ZRUpdateLoader::DownloadRunning);

    QVERIFY(shown(dialog, "widgetDownloadProgress"));
    QVERIFY(part<QWidget>(dialog, "widgetDownloadProgress")->isEnabled());
    QVERIFY(shown(dialog, "pushButton"));
    QVERIFY(!shown(dialog, "widgetUpdateControlsContainer"));
    QVERIFY(!shown(dialog, "pushButtonDownload"));
    QVERIFY(!shown(dialog, "pushButtonNotNow"));

    emit dialog.loader()->signalProgressChanged(42);
    QCOMPARE(part<QProgressBar>(dialog, "progressBar")->value(), 42);
}

void tst_UpdaterUi::failedPackageWarnsAndOffersAgain()
{
    ZRUpdaterUi dialog;
    deliverFeed(dialog, feedWithBuild(ZRProgramVersion::kInternalBuild + 1));

    // The item has no digest: the loader refuses it before any download.
    QString warning;
    ZRModalResponder responder([&](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            warning = message->text();
            message->button(QMessageBox::Ok)->click();
        }
    });
    part<QPushButton>(dialog, "pushButtonDownload")->click();
    QVERIFY(responder.answered());
    QVERIFY(!responder.leftOpen());
    QVERIFY(!dialog.loader()->errorText().isEmpty());
    QCOMPARE(warning,
             ZRTextTable::text(8708) + QStringLiteral(": ") + dialog.loader()->errorText());

    QVERIFY(dialog.isVisible());
    QVERIFY(shown(dialog, "widgetUpdateControlsContainer"));
    QVERIFY(shown(dialog, "pushButtonDownload"));
    QVERIFY(!shown(dialog, "widgetDownloadProgress"));
}

void tst_UpdaterUi::acceptedInstallationEndsTheEventLoopWith998()
{
    ZRUpdaterUi dialog;
    deliverFeed(dialog, feedWithBuild(ZRProgramVersion::kInternalBuild + 1));

    QString question;
    bool noFocused = false;
    ZRModalResponder responder([&](QWidget* box) {
        question = box->findChild<QLabel*>(QStringLiteral("label"))->text();
        noFocused = box->focusWidget() == box->findChild<QAbstractButton*>(QStringLiteral("no"));
        box->findChild<QAbstractButton*>(QStringLiteral("yes"))->click();
    });
    QTimer::singleShot(0, &dialog, [&]() {
        dialog.slotUpdateLoaderPackageStatusChanged(ZRUpdateLoader::Finished);
    });
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, [&]() { loop.exit(-1); });
    const int code = loop.exec();
    clearTheExit();
    QCOMPARE(code, ZRUpdaterUi::kInstallExitCode);
    QCOMPARE(ZRUpdaterUi::kInstallExitCode, 998);
    QVERIFY(responder.answered());
    QCOMPARE(question, ZRTextTable::text(8710).arg(QStringLiteral("Mindorra")));
    QVERIFY(noFocused);
}

void tst_UpdaterUi::declinedInstallationHidesTheWindow()
{
    ZRUpdaterUi dialog;
    deliverFeed(dialog, feedWithBuild(ZRProgramVersion::kInternalBuild + 1));
    QVERIFY(dialog.isVisible());

    ZRModalResponder responder(
        [](QWidget* box) { box->findChild<QAbstractButton*>(QStringLiteral("no"))->click(); });
    dialog.slotUpdateLoaderPackageStatusChanged(ZRUpdateLoader::Finished);
    QVERIFY(responder.answered());
    QVERIFY(!dialog.isVisible());
}

void tst_UpdaterUi::escapeClosesTheWindowInEveryState_data()
{
    QTest::addColumn<int>("packageStatus");
    QTest::newRow("offering") << 0;
    QTest::newRow("downloading") << int(ZRUpdateLoader::DownloadRunning);
}

void tst_UpdaterUi::escapeClosesTheWindowInEveryState()
{
    QFETCH(int, packageStatus);

    ZRUpdaterUi dialog;
    deliverFeed(dialog, feedWithBuild(ZRProgramVersion::kInternalBuild + 1));
    if (packageStatus != 0) {
        dialog.slotUpdateLoaderPackageStatusChanged(packageStatus);
    }
    QVERIFY(dialog.isVisible());

    // Other keys do nothing, Return included.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_A);
    QVERIFY(dialog.isVisible());

    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

void tst_UpdaterUi::downloadFromTheServerAndInstall()
{
    ZRCloudTestServer* server = this->server();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    const QByteArray package = ZRTestUpdateFeed::packageBytes(3 * 1024 * 1024);
    QVERIFY(ZRTestUpdateFeed::publish(*server, package, ZRTestUpdateFeed::hexDigest(package)));

    ZRUpdaterUi dialog;
    dialog.slotStartLoaderLater();
    QVERIFY(!dialog.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 20000);
    QCOMPARE(part<QLabel>(dialog, "labelUpdateTitle")->text(), QStringLiteral("Mindorra 2.9.3"));

    // The question comes once the whole package is there; its responder starts with
    // the last percent, so that the download does not use up its turns.
    QByteArray packageWhenAsked;
    QByteArray digestWhenAsked;
    const auto answerYes = [&](QWidget* box) {
        packageWhenAsked = QFile(sharedFile("Update.pkg")).exists() ? "present" : "";
        QFile digest(sharedFile("Update.pkg.sha256"));
        digestWhenAsked = digest.open(QIODevice::ReadOnly) ? digest.readAll() : QByteArray();
        box->findChild<QAbstractButton*>(QStringLiteral("yes"))->click();
    };
    std::unique_ptr<ZRModalResponder> responder;
    // The bar while the package comes, as the learner sees it.
    QList<int> values;
    bool progressShown = true;
    connect(part<QProgressBar>(dialog, "progressBar"), &QProgressBar::valueChanged, this,
            [&](int value) {
                values.append(value);
                // 0 is the reset when the download starts, before the progress part shows.
                if (value > 0) {
                    progressShown = progressShown && shown(dialog, "widgetDownloadProgress") &&
                                    !shown(dialog, "widgetUpdateControlsContainer");
                }
                if (value == 100 && !responder) {
                    responder = std::make_unique<ZRModalResponder>(answerYes);
                }
            });
    QTimer::singleShot(0, &dialog,
                       [&]() { part<QPushButton>(dialog, "pushButtonDownload")->click(); });
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, [&]() { loop.exit(-1); });
    const int code = loop.exec();
    clearTheExit();

    QCOMPARE(code, 998);
    QVERIFY(responder && responder->answered());
    QCOMPARE(values.first(), 0);
    QCOMPARE(values.last(), 100);
    QVERIFY(progressShown);
    QCOMPARE(packageWhenAsked, QByteArray("present"));
    QCOMPARE(digestWhenAsked, ZRTestUpdateFeed::hexDigest(package).toLatin1() + '\n');
    QFile written(sharedFile("Update.pkg"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), package);
}

void tst_UpdaterUi::refusedPackageFromTheServerIsReported()
{
    ZRCloudTestServer* server = this->server();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    const QByteArray package = ZRTestUpdateFeed::packageBytes(200 * 1024);
    QVERIFY(ZRTestUpdateFeed::publish(*server, package,
                                      ZRTestUpdateFeed::hexDigest(package + "tampered")));

    ZRUpdaterUi dialog;
    dialog.slotStartLoaderLater();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isVisible(), 20000);

    // The warning comes only once the whole package has been read: the responder
    // keeps looking for it while the download goes on.
    QString warning;
    ZRModalResponder responder(
        [&](QWidget* box) {
            if (auto* message = qobject_cast<QMessageBox*>(box)) {
                warning = message->text();
                message->button(QMessageBox::Ok)->click();
            }
        },
        1000000);
    part<QPushButton>(dialog, "pushButtonDownload")->click();
    QTRY_VERIFY_WITH_TIMEOUT(responder.answered(), 20000);
    QTRY_VERIFY(shown(dialog, "pushButtonDownload"));

    // The whole warning in the program's language: the reason comes from the text table.
    QCOMPARE(warning, ZRTextTable::text(8708) + QStringLiteral(": ") + ZRTextTable::text(32604));
    QVERIFY(warning.contains(QStringLiteral("SHA-256")));
    QVERIFY(dialog.isVisible());
    QVERIFY(!QFile::exists(sharedFile("Update.pkg")));
    QVERIFY(!QFile::exists(sharedFile("Update.pkg.sha256")));
    QCOMPARE(QDir(qEnvironmentVariable("MINDORRA_SHARED_DATA")).entryList(QDir::Files),
             QStringList());
}

QTEST_MAIN(tst_UpdaterUi)
#include "tst_updaterui.moc"
