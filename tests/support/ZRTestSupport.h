#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>

namespace ZRTestSupport {

// The source tree, for fixtures kept beside the tests.
QString sourceDir();
// The build tree, for programs the tests run.
QString binaryDir();
// Writes bytes to a file, making its folder; answers whether all were written.
bool writeFile(const QString& path, const QByteArray& bytes);
// A card text as the editor writes it: Qt's page of the body, with its style header, in
// the font (Arial 12 unless given).
QString editorPage(const QString& body, const QFont& font = QFont(QStringLiteral("Arial"), 12));
// The bytes of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Every file below a folder (hidden ones too), relative to it, sorted.
QStringList filesBelow(const QString& folder);
// A font file under another family name: "Liberation" becomes the ten letters given,
// in the font's name records (UTF-16 and Latin-1 alike).
QByteArray renamedFont(const QByteArray& font, const QByteArray& tenLetters);

// Run-time parts the tests take from Debian packages. Each answers an empty text when the
// part is there, else a message that names the package bringing it, for QVERIFY2:
//     const QString missing = ZRTestSupport::missingProgram(QStringLiteral("openssl"));
//     QVERIFY2(missing.isEmpty(), qPrintable(missing));
// A Qt SQL driver plugin, such as "QSQLITE".
QString missingSqlDriver(const QString& driver);
// A program looked up on PATH, such as "sqlcipher".
QString missingProgram(const QString& program);

} // namespace ZRTestSupport
