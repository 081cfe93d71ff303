#pragma once

#include <QObject>

class ZRDatabase;

// Creates the one storage facade on first use, as a child of the application
// object.
class ZRDatabaseFactory : public QObject
{
    Q_OBJECT
public:
    static ZRDatabaseFactory* instance();
    ~ZRDatabaseFactory() override;

    ZRDatabase* database();

private:
    explicit ZRDatabaseFactory(QObject* parent);

    ZRDatabase* m_pDatabase = nullptr;
};

// The storage facade. Fetch it anew for each use, on the GUI thread; never delete it.
ZRDatabase* getDatabase();
