#include "ZRFaultOperation.h"

#include "ZRBrokenStoreOperation.h"
#include "ZRCsvImportOperation.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFaultEnvironment.h"
#include "ZRLearningSessionOperation.h"
#include "ZRLessonTreeOperation.h"
#include "ZRRegistrationIdOperation.h"
#include "ZRSchemaUpgradeOperation.h"
#include "ZRSelfRepairOperation.h"
#include "ZRSyncOperation.h"
#include "ZRTestUsers.h"
#include "ZRXmlImportOperation.h"

namespace {

using Factory = std::function<std::unique_ptr<ZRFaultOperation>()>;

struct Entry
{
    QString name;
    Factory create;
};

template <typename Operation>
Entry entry()
{
    return {Operation().name(), [] { return std::make_unique<Operation>(); }};
}

template <typename Operation>
Entry broken()
{
    return {Operation(true).name(), [] { return std::make_unique<Operation>(true); }};
}

Entry brokenStore(ZRBrokenStoreOperation::Fault fault)
{
    return {ZRBrokenStoreOperation(fault).name(),
            [fault] { return std::make_unique<ZRBrokenStoreOperation>(fault); }};
}

Entry sync(ZRSyncOperation::Direction direction)
{
    return {ZRSyncOperation(direction).name(),
            [direction] { return std::make_unique<ZRSyncOperation>(direction); }};
}

// One line per operation the harness covers (and its name in MINDORRA_FAULT_OPERATIONS of
// tests/faults/CMakeLists.txt). An operation still to come adds a class of its own beside
// these (prepare, run, check) and its line here:
const std::vector<Entry>& operations()
{
    static const std::vector<Entry> table{
        entry<ZRLessonTreeOperation>(),
        entry<ZRLearningSessionOperation>(),
        entry<ZRRegistrationIdOperation>(),
        entry<ZRSchemaUpgradeOperation>(),
        entry<ZRSelfRepairOperation>(),
        entry<ZRCsvImportOperation>(),
        entry<ZRXmlImportOperation>(),
        sync(ZRSyncOperation::Direction::Upload),
        sync(ZRSyncOperation::Direction::Download),
    };
    return table;
}

const std::vector<Entry>& selfTests()
{
    static const std::vector<Entry> table{
        brokenStore(ZRBrokenStoreOperation::Fault::Unguarded),
        brokenStore(ZRBrokenStoreOperation::Fault::EarlyAcknowledgement),
        brokenStore(ZRBrokenStoreOperation::Fault::ProfileRewritten),
        broken<ZRLessonTreeOperation>(),
        broken<ZRSelfRepairOperation>(),
    };
    return table;
}

std::vector<QString> namesOf(const std::vector<Entry>& table)
{
    std::vector<QString> names;
    for (const Entry& e : table) {
        names.push_back(e.name);
    }
    return names;
}

} // namespace

ZRFaultOperation::~ZRFaultOperation() = default;

bool ZRFaultOperation::setUpRun(ZRFaultEnvironment&, int)
{
    return true;
}

QStringList ZRFaultOperation::faults() const
{
    return {QStringLiteral("kill-after-statement"), QStringLiteral("kill-after-delay"),
            QStringLiteral("disk-full"), QStringLiteral("kill-in-journal")};
}

const std::vector<QString>& ZRFaultOperation::names()
{
    static const std::vector<QString> list = namesOf(operations());
    return list;
}

const std::vector<QString>& ZRFaultOperation::selfTestNames()
{
    static const std::vector<QString> list = namesOf(selfTests());
    return list;
}

std::unique_ptr<ZRFaultOperation> ZRFaultOperation::create(const QString& name)
{
    for (const std::vector<Entry>* table : {&operations(), &selfTests()}) {
        for (const Entry& e : *table) {
            if (e.name == name) {
                return e.create();
            }
        }
    }
    return nullptr;
}

bool ZRFaultOperation::createLearnerDatabase(ZRFaultEnvironment& env)
{
    ZRTestUsers::addUser(env.userName(), env.registrationId(0));
    try {
        getDatabase()->initDatabaseConnection(env.userName());
        if (!getDatabase()->createTables()) {
            return false;
        }
        getDatabase()->updateDatabase();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool ZRFaultOperation::openLearnerDatabase(ZRFaultEnvironment& env, bool upgrade)
{
    try {
        getDatabase()->initDatabaseConnection(env.userName());
        if (upgrade) {
            getDatabase()->updateDatabase();
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
