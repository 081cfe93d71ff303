// The layers check (cmake/CheckLayers.cmake) on a copy of the tree: it passes on the tree
// as it stands and fails on each kind of break, an include or a link that reaches above
// or beside its folder's rank and a widget module in the engine tier.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class tst_layers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void breaksFail_data();
    void breaksFail();

private:
    // Runs the check on the copy; fills the output and returns whether it passed.
    bool runCheck(QString* output) const;

    std::unique_ptr<QTemporaryDir> m_pTree;
};

namespace {
// The files the check reads: the headers, sources and CMake lists of every top folder.
bool copyTree(const QString& from, const QString& to)
{
    const QDir source(from);
    for (const QString& folder : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.startsWith(QLatin1String("build")) || folder.startsWith(QLatin1Char('.')) ||
            folder == QLatin1String("node_modules")) {
            continue;
        }
        const QDir sub(source.filePath(folder));
        const QStringList files = sub.entryList(
            {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("CMakeLists.txt")},
            QDir::Files);
        if (files.isEmpty()) {
            continue;
        }
        if (!QDir(to).mkpath(folder)) {
            return false;
        }
        for (const QString& file : files) {
            if (!QFile::copy(sub.filePath(file),
                             to + QLatin1Char('/') + folder + QLatin1Char('/') + file)) {
                return false;
            }
        }
    }
    return true;
}

// Restores a file of the copy to what it held when the guard was made.
class ZRRestoredFile
{
public:
    explicit ZRRestoredFile(const QString& path) : m_path(path)
    {
        QFile file(path);
        m_existed = file.open(QIODevice::ReadOnly);
        if (m_existed) {
            m_content = file.readAll();
        }
    }
    ~ZRRestoredFile()
    {
        if (!m_existed) {
            QFile::remove(m_path);
            QDir().rmdir(QFileInfo(m_path).path());
            return;
        }
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(m_content);
        }
    }
    const QByteArray& content() const { return m_content; }

private:
    QString m_path;
    QByteArray m_content;
    bool m_existed = false;
};
} // namespace

void tst_layers::initTestCase()
{
    m_pTree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pTree->isValid());
    QVERIFY(copyTree(QStringLiteral(MINDORRA_SOURCE_ROOT), m_pTree->path()));
}

bool tst_layers::runCheck(QString* output) const
{
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(MINDORRA_CMAKE_COMMAND),
                {QStringLiteral("-DSOURCE_DIR=") + m_pTree->path(), QStringLiteral("-P"),
                 QStringLiteral(MINDORRA_SOURCE_ROOT "/cmake/CheckLayers.cmake")});
    if (!check.waitForFinished(60000)) {
        *output = QStringLiteral("the check did not end");
        return false;
    }
    // CMake breaks long messages across lines; the cases look for them joined.
    *output = QString::fromUtf8(check.readAll()).simplified();
    return check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

void tst_layers::breaksFail_data()
{
    // The file of the copy that is changed, the text that replaces `replaced` in it (or is
    // appended to it when `replaced` is empty), and the message the check must give; an
    // empty message means the check passes.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("tree as it stands") << "storage/CMakeLists.txt"
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("include from a lower folder passes") << "options/ZRSetUpProxy.cpp"
                                                        << ""
                                                        << "#include \"ZRCategoryLessonModel.h\"\n"
                                                        << "";
    QTest::newRow("include above the engine")
        << "storage/ZRDatabase.cpp"
        << ""
        << "#include \"ZRMainView.h\"\n"
        << "storage/ZRDatabase.cpp: ZRMainView.h lies in mainwindow/, above storage/";
    QTest::newRow("include of a higher view folder")
        << "login/ZRRegisterForm.cpp"
        << ""
        << "#include \"ZRMainView.h\"\n"
        << "login/ZRRegisterForm.cpp: ZRMainView.h lies in mainwindow/, above login/";
    QTest::newRow("include of a sibling")
        << "statistics/ZRStatisticsView.cpp"
        << ""
        << "#include \"ZRXMLImportDialog.h\"\n"
        << "statistics/ZRStatisticsView.cpp: ZRXMLImportDialog.h lies in exchange/, a sibling "
           "of statistics/";
    QTest::newRow("exchange engine including its dialog")
        << "exchangeio/ZRXMLReader.cpp"
        << ""
        << "#include \"ZRXMLImportDialog.h\"\n"
        << "exchangeio/ZRXMLReader.cpp: ZRXMLImportDialog.h lies in exchange/, above exchangeio/";
    QTest::newRow("exchange engine including a content command")
        << "exchangeio/ZRXMLImporter.cpp"
        << ""
        << "#include \"ZRLessonCommands.h\"\n"
        << "exchangeio/ZRXMLImporter.cpp: ZRLessonCommands.h lies in content/, a sibling of "
           "exchangeio/";
    QTest::newRow("link of a higher folder")
        << "options/CMakeLists.txt"
        << "LIBS sync"
        << "LIBS login sync"
        << "options/CMakeLists.txt: links login/, above options/";
    QTest::newRow("link of a sibling")
        << "exchange/CMakeLists.txt"
        << "LIBS lessons"
        << "LIBS statistics lessons"
        << "exchange/CMakeLists.txt: links statistics/, a sibling of exchange/";
    QTest::newRow("link added by target_link_libraries")
        << "storage/CMakeLists.txt"
        << ""
        << "target_link_libraries(storage PUBLIC learning)\n"
        << "storage/CMakeLists.txt: links learning/, above storage/";
    QTest::newRow("Qt Widgets in the engine")
        << "cloud/CMakeLists.txt"
        << "Qt5::Network"
        << "Qt5::Network Qt5::Widgets"
        << "cloud/CMakeLists.txt: links Qt5::Widgets in the engine tier";
    QTest::newRow("web engine widgets in the engine")
        << "model/CMakeLists.txt"
        << "Qt5::Gui"
        << "Qt5::Gui Qt5::WebEngineWidgets"
        << "model/CMakeLists.txt: links Qt5::WebEngineWidgets in the engine tier";
    QTest::newRow("web engine widgets in the exchange engine")
        << "exchangeio/CMakeLists.txt"
        << "Qt5::Xml"
        << "Qt5::Xml Qt5::WebEngineWidgets"
        << "exchangeio/CMakeLists.txt: links Qt5::WebEngineWidgets in the engine tier";
    QTest::newRow("Qt Widgets above the engine passes") << "widgets/CMakeLists.txt"
                                                        << "Qt5::Gui"
                                                        << "Qt5::Gui Qt5::Charts"
                                                        << "";
    QTest::newRow("storage facade from a view folder")
        << "learnview/ZRLearnView.cpp"
        << ""
        << "#include \"ZRDatabase.h\"\n"
        << "learnview/ZRLearnView.cpp: includes ZRDatabase.h, but learnview/ reaches stored data "
           "through content/";
    QTest::newRow("facade factory from a view folder")
        << "mainwindow/ZRNewHomeview.cpp"
        << ""
        << "#include \"ZRDatabaseFactory.h\"\n"
        << "mainwindow/ZRNewHomeview.cpp: includes ZRDatabaseFactory.h, but mainwindow/ reaches "
           "stored data through content/";
    QTest::newRow("storage facade from a view header")
        << "login/ZRLoginBaseController.h"
        << ""
        << "#include \"storage/ZRDatabase.h\"\n"
        << "login/ZRLoginBaseController.h: includes ZRDatabase.h, but login/ reaches stored data "
           "through content/";
    QTest::newRow("storage facade from content passes") << "content/ZRCommandResult.cpp"
                                                        << ""
                                                        << "#include \"ZRDatabase.h\"\n"
                                                        << "";
    QTest::newRow("folder without a rank") << "handouts/CMakeLists.txt"
                                           << ""
                                           << "mindorra_add_library(handouts LIBS core)\n"
                                           << "handouts/: a folder of code without a rank";
}

void tst_layers::breaksFail()
{
    QFETCH(QString, file);
    QFETCH(QString, replaced);
    QFETCH(QString, text);
    QFETCH(QString, message);

    const QString path = m_pTree->path() + QLatin1Char('/') + file;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const ZRRestoredFile restored(path);
    QByteArray content = restored.content();
    if (replaced.isEmpty()) {
        content += text.toUtf8();
    } else {
        QVERIFY2(content.contains(replaced.toUtf8()), qPrintable(file));
        content.replace(replaced.toUtf8(), text.toUtf8());
    }
    {
        QFile edited(path);
        QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(edited.write(content), qint64(content.size()));
    }

    QString output;
    const bool passed = runCheck(&output);
    if (message.isEmpty()) {
        QVERIFY2(passed, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("Layers are respected")), qPrintable(output));
    } else {
        QVERIFY2(!passed, qPrintable(output));
        QVERIFY2(output.contains(message), qPrintable(output));
    }
}

QTEST_GUILESS_MAIN(tst_layers)
#include "tst_layers.moc"
