#pragma once

#include "ZRBenchCloud.h"
#include "ZRBenchDatabase.h"
#include "ZRBenchRegistration.h"
#include "ZRBenchSandbox.h"
#include "ZRCloudTestServer.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include "ZRErrorService.h"
#include "ZRSynchronizerDownload.h"
#include "ZRSynchronizerUpload.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>

// The learner a synchronisation benchmark syncs: signed in on the local cloud test
// server with enciphered requests, with an enciphered database of their own.
namespace ZRBenchSync {

inline const QString kUser = QStringLiteral("ann@example.org");
inline const QString kRegistration = QStringLiteral("3f2a9c1e-7b44-4d0a-9e21-5c8d6b0f1a77");
inline const QString kUserId = QStringLiteral("1000001");
inline const QString kKeyMaterial = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

// Signs the learner in with the account's fields (ZRBenchCloud::signIn), turns on
// enciphered requests, opens bench.zdb in the sandbox and stores the learner as its
// user. The server, or null when a step failed.
inline ZRCloudTestServer* signInWithDatabase(const ZRBenchSandbox& sandbox,
                                             const QJsonObject& account)
{
    ZRCloudTestServer* server = ZRBenchCloud::signIn(kUser, kUserId, kRegistration, account);
    if (!server) {
        return nullptr;
    }
    ZRRestfulCommunicationService::instance()->setSecurityEnabled(true);
    if (!ZRBenchDatabase::open(sandbox, kKeyMaterial)) {
        return nullptr;
    }
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setUsername(kUser);
    user->setUserid(kUserId);
    return getDatabase()->storeUser(user) ? server : nullptr;
}

// The main of a synchronisation benchmark: the learner's ZRBenchRegistration::runAs()
// with `prepare`, running ZRBenchDatabase::run().
inline int run(int& argc, char** argv, bool (*prepare)(const ZRBenchSandbox&), const char* scale,
               const char* comparedWith, const QString& summary)
{
    return ZRBenchRegistration::runAs(argc, argv, kUser, kRegistration, prepare, [&] {
        return ZRBenchDatabase::run(argc, argv, scale, comparedWith, summary);
    });
}

// Empties every content and progress table of the learner's database, so that a download
// phase finds nothing stored yet. Whether every statement ran.
inline bool clearContent()
{
    for (const char* table :
         {"ZRCategory", "ZRLesson", "ZRFileCard", "ZRFileCardMC", "ZRAnswerInputItem", "ZRMedia",
          "ZRFilecard_Media", "ZRFilecardUserdata", "ZRFilecardUserdataNote", "ZRLearnSelection",
          "ZRLearnSelection_Lesson", "ZRFilecardLearningMethod", "ZRFilecardStatistics",
          "ZRLearningHistory", "ZROption"}) {
        if (!ZRBenchDatabase::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)))) {
            return false;
        }
    }
    return true;
}

// One upload phase on the learner's database, run to its end; whether it succeeded. A
// part size above 0 replaces the phase's own.
inline bool runUploadPhase(int partSize = 0)
{
    ZRSynchronizerUpload phase;
    phase.setDatabase(getDatabase());
    if (partSize > 0) {
        phase.setPartSize(partSize);
    }
    QEventLoop loop;
    bool succeeded = false;
    QObject::connect(&phase, &ZRSynchronizerUpload::signalUploadSynchronizationSuccessful, &loop,
                     [&]() {
                         succeeded = true;
                         loop.quit();
                     });
    QObject::connect(&phase, &ZRSynchronizerUpload::signalUploadSynchronizationFailed, &loop,
                     [&](const QString& text) {
                         std::fprintf(stderr, "upload failed: %s\n", qPrintable(text));
                         loop.quit();
                     });
    QObject::connect(&phase, &ZRSynchronizerUpload::signalQuotaExceeded, &loop,
                     [&](const QString& text) {
                         std::fprintf(stderr, "upload stopped: %s\n", qPrintable(text));
                         loop.quit();
                     });
    QTimer::singleShot(0, &phase, &ZRSynchronizerUpload::startUploadSync);
    loop.exec();
    return succeeded;
}

// One download phase of everything into the learner's database, run to its end, with the
// moment each kind was announced printed; whether it succeeded.
inline bool runDownloadPhase()
{
    ZRSynchronizerDownload phase;
    phase.setDatabase(getDatabase());
    QEventLoop loop;
    bool succeeded = false;
    QObject::connect(&phase, &ZRSynchronizerDownload::signalDownloadSynchronizationSuccessful,
                     &loop, [&]() {
                         succeeded = true;
                         loop.quit();
                     });
    QObject::connect(&phase, &ZRSynchronizerDownload::signalDownloadSynchronizationFailed, &loop,
                     [&](const QString& text) {
                         std::fprintf(stderr, "download failed: %s\n", qPrintable(text));
                         loop.quit();
                     });
    // Where the time goes: the moment each kind is announced, printed at the end.
    QElapsedTimer clock;
    QStringList steps;
    QObject::connect(&phase, &ZRSynchronizerDownload::signalObjectTypeProcessed, &loop,
                     [&](ZRObjectType kind) {
                         steps.append(QStringLiteral("%1@%2ms").arg(kind).arg(clock.elapsed()));
                     });
    clock.start();
    QTimer::singleShot(0, &phase, &ZRSynchronizerDownload::startDLSync);
    loop.exec();
    std::fprintf(stderr, "kinds announced (kind@elapsed): %s, end@%lldms\n",
                 qPrintable(steps.join(QLatin1Char(' '))), static_cast<long long>(clock.elapsed()));
    return succeeded;
}

// The eleven list requests of a download one after the other through the REST service
// alone, each answer read into objects and dropped: the transfer's share of a download.
// Whether none failed.
inline bool runRestDownloads()
{
    ZRRestfulCommunicationService* rest = ZRRestfulCommunicationService::instance();
    using Rest = ZRRestfulCommunicationService;
    QEventLoop loop;
    bool failed = false;
    int step = 0;
    std::function<void()> next;
    const auto drop = [&](auto list) {
        qDeleteAll(list);
        next();
    };
    QList<QMetaObject::Connection> connections{
        QObject::connect(rest, &Rest::signalCategoriesModifiedDownloaded, &loop, drop),
        QObject::connect(rest, &Rest::signalLessonListModifiedDownloaded, &loop, drop),
        QObject::connect(rest, &Rest::signalFilecardListOnlyModifiedDownloaded, &loop, drop),
        QObject::connect(rest, &Rest::signalFilecardUserdataListOnlyModifiedDownloaded, &loop,
                         drop),
        QObject::connect(rest, &Rest::signalFilecardUserdataNoteListOnlyModifiedDownloaded, &loop,
                         drop),
        QObject::connect(rest, &Rest::signalMediaListModifiedDownloaded, &loop, drop),
        QObject::connect(rest, &Rest::signalLearnselectionListModifiedDownloaded, &loop, drop),
        QObject::connect(rest, &Rest::signalFilecardLearningMethodListDownloadedOnlyModified, &loop,
                         drop),
        QObject::connect(rest, &Rest::signalLearningHistoryListDownloadedModified, &loop, drop),
        QObject::connect(rest, &Rest::signalStatisticsDownloadedModified, &loop, drop),
        QObject::connect(rest, &Rest::signalConfigListDownloaded, &loop, drop),
        QObject::connect(ZRErrorService::instance(), &ZRErrorService::signalContentNotModified,
                         &loop, [&]() { next(); }),
        QObject::connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &loop,
                         [&](ErrorObject* error) {
                             std::fprintf(stderr, "%s\n", qPrintable(error->toString()));
                             error->setHandledBy("ZRBenchSync", "runRestDownloads", true);
                             failed = true;
                             loop.quit();
                         })};
    next = [&]() {
        const QDateTime all;
        switch (step++) {
        case 0:
            rest->downloadCategoryListOnlyModified(all);
            break;
        case 1:
            rest->downloadLessonListOnlyModified(all);
            break;
        case 2:
            rest->downloadFilecardListOnlyModified(all);
            break;
        case 3:
            rest->downloadFilecardUserdataListOnlyModified(all);
            break;
        case 4:
            rest->downloadFilecardUserdataNoteListOnlyModified(all);
            break;
        case 5:
            rest->downloadMediaListOnlyModified(all, false);
            break;
        case 6:
            rest->downloadLearnselectionListOnlyModified(all);
            break;
        case 7:
            rest->downloadFilecardLearningMethodsOnlyModified(all);
            break;
        case 8:
            rest->downloadLearningHistoryListOnlyModified(all);
            break;
        case 9:
            rest->downloadStatisticsListOnlyModified(all);
            break;
        case 10:
            rest->downloadConfigList();
            break;
        default:
            loop.quit();
            break;
        }
    };
    QTimer::singleShot(0, &loop, [&]() { next(); });
    loop.exec();
    for (const QMetaObject::Connection& connection : connections) {
        QObject::disconnect(connection);
    }
    return !failed;
}

} // namespace ZRBenchSync
