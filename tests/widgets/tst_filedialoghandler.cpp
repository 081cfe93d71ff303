#include "ZRFileDialogHandler.h"
#include "ZRModalResponder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Kind = ZRFileDialogRequest::Kind;

QString choose(Kind kind, int key, const QString& answer, const QString& dir = QString())
{
    ZRFileDialogHandler::setNextFileName(answer);
    return kind == ZRFileDialogRequest::Open
               ? ZRFileDialogHandler::getOpenFileName(key, QStringLiteral("Datei"), dir)
               : ZRFileDialogHandler::getSaveFileName(key, QStringLiteral("Datei"), dir);
}

QString startedIn()
{
    return ZRFileDialogHandler::lastRequest().dir;
}
} // namespace

Q_DECLARE_METATYPE(ZRFileDialogRequest::Kind)

// Each case runs on keys of its own: the memory lasts for the whole run.
class TestFileDialogHandler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void foldersAreRememberedPerKey_data();
    void foldersAreRememberedPerKey();
    void aCancelKeepsTheMemory_data();
    void aCancelKeepsTheMemory();
    void theCallersFolderWins();
    void savingInANewFolderRemembersIt();
    void theRequestReachesTheDialog();
    void aRealDialogIsAnsweredAndRemembered();

private:
    QTemporaryDir m_folder;
};

void TestFileDialogHandler::init()
{
    QVERIFY(m_folder.isValid());
    ZRFileDialogHandler::clearNextFileNames();
}

void TestFileDialogHandler::foldersAreRememberedPerKey_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("otherKey");
    QTest::newRow("open, media") << ZRFileDialogRequest::Open << 1 << 0;
    QTest::newRow("save, legal documents") << ZRFileDialogRequest::Save << 2 << 10;
}

void TestFileDialogHandler::foldersAreRememberedPerKey()
{
    QFETCH(Kind, kind);
    QFETCH(int, key);
    QFETCH(int, otherKey);
    const QString pictures = m_folder.filePath(QStringLiteral("Bilder"));
    QVERIFY(QDir().mkpath(pictures));

    const QString chosen = pictures + QStringLiteral("/haus.png");
    QCOMPARE(choose(kind, key, chosen), chosen);
    QCOMPARE(startedIn(), QDir::homePath());
    QCOMPARE(ZRFileDialogHandler::lastRequest().kind, kind);

    choose(kind, key, pictures + QStringLiteral("/baum.png"));
    QCOMPARE(startedIn(), pictures);
    // Another key has a memory of its own.
    choose(kind, otherKey, QString());
    QCOMPARE(startedIn(), QDir::homePath());
    // Open and save dialogs share the memory of a key.
    choose(kind == ZRFileDialogRequest::Open ? ZRFileDialogRequest::Save
                                             : ZRFileDialogRequest::Open,
           key, QString());
    QCOMPARE(startedIn(), pictures);
}

void TestFileDialogHandler::aCancelKeepsTheMemory_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("open") << ZRFileDialogRequest::Open;
    QTest::newRow("save") << ZRFileDialogRequest::Save;
}

void TestFileDialogHandler::aCancelKeepsTheMemory()
{
    QFETCH(Kind, kind);
    const int key = 20 + int(kind);
    choose(kind, key, m_folder.filePath(QStringLiteral("liste.csv")));
    QCOMPARE(choose(kind, key, QString()), QString());
    QCOMPARE(startedIn(), m_folder.path());
    choose(kind, key, QString());
    QCOMPARE(startedIn(), m_folder.path());
}

void TestFileDialogHandler::theCallersFolderWins()
{
    const int key = 30;
    const QString own = m_folder.filePath(QStringLiteral("eigen"));
    QVERIFY(QDir().mkpath(own));
    choose(ZRFileDialogRequest::Open, key, m_folder.filePath(QStringLiteral("a.xml")));
    choose(ZRFileDialogRequest::Open, key, own + QStringLiteral("/b.xml"), own);
    QCOMPARE(startedIn(), own);
    // The folder of the file then chosen is remembered.
    choose(ZRFileDialogRequest::Open, key, QString());
    QCOMPARE(startedIn(), own);
}

void TestFileDialogHandler::savingInANewFolderRemembersIt()
{
    const int key = 40;
    const QString missing = m_folder.filePath(QStringLiteral("neu/ordner"));
    QVERIFY(!QFileInfo::exists(missing));
    choose(ZRFileDialogRequest::Save, key, missing + QStringLiteral("/agb.txt"));
    choose(ZRFileDialogRequest::Save, key, QString());
    QCOMPARE(startedIn(), missing);
}

void TestFileDialogHandler::theRequestReachesTheDialog()
{
    ZRFileDialogHandler::setNextFileName(QStringLiteral("/tmp/x.csv"));
    ZRFileDialogHandler::setNextFileName(QString());
    QCOMPARE(ZRFileDialogHandler::pendingFileNames(), 2);
    QCOMPARE(ZRFileDialogHandler::getOpenFileName(50, QStringLiteral("CSV importieren"), QString(),
                                                  QStringLiteral("CSV (*.csv);;Text (*.txt)"),
                                                  nullptr, QStringLiteral("Text (*.txt)")),
             QStringLiteral("/tmp/x.csv"));
    const ZRFileDialogRequest request = ZRFileDialogHandler::lastRequest();
    QCOMPARE(request.key, 50);
    QCOMPARE(request.caption, QStringLiteral("CSV importieren"));
    QCOMPARE(request.filter, QStringLiteral("CSV (*.csv);;Text (*.txt)"));
    QCOMPARE(request.selectedFilter, QStringLiteral("Text (*.txt)"));
    // Answers are taken in order.
    QCOMPARE(ZRFileDialogHandler::getOpenFileName(50), QString());
    QCOMPARE(ZRFileDialogHandler::pendingFileNames(), 0);
}

void TestFileDialogHandler::aRealDialogIsAnsweredAndRemembered()
{
    // Without a queued answer Qt's own dialog comes up, in the remembered folder.
    const int key = 60;
    const QString folder = m_folder.filePath(QStringLiteral("echt"));
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/karten.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    choose(ZRFileDialogRequest::Open, key, folder + QStringLiteral("/karten.csv"));

    QString shownFolder;
    ZRModalResponder responder([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        shownFolder = dialog->directory().absolutePath();
        dialog->selectFile(QStringLiteral("karten.csv"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const QString chosen =
        ZRFileDialogHandler::getOpenFileName(key, QStringLiteral("Datei"), QString(), QString(),
                                             nullptr, QString(), QFileDialog::DontUseNativeDialog);
    QVERIFY(responder.answered());
    QCOMPARE(shownFolder, folder);
    QCOMPARE(chosen, folder + QStringLiteral("/karten.csv"));
}

QTEST_MAIN(TestFileDialogHandler)
#include "tst_filedialoghandler.moc"
