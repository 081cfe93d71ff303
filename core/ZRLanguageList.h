#pragma once

#include <QMap>
#include <QString>

// The program languages: code to name. "DE" is the default.
class ZRLanguageList : public QMap<QString, QString>
{
public:
    ZRLanguageList();
};
