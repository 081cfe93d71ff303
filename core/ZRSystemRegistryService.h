#pragma once

#include <QObject>

// Starts the program with the desktop session through an autostart entry that names
// the running program's absolute path.
class ZRSystemRegistryService : public QObject
{
    Q_OBJECT
public:
    static ZRSystemRegistryService* instance();

    // Adds or removes the entry; answers whether the entry is now as asked.
    bool setAutostartEnabled(bool enabled);
    bool isAutostartEnabled();

private:
    explicit ZRSystemRegistryService(QObject* parent = nullptr);
};
