#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class ZRFontMediaSource;

// Makes the program's own fonts (the resource folder ":/font") and the fonts that
// lessons carry as font media known to Qt's application font database, and
// remembers which families came with which lesson.
class ZRFontService : public QObject
{
    Q_OBJECT
public:
    // The process-wide service. Tests may build their own instances.
    static ZRFontService* instance();
    explicit ZRFontService(QObject* parent = nullptr);

    // The source of the user's font media; not owned. Without one only the
    // built-in fonts are registered.
    void setFontMediaSource(ZRFontMediaSource* source);
    ZRFontMediaSource* fontMediaSource() const;

    // Registers the built-in fonts, then the font media of the user's database.
    void applyAllFontsToTheFontDatabase();
    // Every family registered from font media, in registration order.
    QStringList loadedFamilies() const;
    // The families registered from the font media of one lesson (local key).
    QStringList familiesOfLesson(int lessonKey) const;
    // Whether the file can be read and Qt accepts it as a font; Qt's font
    // database is left as it was.
    bool canLoadFontFile(const QString& filePath);
    // The first family of the font in the bytes; empty when Qt refuses them.
    QString familyOfFontData(const QByteArray& data);
    // When any lesson font is registered, removes every application font and
    // forgets the loaded families; otherwise does nothing.
    void removeAllFonts();
    // Reads the whole file; false (and an ERROR line) when it cannot be opened.
    bool readFontFile(const QString& filePath, QByteArray& bytes);

    // The resource folder of the built-in fonts.
    static const QString kBuiltInFontFolder;

private:
    void applyBuiltInFonts();
    void applyFontMedia();

    QMap<int, QStringList> m_familiesByLesson;
    QStringList m_loadedFamilies;
    // Built-in font files registered since the last removal: their names never
    // match a family, so without this every call would register them again.
    QSet<QString> m_registeredBuiltInFiles;
    ZRFontMediaSource* m_pFontMediaSource = nullptr;
};
