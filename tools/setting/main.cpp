// zrsetting: reads and writes one value of the program's plain settings store, the
// same file the program reads, for scripts such as the local run.
//
//   zrsetting get KEY
//   zrsetting set KEY VALUE
//   zrsetting remove KEY

#include "ZRRegistryDAOAccessor.h"
#include "ZRSystemRegistryDAO.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    ZRSystemRegistryDAO* store =
        ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("get")) {
        out << store->readFromSystemRegistry(arguments.at(1), QString()).toString() << '\n';
        return 0;
    }
    if (arguments.size() == 3 && arguments.at(0) == QLatin1String("set")) {
        store->writeToSystemRegistry(arguments.at(1), arguments.at(2));
        return 0;
    }
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("remove")) {
        store->remove(arguments.at(1));
        store->sync();
        return 0;
    }
    err << "usage: zrsetting get KEY | set KEY VALUE | remove KEY\n";
    return 2;
}
