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
    // The family card texts are written in unless the learner chooses another ("Arial",
    // which the built-in Liberation Sans stands in for where the system lacks it).
    static QString cardFontFamily();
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

    // Fills a font medium from a font file: its type becomes 5 (font), its original
    // name the font's family and its bytes the file's bytes; a medium of a lesson
    // (lessonKey() above 0) is then stored with store.storeMedia(media), whatever
    // that answers. False, with the medium untouched, when the file cannot be read
    // (logged) or holds no font that Qt accepts (logged). Media is the model's ZRMedia
    // and Store its entity store, which this folder does not know.
    template <class Media, class Store>
    bool fillFontMediaFromFile(const QString& fileName, Media* media, Store& store)
    {
        QByteArray bytes;
        QString family;
        if (!media || !readFontFile(fileName, bytes) ||
            !fontFamilyOfFile(fileName, bytes, family)) {
            return false;
        }
        media->setTypeValue(kFontMediaType);
        media->setOriginalName(family);
        media->setData(bytes);
        if (media->lessonKey() > 0) {
            store.storeMedia(media);
        }
        return true;
    }

    // The resource folder of the built-in fonts.
    static const QString kBuiltInFontFolder;

private:
    // The media type of a font (ZRMediaType FONT).
    static constexpr int kFontMediaType = 5;
    // The family of the bytes read from the file; false (and an ERROR line) when Qt
    // finds none.
    bool fontFamilyOfFile(const QString& fileName, const QByteArray& bytes, QString& family);

    void applyBuiltInFonts();
    void applyFontMedia();

    QMap<int, QStringList> m_familiesByLesson;
    QStringList m_loadedFamilies;
    // Built-in font files registered since the last removal: their names never
    // match a family, so without this every call would register them again.
    QSet<QString> m_registeredBuiltInFiles;
    ZRFontMediaSource* m_pFontMediaSource = nullptr;
};
