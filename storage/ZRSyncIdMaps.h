#pragma once

#include <QHash>

// Maps the synchronisation fills and reads: a 64-bit id (usually a cloud id) to the
// local id, and to the modification time in milliseconds. Inserting replaces the
// entry of an equal key.
using ZRHashMapID = QHash<qlonglong, int>;
using ZRHashMapTimestamp = QHash<qlonglong, qlonglong>;
