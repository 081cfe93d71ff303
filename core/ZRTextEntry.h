#pragma once

#include "ZRScrambledText.h"

#include <QMap>
#include <QString>

// One entry of the text table: language code ("DE", "EN", "PT" or "SYS") to text.
class ZRTextEntry : public QMap<QString, ZRScrambledText>
{};
