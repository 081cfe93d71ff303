#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class QFile;

// The program-wide constants of ":/settings/application_settings.xml", read once.
class ZRApplicationSettings : public QObject
{
    Q_OBJECT
public:
    static ZRApplicationSettings* instance();

    // Reads the given file instead of the built-in one (tests use other files).
    explicit ZRApplicationSettings(const QString& path, QObject* parent = nullptr);
    explicit ZRApplicationSettings(QObject* parent = nullptr);
    ~ZRApplicationSettings() override;

    bool isSettingsFileOpen();
    QVariant get(const QString& key);
    qlonglong getInternalDatabaseVersion();
    QString getGeneralDatabaseVersion();
    qlonglong getMaximumChangedCards();

private:
    void openSettingsFile();
    void readSettings();
    void readSetting(class QXmlStreamReader& reader);
    void requireOpen(const char* getter);
    qlonglong integerSetting(qint64 nameId, qlonglong fallback);

    QFile* m_pSettingsFile;
    QMap<QString, QVariant> m_settings;
};
