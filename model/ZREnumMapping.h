#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>

// Record status of every business object.
enum ZRRecordStatus
{
    CREATED = 0,
    REMOVED = 1,
    ACTIVE = 2
};

// Card types; a vocabulary card travels as TEXT and is told apart by "vocabCard".
enum FilecardType
{
    FILECARD_TEXT = 0,
    FILECARD_MULTIPLECHOICE = 1,
    FILECARD_CLOZE = 2,
    FILECARD_VOCABULARY = 3
};

enum ZRFileCardDisplayType
{
    DISPLAY_CLOZE = 0,
    DISPLAY_ORDER = 1,
    DISPLAY_MATCH = 2
};

enum ZRMediaType
{
    INVALID = -1,
    IMAGE = 1,
    VIDEO = 2,
    AUDIO = 3,
    FONT = 5,
    STREAMINGVIDEO = 6,
    EPUB = 7,
    ATTACHMENT = 8
};

enum ZRAddressType
{
    BILLING = 0,
    SHIPPING = 1
};

enum ZRDeviceType
{
    DEVICE_UNKNOWN = 0,
    DEVICE_DESKTOP_WIN = 1,
    DEVICE_DESKTOP_OSX = 2,
    DEVICE_MOBILE = 3
};

enum ZRUserInformationEventType
{
    UsualSync = -1,
    FullSync = 0,
    CategorySync = 1,
    LessonSync = 2,
    FilecardSync = 3,
    MediaSync = 6,
    LearnSelectionSync = 7,
    FilecardLearningMethodSync = 8,
    LearningHistorySync = 9,
    FilecardStatisticSync = 10,
    OptionSync = 11,
    UserRemindedAboutSpecialFilecardFilterLearnselection = 27,
    UserRemindedAboutSpecialFilecardFilterLessonTree = 28,
    UserRemindedAboutSpecialFilecardFilterTableviewFilecards = 29,
    UserRemindedAboutSpecialFilecardFilterLearnview = 30,
    UserRemindedAboutSpecialFilecardFilecardEditView = 31
};

enum ZRLegalDocumentKind
{
    LICENSE_AGREEMENT = 0,
    GENERAL_ACCOUNT_TERMS_AND_CONDITIONS = 1,
    WITHDRAWAL_POLICY = 2,
    PRIVACY_POLICY = 3
};

// The card filter of the views and card loaders.
enum ZRSpecialFilecardFilter
{
    ALL_FILECARDS = 0,
    FAVOURITE_FILECARDS = 1
};
// Travels through queued connections and signal spies.
Q_DECLARE_METATYPE(ZRSpecialFilecardFilter)

// The exchanged names of the enumerations, both ways. One read-only object per
// process, built on first use. Names are compared exactly (case-sensitive).
class ZREnumMapping
{
public:
    static const ZREnumMapping& instance();

    QString statusName(int value) const;
    int statusValue(const QString& name) const;
    // A vocabulary card (3) reads "TEXT"; "TEXT" always gives 0.
    QString filecardTypeName(int value) const;
    int filecardTypeValue(const QString& name) const;
    QString displayTypeName(int value) const;
    int displayTypeValue(const QString& name) const;
    QString mediaTypeName(int value) const;
    int mediaTypeValue(const QString& name) const;
    QString addressTypeName(int value) const;
    int addressTypeValue(const QString& name) const;
    QString deviceTypeName(int value) const;
    int deviceTypeValue(const QString& name) const;
    // "English" for a code the table does not hold.
    QString languageName(const QString& code) const;
    // "EN" for a name the table does not hold.
    QString languageCode(const QString& name) const;
    // The code whose name equals the argument exactly; "EN" when none does.
    QString languageCodeForName(const QString& name) const;
    QString eventTypeName(int value) const;
    int eventTypeValue(const QString& name) const;
    // 1 de, 2 en, 3 pt, compared in lower case; 0 for anything else.
    int languageNumber(const QString& code) const;
    // The same look-up under the name the JSON readers use.
    int languageNumberForCode(const QString& code) const;
    int legalDocumentKind(const QString& name) const;

private:
    ZREnumMapping();
    static int valueOf(const QHash<int, QString>& table, const QString& name);

    QHash<int, QString> m_status;
    QHash<int, QString> m_filecardType;
    QHash<QString, int> m_filecardTypeByName;
    QHash<int, QString> m_displayType;
    QHash<int, QString> m_mediaType;
    QHash<int, QString> m_addressType;
    QHash<int, QString> m_deviceType;
    QHash<QString, QString> m_language;
    QHash<int, QString> m_eventType;
    QHash<QString, int> m_languageNumber;
    QHash<QString, int> m_legalDocumentKind;
};
