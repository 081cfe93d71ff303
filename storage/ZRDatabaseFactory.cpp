#include "ZRDatabaseFactory.h"

#include "ZRDatabase.h"

#include <QCoreApplication>

namespace {

ZRDatabaseFactory* g_factory = nullptr;

} // namespace

ZRDatabaseFactory::ZRDatabaseFactory(QObject* parent) : QObject(parent) {}

ZRDatabaseFactory::~ZRDatabaseFactory()
{
    if (g_factory == this) {
        g_factory = nullptr;
    }
}

ZRDatabaseFactory* ZRDatabaseFactory::instance()
{
    if (!g_factory) {
        g_factory = new ZRDatabaseFactory(QCoreApplication::instance());
    }
    return g_factory;
}

ZRDatabase* ZRDatabaseFactory::database()
{
    if (!m_pDatabase) {
        m_pDatabase = new ZRDatabase(this);
    }
    return m_pDatabase;
}

ZRDatabase* getDatabase()
{
    return ZRDatabaseFactory::instance()->database();
}
