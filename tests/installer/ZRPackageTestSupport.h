#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Helpers of the installer tests: records written by hand (also ones the package
// writer never makes), folder snapshots and the shared log.
namespace ZRPackageTestSupport {

// One record: the path and the block, serialised as the package has them.
QByteArray rawRecord(const QString& path, const QByteArray& block);
// One record of a file with these contents (its block is qCompress at level -1).
QByteArray record(const QString& path, const QByteArray& contents);
// The record paths of a package, in file order; stops at the first damaged record.
QStringList recordPaths(const QByteArray& package);

// Writes a package and, when `withDigest`, its digest file beside it.
bool writePackage(const QString& path, const QByteArray& package, bool withDigest = true);

// Every entry below a folder, hidden ones included: a file gives its contents and
// permissions, a folder "<folder>". Two equal snapshots mean an unchanged tree.
QMap<QString, QString> snapshot(const QString& folder);

// The shared log so far.
QString logText();
// Whether `log` holds these lines in this order (each as "[LEVEL]: text", the level
// padded as the logger writes it), other lines between them allowed. On failure
// `missing` names the first line not found.
bool hasLinesInOrder(const QString& log, const QStringList& lines, QString* missing);
// "[INFO  ]: text" and its siblings, for hasLinesInOrder.
QString infoLine(const QString& text);
QString noticeLine(const QString& text);
QString debugLine(const QString& text);
QString errorLine(const QString& text);

} // namespace ZRPackageTestSupport
