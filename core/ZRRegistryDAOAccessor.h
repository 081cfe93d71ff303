#pragma once

#include <QObject>

class ZRSystemRegistryDAO;
class ZRPublicSystemRegistryDAO;
class ZRPrivateSystemRegistryDAO;

// Sets the application's organisation and application names, which fix the settings
// location, and hands out the plain and the enciphered store. The first call of
// instance() must come after the application object exists.
class ZRRegistryDAOAccessor : public QObject
{
    Q_OBJECT
public:
    enum DAOKind
    {
        PUBLIC_DAO = 0,
        PRIVATE_DAO = 1
    };

    static ZRRegistryDAOAccessor* instance();
    ~ZRRegistryDAOAccessor() override;

    // Kind 1 gives the enciphered store, every other kind the plain store. While no
    // enciphered store could be made, kind 1 gives a store without key material, which
    // writes nothing and reads empty bytes.
    ZRSystemRegistryDAO* getDAO(int kind);
    // Makes a new enciphered store from the current system identifier (an override
    // included); on failure the previous one stays in use.
    void reinitPrivateSystemRegistry();
    // Whether an enciphered store with key material is in use.
    bool hasPrivateSystemRegistry() const;

private:
    explicit ZRRegistryDAOAccessor(QObject* parent = nullptr);
    void initPrivateSystemRegistry();

    ZRPublicSystemRegistryDAO* m_pPublicSystemRegistry;
    ZRPrivateSystemRegistryDAO* m_pPrivateSystemRegistry = nullptr;
    ZRPrivateSystemRegistryDAO* m_pKeylessPrivateSystemRegistry = nullptr;
};
