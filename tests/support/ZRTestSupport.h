#pragma once

#include <QString>

namespace ZRTestSupport {

// The source tree, for fixtures kept beside the tests.
QString sourceDir();
// The build tree, for programs the tests run.
QString binaryDir();
// Writes bytes to a file, making its folder; answers whether all were written.
bool writeFile(const QString& path, const QByteArray& bytes);
// A font file under another family name: "Liberation" becomes the ten letters given,
// in the font's name records (UTF-16 and Latin-1 alike).
QByteArray renamedFont(const QByteArray& font, const QByteArray& tenLetters);

} // namespace ZRTestSupport
