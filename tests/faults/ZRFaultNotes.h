#pragma once

#include <QString>

// What a check notes for the checks of later rounds (the id a round ended with, for
// example), in a file of the sandbox that the operations never touch. Checks only: a note
// is written after the run it describes has ended.
class ZRFaultNotes
{
public:
    QString value(const QString& name, const QString& defaultValue = QString()) const;
    void setValue(const QString& name, const QString& value);

private:
    static QString filePath();
};
