#pragma once

#include <QString>

namespace ZRCoreTestSupport {

// The identifier of the standard installation below: SHA-1 of
// "00330-80000-00000-AA123/0102030405060708090a0b0c0d0e0f/1577836800".
extern const QString kStandardId;

// Installs injected installation values whose identifier is kStandardId.
void installStandardValues();

// The whole log file written so far.
QString logText();

} // namespace ZRCoreTestSupport
