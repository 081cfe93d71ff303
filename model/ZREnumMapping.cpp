#include "ZREnumMapping.h"

const ZREnumMapping& ZREnumMapping::instance()
{
    static const ZREnumMapping mapping;
    return mapping;
}

ZREnumMapping::ZREnumMapping()
{
    m_status.insert(CREATED, QStringLiteral("CREATED"));
    m_status.insert(REMOVED, QStringLiteral("REMOVED"));
    m_status.insert(ACTIVE, QStringLiteral("ACTIVE"));

    m_filecardType.insert(FILECARD_TEXT, QStringLiteral("TEXT"));
    m_filecardType.insert(FILECARD_MULTIPLECHOICE, QStringLiteral("MCHOICE"));
    m_filecardType.insert(FILECARD_CLOZE, QStringLiteral("CLOZE"));
    m_filecardType.insert(FILECARD_VOCABULARY, QStringLiteral("TEXT"));

    m_filecardTypeByName.insert(QStringLiteral("TEXT"), FILECARD_TEXT);
    m_filecardTypeByName.insert(QStringLiteral("MCHOICE"), FILECARD_MULTIPLECHOICE);
    m_filecardTypeByName.insert(QStringLiteral("CLOZE"), FILECARD_CLOZE);

    m_displayType.insert(DISPLAY_CLOZE, QStringLiteral("CLOZE"));
    m_displayType.insert(DISPLAY_ORDER, QStringLiteral("ORDER"));
    m_displayType.insert(DISPLAY_MATCH, QStringLiteral("MATCH"));

    m_mediaType.insert(INVALID, QStringLiteral("INVALID"));
    m_mediaType.insert(IMAGE, QStringLiteral("IMAGE"));
    m_mediaType.insert(AUDIO, QStringLiteral("AUDIO"));
    m_mediaType.insert(VIDEO, QStringLiteral("VIDEO"));
    m_mediaType.insert(FONT, QStringLiteral("FONT"));
    m_mediaType.insert(STREAMINGVIDEO, QStringLiteral("STREAMINGVIDEO"));
    m_mediaType.insert(EPUB, QStringLiteral("EPUB"));
    m_mediaType.insert(ATTACHMENT, QStringLiteral("ATTACHMENT"));

    m_addressType.insert(BILLING, QStringLiteral("BILLING"));
    m_addressType.insert(SHIPPING, QStringLiteral("SHIPPING"));

    m_deviceType.insert(DEVICE_DESKTOP_OSX, QStringLiteral("DESKTOP_OSX"));
    m_deviceType.insert(DEVICE_MOBILE, QStringLiteral("MOBILE"));
    m_deviceType.insert(DEVICE_DESKTOP_WIN, QStringLiteral("DESKTOP_WIN"));
    m_deviceType.insert(DEVICE_UNKNOWN, QStringLiteral("UNKNOWN"));

    m_language.insert(QStringLiteral("EN"), QStringLiteral("English"));
    m_language.insert(QStringLiteral("DE"), QStringLiteral("German"));
    m_language.insert(QStringLiteral("PT"), QStringLiteral("Portugues"));

    m_eventType.insert(UsualSync, QStringLiteral("UsualSync"));
    m_eventType.insert(FullSync, QStringLiteral("FullSync"));
    m_eventType.insert(CategorySync, QStringLiteral("CategorySync"));
    m_eventType.insert(LessonSync, QStringLiteral("LessonSync"));
    m_eventType.insert(FilecardSync, QStringLiteral("FilecardSync"));
    m_eventType.insert(MediaSync, QStringLiteral("MediaSync"));
    m_eventType.insert(LearnSelectionSync, QStringLiteral("LearnSelectionSync"));
    m_eventType.insert(FilecardLearningMethodSync, QStringLiteral("FilecardLearningMethodSync"));
    m_eventType.insert(LearningHistorySync, QStringLiteral("LearningHistorySync"));
    m_eventType.insert(FilecardStatisticSync, QStringLiteral("FilecardStatisticSync"));
    m_eventType.insert(OptionSync, QStringLiteral("OptionSync"));
    m_eventType.insert(UserRemindedAboutSpecialFilecardFilterLearnselection,
                       QStringLiteral("UserRemindedAboutSpecialFilecardFilterLearnselection"));
    m_eventType.insert(UserRemindedAboutSpecialFilecardFilterLessonTree,
                       QStringLiteral("UserRemindedAboutSpecialFilecardFilterLessonTree"));
    m_eventType.insert(UserRemindedAboutSpecialFilecardFilterTableviewFilecards,
                       QStringLiteral("UserRemindedAboutSpecialFilecardFilterTableviewFilecards"));
    m_eventType.insert(UserRemindedAboutSpecialFilecardFilterLearnview,
                       QStringLiteral("UserRemindedAboutSpecialFilecardFilterLearnview"));
    m_eventType.insert(UserRemindedAboutSpecialFilecardFilecardEditView,
                       QStringLiteral("UserRemindedAboutSpecialFilecardFilecardEditView"));

    m_languageNumber.insert(QStringLiteral("de"), 1);
    m_languageNumber.insert(QStringLiteral("en"), 2);
    m_languageNumber.insert(QStringLiteral("pt"), 3);

    m_legalDocumentKind.insert(QStringLiteral("license_agreement"), LICENSE_AGREEMENT);
    m_legalDocumentKind.insert(QStringLiteral("general_account_terms_and_conditions"),
                               GENERAL_ACCOUNT_TERMS_AND_CONDITIONS);
    m_legalDocumentKind.insert(QStringLiteral("withdrawal_policy"), WITHDRAWAL_POLICY);
    m_legalDocumentKind.insert(QStringLiteral("privacy_policy"), PRIVACY_POLICY);
}

int ZREnumMapping::valueOf(const QHash<int, QString>& table, const QString& name)
{
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == name) {
            return it.key();
        }
    }
    return 0;
}

QString ZREnumMapping::statusName(int value) const
{
    return m_status.value(value);
}

int ZREnumMapping::statusValue(const QString& name) const
{
    return valueOf(m_status, name);
}

QString ZREnumMapping::filecardTypeName(int value) const
{
    return m_filecardType.value(value);
}

int ZREnumMapping::filecardTypeValue(const QString& name) const
{
    return m_filecardTypeByName.value(name, 0);
}

QString ZREnumMapping::displayTypeName(int value) const
{
    return m_displayType.value(value);
}

int ZREnumMapping::displayTypeValue(const QString& name) const
{
    return valueOf(m_displayType, name);
}

QString ZREnumMapping::mediaTypeName(int value) const
{
    return m_mediaType.value(value);
}

int ZREnumMapping::mediaTypeValue(const QString& name) const
{
    return valueOf(m_mediaType, name);
}

QString ZREnumMapping::addressTypeName(int value) const
{
    return m_addressType.value(value);
}

int ZREnumMapping::addressTypeValue(const QString& name) const
{
    return valueOf(m_addressType, name);
}

QString ZREnumMapping::deviceTypeName(int value) const
{
    return m_deviceType.value(value);
}

int ZREnumMapping::deviceTypeValue(const QString& name) const
{
    return valueOf(m_deviceType, name);
}

QString ZREnumMapping::languageName(const QString& code) const
{
    return m_language.value(code, QStringLiteral("English"));
}

QString ZREnumMapping::languageCode(const QString& name) const
{
    for (auto it = m_language.constBegin(); it != m_language.constEnd(); ++it) {
        if (it.value() == name) {
            return it.key();
        }
    }
    return QStringLiteral("EN");
}

QString ZREnumMapping::languageCodeForName(const QString& name) const
{
    return languageCode(name);
}

QString ZREnumMapping::eventTypeName(int value) const
{
    return m_eventType.value(value);
}

int ZREnumMapping::eventTypeValue(const QString& name) const
{
    return valueOf(m_eventType, name);
}

int ZREnumMapping::languageNumber(const QString& code) const
{
    return m_languageNumber.value(code.toLower(), 0);
}

int ZREnumMapping::languageNumberForCode(const QString& code) const
{
    return languageNumber(code);
}

int ZREnumMapping::legalDocumentKind(const QString& name) const
{
    return m_legalDocumentKind.value(name, 0);
}
