#pragma once

#include <QString>

// The program's log file, for tests that check what was logged: take the size before
// the step and read what was written after it.
namespace ZRTestLog {

QString path();
qint64 size();
// The text written since the file had the size given.
QString since(qint64 offset);
// The whole text so far.
QString text();

} // namespace ZRTestLog
