#pragma once

#include <QObject>

#include <functional>

class QProgressDialog;

// Cleans the stored card HTML of a database at version 26 before it moves on.
// The cleaning itself belongs to the card HTML converter; until that is built
// in, the service is a seam that logs and reports success. The converter (and
// tests) install the real cleaning with setRunner().
class ZRDatabaseHousekeepingService : public QObject
{
    Q_OBJECT
public:
    using Runner = std::function<bool(QProgressDialog*)>;

    explicit ZRDatabaseHousekeepingService(QObject* parent = nullptr);
    ~ZRDatabaseHousekeepingService() override;

    bool runHousekeeping();

    static void setRunner(Runner runner);
};
