#pragma once

#include "ZRTextEntry.h"

#include <QMap>
#include <QString>

// The built-in text table: text ID to entry. Filled during static initialisation
// from the generated table and read-only afterwards.
class ZRTextTable : public QMap<qint64, ZRTextEntry>
{
public:
    // A user text in the current program language; empty when absent.
    static QString text(qint64 id);
    // A system text (SQL statements, element names, driver name); empty when absent.
    static QString systemText(qint64 id);
    // A text in the given language code; empty when absent.
    static QString textForLanguage(qint64 id, const QString& language);
};

extern const QString ZR_TEXT_KEY;
extern const ZRTextTable ZR_TEXT_TABLE;
