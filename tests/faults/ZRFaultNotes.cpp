#include "ZRFaultNotes.h"

#include <QDir>
#include <QSettings>

QString ZRFaultNotes::filePath()
{
    return QDir(qEnvironmentVariable("ZR_FAULT_SANDBOX")).filePath(QStringLiteral("notes.ini"));
}

QString ZRFaultNotes::value(const QString& name, const QString& defaultValue) const
{
    const QSettings notes(filePath(), QSettings::IniFormat);
    return notes.value(name, defaultValue).toString();
}

void ZRFaultNotes::setValue(const QString& name, const QString& value)
{
    QSettings notes(filePath(), QSettings::IniFormat);
    notes.setValue(name, value);
    notes.sync();
}
