#include "ZRStyleSheets.h"

#include <QFile>
#include <QStyle>
#include <QWidget>

QString ZRStyleSheets::read(const QString& resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    return text;
}

void ZRStyleSheets::repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
