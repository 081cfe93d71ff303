#pragma once

#include "ZRBusinessLogicObject.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QVariant>

// One media file of a card or a media lesson. Card texts refer to it by its media
// name, which the object invents itself. Images and formula images carry their
// bytes; audio and video bytes live in files of the media folder.
class ZRMedia : public ZRBusinessLogicObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong cloudID READ cloudID WRITE setCloudID)
    Q_PROPERTY(qlonglong lastModified READ lastModified WRITE setLastModified)
    Q_PROPERTY(QString type READ type WRITE setType)
    Q_PROPERTY(QString status READ status WRITE setStatus)
    Q_PROPERTY(qlonglong card_ref READ card_ref WRITE setCard_ref)
    Q_PROPERTY(qlonglong lesson_ref READ lesson_ref WRITE setLesson_ref)
    Q_PROPERTY(QString mediaName READ mediaName WRITE setMediaName)
    Q_PROPERTY(QString originalName READ originalName WRITE setOriginalName)
    Q_PROPERTY(QString latexFormula READ latexFormula WRITE setLatexFormula)
    Q_PROPERTY(bool isWebFormula READ isWebFormula WRITE setIsWebFormula)

public:
    // Image formats; 42 stands for a format the program does not know ("DAT").
    enum ZRImageFormat
    {
        JPG = 0,
        PNG = 1,
        BMP = 2,
        GIF = 3,
        SVG = 4,
        UNKNOWN_FORMAT = 42
    };

    explicit ZRMedia(QObject* parent = nullptr);
    // The media name is the prefix followed by a new unique name.
    ZRMedia(const QString& prefix, QObject* parent = nullptr);

    qlonglong cloudID() const { return m_cloudID; }
    void setCloudID(qlonglong id) { m_cloudID = id; }
    QString type() const;
    void setType(const QString& name);
    int typeValue() const { return m_typeValue; }
    void setTypeValue(int type) { m_typeValue = type; }
    qlonglong card_ref() const { return m_card_ref; }
    void setCard_ref(qlonglong ref) { m_card_ref = ref; }
    qlonglong lesson_ref() const { return m_lesson_ref; }
    void setLesson_ref(qlonglong ref) { m_lesson_ref = ref; }
    QString mediaName() const { return m_mediaName; }
    void setMediaName(const QString& name) { m_mediaName = name; }
    QString originalName() const { return m_originalName; }
    void setOriginalName(const QString& name) { m_originalName = name; }
    QString latexFormula() const { return m_latexFormula; }
    void setLatexFormula(const QString& formula) { m_latexFormula = formula; }
    bool isWebFormula() const { return m_isWebFormula; }
    void setIsWebFormula(bool web) { m_isWebFormula = web; }

    QVariant content() const { return m_content; }
    void setContent(const QVariant& content) { m_content = content; }
    QByteArray data() const { return m_data; }
    void setData(const QByteArray& data) { m_data = data; }
    int usageCount() const { return m_usageCount; }
    void incrementUsageCount() { ++m_usageCount; }
    void decrementUsageCount() { --m_usageCount; }
    int fileCardKey() const { return m_filecardKey; }
    void setFilecardKey(int key) { m_filecardKey = key; }
    int lessonKey() const { return m_lessonKey; }
    void setLessonKey(int key) { m_lessonKey = key; }
    // Transfer state of the media's file, kept with the media row (-1 when new).
    int contentState() const { return m_contentState; }
    int syncState() const { return m_contentState; }
    void setSyncState(int state) { m_contentState = state; }

    // With a formula: a new unique name followed by ".svg", true; else false.
    bool makeFormulaMediaName();
    void appendExtension(const QString& extension);
    // Appends "." and the lower-case format name unless the name already holds a
    // three- or four-letter extension followed by a blank.
    void appendImageFormatExtension(int format);
    static QByteArray imageFormatName(int format);
    static int imageFormatFromExtension(const QString& extension);
    // The image saved in the format (a GIF is saved as PNG).
    static QByteArray imageBytes(const QImage& image, int format);
    QVariant imageVariant() const;
    QSize imageSize() const;
    QByteArray dataBase64() const { return m_data.toBase64(); }

    // Takes data, type, original name, formula, web flag and status of the other
    // media, sets the content state to 0 and marks it changed; keeps its own name.
    void copyFrom(const ZRMedia* other);

    void clear() override {}

private:
    QVariant m_content;
    QByteArray m_data;
    int m_usageCount = 0;
    int m_typeValue = -1;
    qlonglong m_cloudID = 0;
    qlonglong m_card_ref = 0;
    qlonglong m_lesson_ref = 0;
    QString m_mediaName;
    int m_filecardKey = 0;
    int m_lessonKey = 0;
    QString m_originalName;
    int m_contentState = -1;
    QString m_latexFormula;
    bool m_isWebFormula = false;
};
