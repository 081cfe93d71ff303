#pragma once

#include <QObject>

#include <functional>

class ZRHousekeepingProgress;

// Cleans the stored card HTML of a database at version 26 before the schema update
// moves on: runs ZRDatabase::runHousekeeping on the facade (getDatabase()).
//
// The storage layer links no widgets, so what the learner sees meanwhile (the
// progress dialog, the disabled active window) is a runner the rich-text layer
// installs (ZRHousekeepingProgressDialog); tests install their own. The runner
// receives the cleaning, runs it with its progress and answers its result.
// Without a runner the cleaning runs without progress.
class ZRDatabaseHousekeepingService : public QObject
{
    Q_OBJECT
public:
    using Cleaning = std::function<bool(ZRHousekeepingProgress*)>;
    using Runner = std::function<bool(const Cleaning& cleaning)>;

    explicit ZRDatabaseHousekeepingService(QObject* parent = nullptr);
    ~ZRDatabaseHousekeepingService() override;

    bool runHousekeeping();

    // An empty runner removes the installed one.
    static void setRunner(Runner runner);
    // The installed runner; empty when none is installed.
    static const Runner& runner();
};
