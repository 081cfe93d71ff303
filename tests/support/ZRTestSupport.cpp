#include "ZRTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTextDocument>

namespace ZRTestSupport {

namespace {

// The Debian package of each run-time part the tests use (scripts/debian-packages.txt).
QString packageOf(const QString& part)
{
    static const QHash<QString, QString> packages{
        {QStringLiteral("QSQLITE"), QStringLiteral("libqt5sql5-sqlite")},
        {QStringLiteral("sqlcipher"), QStringLiteral("sqlcipher")},
        {QStringLiteral("openssl"), QStringLiteral("openssl")},
        {QStringLiteral("desktop-file-validate"), QStringLiteral("desktop-file-utils")},
        {QStringLiteral("xvfb-run"), QStringLiteral("xvfb")},
        {QStringLiteral("import"), QStringLiteral("imagemagick")},
        {QStringLiteral("rsvg-convert"), QStringLiteral("librsvg2-bin")},
        {QStringLiteral("trayer"), QStringLiteral("trayer")},
    };
    return packages.value(part, QStringLiteral("(unknown: add it to ZRTestSupport's table)"));
}

} // namespace

QString missingSqlDriver(const QString& driver)
{
    if (QSqlDatabase::isDriverAvailable(driver)) {
        return QString();
    }
    return QStringLiteral("The Qt SQL driver %1 is not installed: install the Debian package %2 "
                          "(scripts/setup installs every package the tests need).")
        .arg(driver, packageOf(driver));
}

QString missingProgram(const QString& program)
{
    if (!QStandardPaths::findExecutable(program).isEmpty()) {
        return QString();
    }
    return QStringLiteral("The program %1 is not installed: install the Debian package %2 "
                          "(scripts/setup installs every package the tests need).")
        .arg(program, packageOf(program));
}

QString sourceDir()
{
    return qEnvironmentVariable("MINDORRA_SOURCE_DIR");
}

QString binaryDir()
{
    return qEnvironmentVariable("MINDORRA_BINARY_DIR");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QString editorPage(const QString& body, const QFont& font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(body);
    return document.toHtml();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

QByteArray renamedFont(const QByteArray& font, const QByteArray& tenLetters)
{
    QByteArray result = font;
    const QByteArray from = QByteArrayLiteral("Liberation");
    QByteArray wideFrom;
    QByteArray wideTo;
    for (int i = 0; i < from.size(); ++i) {
        wideFrom.append('\0').append(from.at(i));
        wideTo.append('\0').append(tenLetters.at(i));
    }
    result.replace(wideFrom, wideTo);
    result.replace(from, tenLetters);
    return result;
}

} // namespace ZRTestSupport
