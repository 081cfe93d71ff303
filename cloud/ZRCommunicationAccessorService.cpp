#include "ZRCommunicationAccessorService.h"

#include "ZRCategory.h"
#include "ZRCommunicationUserService.h"
#include "ZRConfig.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDeviceEntity.h"
#include "ZREntityLists.h"
#include "ZRErrorObj.h"
#include "ZRException.h"
#include "ZRLearnSelection.h"
#include "ZRLearningHistory.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRNews.h"
#include "ZRObjectType.h"
#include "ZRServiceAccessorGet.h"
#include "ZRServiceAccessorPost.h"
#include "ZRServiceAccessorPut.h"
#include "ZRShopAddressData.h"
#include "ZRSystemInformation.h"

#include <QMetaType>

ZRCommunicationAccessorService::ZRCommunicationAccessorService(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<ZRLesson*>("ZRLesson*");
    qRegisterMetaType<ZRMedia*>("ZRMedia*");
    qRegisterMetaType<ZRLearningHistory*>("ZRLearningHistory*");
    qRegisterMetaType<ZRLearnSelection*>("ZRLearnSelection*");
    qRegisterMetaType<ZRShopAddressData>("ZRShopAddressData");
    qRegisterMetaType<int>("LoginError");
    qRegisterMetaType<ZRDeviceType>("ZRDeviceType");
    qRegisterMetaType<ZRCategoryList>("ZRCategoryList");
    qRegisterMetaType<ZRLessonList>("ZRLessonList");
    qRegisterMetaType<ZRFilecardList>("ZRFilecardList");
    qRegisterMetaType<ZRMediaList>("ZRMediaList");
    qRegisterMetaType<ZRAddressList>("ZRAddressList");
    qRegisterMetaType<ZRDeviceList>("ZRDeviceList");
    qRegisterMetaType<ZRLearnselectionList>("ZRLearnselectionList");
    qRegisterMetaType<ZRFilecardLearningMethodList>("ZRFilecardLearningMethodList");
    qRegisterMetaType<ZRLearningHistoryList>("ZRLearningHistoryList");
    qRegisterMetaType<ZRFilecardStatisticList>("ZRFilecardStatisticList");
    qRegisterMetaType<ZRFilecardUserdataList>("ZRFilecardUserdataList");
    qRegisterMetaType<ZRFilecardUserdataNoteList>("ZRFilecardUserdataNoteList");
    qRegisterMetaType<ZRObjectType>("ZRObjectType");
    qRegisterMetaType<ZRHttpAttribute>("ZRHttpAttribute");
    qRegisterMetaType<ZRFunctionType>("ZRFunctionType");
    qRegisterMetaType<ZRServiceAccessCode>("ZRServiceAccessCode");
    qRegisterMetaType<ZRConfigList>("ZRConfigList");
    qRegisterMetaType<ZRConfig*>("ZRConfig*");
    qRegisterMetaType<ZRAnswerStatisticsList>("ZRAnswerStatisticsList");
    qRegisterMetaType<ZRNews>("ZRNews");
    qRegisterMetaType<ZRNewsList>("ZRNewsList");
    qRegisterMetaType<ZRErrorObj*>("ErrorObject");
    qRegisterMetaType<QList<QNetworkReply::RawHeaderPair>>("QList<QNetworkReply::RawHeaderPair>");
}

ZRCommunicationAccessorService::~ZRCommunicationAccessorService() = default;

ZRServiceAccessor* ZRCommunicationAccessorService::createAccessor(int kind, QObject* receiver)
{
    ZRServiceAccessor* accessor = nullptr;
    switch (kind) {
    case ZRAccessorGet:
        accessor = new ZRServiceAccessorGet(this);
        break;
    case ZRAccessorPost:
        accessor = new ZRServiceAccessorPost(this);
        break;
    case ZRAccessorPut:
        accessor = new ZRServiceAccessorPut(this);
        break;
    default:
        return nullptr;
    }
    accessor->setSecurityEnabled(m_securityEnabled);
    m_pendingAccessors.append(accessor);
    connect(
        accessor,
        SIGNAL(signalNetworkAccessCompleted(ZRServiceAccessor*, ZRHttpAttribute, QByteArray,
                                            ZRFunctionType, QList<QNetworkReply::RawHeaderPair>)),
        receiver,
        SLOT(slotNetworkAccessCompleted(ZRServiceAccessor*, ZRHttpAttribute, QByteArray,
                                        ZRFunctionType, QList<QNetworkReply::RawHeaderPair>)),
        Qt::AutoConnection);
    connect(accessor, &ZRServiceAccessor::signalExchangeStarted, this,
            &ZRCommunicationAccessorService::signalExchangeStarted);
    connect(accessor, &ZRServiceAccessor::signalExchangeProgressed, this,
            &ZRCommunicationAccessorService::signalExchangeProgressed);
    connect(accessor, &ZRServiceAccessor::signalExchangeEnded, this,
            &ZRCommunicationAccessorService::signalExchangeEnded);
    return accessor;
}

void ZRCommunicationAccessorService::addHardwareID(QMap<QString, QString>& headers)
{
    QString identifier;
    try {
        identifier = ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    } catch (const ZRException& exception) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRCommunicationAccessorService::addHardwareID: %1")
                .arg(QString::fromUtf8(exception.what())));
    }
    headers.insert(QStringLiteral("hardwareID"), identifier);
}

void ZRCommunicationAccessorService::addUserID(QMap<QString, QString>& parameters)
{
    QString userId = ZRCommunicationUserService::instance()->getUserID();
    if (userId.isEmpty()) {
        userId = getDatabase()->getUserCloudIDForLocalID(1);
    }
    parameters.insert(QStringLiteral("userID"), userId);
}

void ZRCommunicationAccessorService::addStandardFields(int fields,
                                                       QMap<QString, QString>& parameters,
                                                       QMap<QString, QString>& headers)
{
    if ((fields & UserIdParameter) != 0) {
        addUserID(parameters);
    }
    if ((fields & HardwareIdHeader) != 0) {
        addHardwareID(headers);
    }
}

ZRServiceAccessor* ZRCommunicationAccessorService::startRequest(
    ZRAccessorType method, ZRServiceKind serviceKind, ZRFunctionType function,
    QMap<QString, QString> parameters, QMap<QString, QString> headers, const QByteArray& body,
    int fields, const QDateTime& modifiedSince)
{
    ZRServiceAccessor* accessor = createAccessor(method, this);
    if (accessor == nullptr) {
        return nullptr;
    }
    addStandardFields(fields, parameters, headers);
    accessor->setModifiedSince(modifiedSince);
    accessor->access(serviceKind, function, parameters, headers, body);
    return accessor;
}

quint64 ZRCommunicationAccessorService::serialOf(const ZRServiceAccessor* accessor)
{
    return accessor != nullptr ? accessor->getRequestSerial() : 0;
}

bool ZRCommunicationAccessorService::removeAccessor(ZRServiceAccessor* accessor)
{
    return m_pendingAccessors.removeOne(accessor);
}

void ZRCommunicationAccessorService::dispatchReply(
    ZRServiceAccessor* accessor, ZRHttpAttribute httpCode, const QByteArray& bytes,
    ZRFunctionType functionType, const QList<QNetworkReply::RawHeaderPair>& rawHeaderPairs)
{
    switch (accessor != nullptr ? accessor->getAccessorType() : -1) {
    case ZRAccessorGet:
        handleGetResponse(accessor, httpCode, bytes, functionType, rawHeaderPairs);
        break;
    case ZRAccessorPost:
        handlePostResponse(accessor, httpCode, bytes, functionType, rawHeaderPairs);
        break;
    case ZRAccessorPut:
        handlePutResponse(accessor, httpCode, bytes, functionType, rawHeaderPairs);
        break;
    default:
        break;
    }
    // A streamed block is not the end of its exchange; the final reply follows.
    if (functionType != ZRFunctionMediaContentBlock && functionType != ZRFunctionExportBlock) {
        removeAccessor(accessor);
    }
}
