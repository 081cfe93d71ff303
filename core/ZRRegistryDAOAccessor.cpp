#include "ZRRegistryDAOAccessor.h"

#include "ZRApplicationIdentity.h"
#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRPrivateSystemRegistryDAO.h"
#include "ZRPublicSystemRegistryDAO.h"
#include "ZRSystemInformation.h"

ZRRegistryDAOAccessor* ZRRegistryDAOAccessor::instance()
{
    static ZRRegistryDAOAccessor s_instance;
    return &s_instance;
}

ZRRegistryDAOAccessor::ZRRegistryDAOAccessor(QObject* parent) : QObject(parent)
{
    ZRApplicationIdentity::apply();
    m_pPublicSystemRegistry = new ZRPublicSystemRegistryDAO(this);
    initPrivateSystemRegistry();
}

ZRRegistryDAOAccessor::~ZRRegistryDAOAccessor() = default;

void ZRRegistryDAOAccessor::initPrivateSystemRegistry()
{
    try {
        const QString identifier =
            ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
        m_pPrivateSystemRegistry = new ZRPrivateSystemRegistryDAO(identifier, this);
    } catch (const ZRException& e) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRRegistryDAOAccessor::ZRRegistryDAOAccessor: Initialising "
                           "m_pPrivateSystemRegistry failed: %1")
                .arg(QString::fromUtf8(e.what())));
    }
}

ZRSystemRegistryDAO* ZRRegistryDAOAccessor::getDAO(int kind)
{
    if (kind != PRIVATE_DAO) {
        return m_pPublicSystemRegistry;
    }
    if (m_pPrivateSystemRegistry) {
        return m_pPrivateSystemRegistry;
    }
    if (!m_pKeylessPrivateSystemRegistry) {
        m_pKeylessPrivateSystemRegistry = new ZRPrivateSystemRegistryDAO(this);
    }
    return m_pKeylessPrivateSystemRegistry;
}

void ZRRegistryDAOAccessor::reinitPrivateSystemRegistry()
{
    // The old store stays a child until the accessor goes, so pointers callers still
    // hold remain valid.
    initPrivateSystemRegistry();
}

bool ZRRegistryDAOAccessor::hasPrivateSystemRegistry() const
{
    return m_pPrivateSystemRegistry && m_pPrivateSystemRegistry->hasKey();
}
