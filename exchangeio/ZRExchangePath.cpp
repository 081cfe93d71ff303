#include "ZRExchangePath.h"

#include "ZRMediaCopyRules.h"

#include <QDir>
#include <QFileInfo>

QString ZRExchangePath::resolveInside(const QString& folder, const QString& path)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || path.trimmed().isEmpty()) {
        return QString();
    }
    const QString joined = QDir::isAbsolutePath(path) ? path : folder + QLatin1Char('/') + path;
    const QFileInfo target(QDir::cleanPath(joined));
    const QString canonical = target.canonicalFilePath();
    const QString inside = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile() || !canonical.startsWith(inside)) {
        return QString();
    }
    return canonical;
}

QString ZRExchangePath::fileNamePart(const QString& path)
{
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    return ZRMediaCopyRules::isPlainFileName(name) ? name : QString();
}
