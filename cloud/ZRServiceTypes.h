#pragma once

#include <QMetaType>

// The numbers every request of the cloud client carries and is told apart by.

// The operation of a request: the number that travels in the header
// "requestFunctionIdentifier" and that the reply handlers decide by. 33 and 63 only
// label the blocks of a streamed reply and never travel.
enum ZRFunctionType
{
    ZRFunctionPing = 0,
    ZRFunctionRegisterUser = 1,
    ZRFunctionLogout = 2,
    ZRFunctionUserIdByName = 3,
    ZRFunctionDownloadUser = 4,
    ZRFunctionDownloadRegistrationId = 5,
    ZRFunctionDownloadHistory = 6,
    ZRFunctionUpdateHistory = 7,
    ZRFunctionUpdatePassword = 8,
    ZRFunctionResendPassword = 9,
    ZRFunctionCreateOrUpdateDevice = 10,
    ZRFunctionDownloadCategories = 12,
    ZRFunctionUpdateCategories = 13,
    ZRFunctionCreateCategories = 14,
    ZRFunctionDownloadLessons = 15,
    ZRFunctionUpdateLessons = 16,
    ZRFunctionCreateLessons = 17,
    ZRFunctionDownloadFilecards = 18,
    ZRFunctionUpdateFilecards = 19,
    ZRFunctionCreateFilecards = 20,
    ZRFunctionDownloadUserdata = 21,
    ZRFunctionUpdateUserdata = 22,
    ZRFunctionCreateUserdata = 23,
    ZRFunctionDownloadNotes = 24,
    ZRFunctionUpdateNotes = 25,
    ZRFunctionCreateNotes = 26,
    ZRFunctionDownloadMedia = 27,
    ZRFunctionUpdateMedia = 28,
    ZRFunctionCreateMedia = 29,
    ZRFunctionDownloadMediaContent = 30,
    ZRFunctionUploadMediaContent = 31,
    ZRFunctionUploadMediaFile = 32,
    ZRFunctionMediaContentBlock = 33,
    ZRFunctionConfirmLegals = 34,
    ZRFunctionCheckLegalConfirmation = 35,
    ZRFunctionLatestLegalDocuments = 36,
    ZRFunctionStreamingAddress = 37,
    ZRFunctionPreDelete = 38,
    ZRFunctionQuota = 39,
    ZRFunctionAddresses = 40,
    ZRFunctionShopSession = 41,
    ZRFunctionDownloadSelections = 43,
    ZRFunctionUpdateSelections = 44,
    ZRFunctionDownloadMethodInfo = 45,
    ZRFunctionUpdateMethodInfo = 46,
    ZRFunctionDownloadStatistics = 47,
    ZRFunctionUpdateStatistics = 48,
    ZRFunctionUpdateAnswerStatistics = 49,
    ZRFunctionConfirmUser = 50,
    ZRFunctionMaintenance = 51,
    ZRFunctionDownloadConfig = 52,
    ZRFunctionUpdateConfig = 53,
    ZRFunctionLatestNews = 54,
    ZRFunctionAllNews = 55,
    ZRFunctionSharingCode = 57,
    ZRFunctionUserNameByCookie = 59,
    ZRFunctionExportAll = 60,
    ZRFunctionExportCategory = 61,
    ZRFunctionExportLesson = 62,
    ZRFunctionExportBlock = 63,
    ZRFunctionImportAll = 64,
    ZRFunctionImportCategory = 65,
    ZRFunctionImportLesson = 66
};

// The endpoint family of an operation.
enum ZRServiceKind
{
    ZRServiceKindUser = 0,
    ZRServiceKindShop = 1,
    ZRServiceKindPing = 2,
    ZRServiceKindNews = 3,
    ZRServiceKindSharing = 4
};

// The kind of a request accessor and of its reply handler.
enum ZRAccessorType
{
    ZRAccessorGet = 0,
    ZRAccessorPost = 1,
    ZRAccessorPut = 2
};

// The HTTP status of a reply.
typedef int ZRHttpAttribute;

// The network access code of a refused authentication (202 credentials incorrect, 204
// authentication required).
typedef int ZRServiceAuthenticationCode;

// The outcome of a network access: the network error numbers of Qt's replies that
// the error tables name, and the codes that stand for no error, refused access, a
// registration that cannot be made and a request that got no reply at all.
enum ZRServiceAccessCode
{
    ZRServiceAccessCodeNoError = 0,
    ZRServiceAccessCodeConnectionPrematurelyClosed = 2,
    ZRServiceAccessCodeServerTimeout = 4,
    ZRServiceAccessCodeSSLHandshakeFailed = 6,
    ZRServiceAccessCodeTemporaryNetworkFailure = 7,
    ZRServiceAccessCodeUnknownNetworkError = 99,
    ZRServiceAccessCodeProxyConnectionRefused = 101,
    ZRServiceAccessCodeProxyConnectionClosed = 102,
    ZRServiceAccessCodeProxyNotFound = 103,
    ZRServiceAccessCodeProxyTimeout = 104,
    ZRServiceAccessCodeProxyAuthenticationRequired = 105,
    ZRServiceAccessCodeUnknowProxyError = 199,
    ZRServiceAccessCodeContentAccessDenied = 201,
    ZRServiceAccessCodeCredentialsIncorrect = 202,
    ZRServiceAccessCodeContentNotFound = 203,
    ZRServiceAccessCodeAuthenticationRequired = 204,
    ZRServiceAccessCodeUnknownContent = 299,
    ZRServiceAccessCodeProtocolFailure = 399,
    ZRServiceAccessCodeAccessDenied = 403,
    ZRServiceAccessCodeUserCannotBeRegistered = 410,
    ZRServiceAccessCodeNoNetwork = 501
};

Q_DECLARE_METATYPE(ZRFunctionType)
Q_DECLARE_METATYPE(ZRServiceAccessCode)
