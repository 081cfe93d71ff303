#pragma once

// What the housekeeping of stored card HTML tells its progress dialog. The
// storage layer links no widgets: the rich-text layer adapts a QProgressDialog to
// this (ZRHousekeepingProgressDialog) and hands it in through
// ZRDatabaseHousekeepingService::setRunner; tests pass their own.
class ZRHousekeepingProgress
{
public:
    virtual ~ZRHousekeepingProgress();
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void show() = 0;
};
