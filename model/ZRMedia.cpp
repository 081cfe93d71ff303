#include "ZRMedia.h"

#include "ZREnumMapping.h"

#include <QBuffer>
#include <QRegularExpression>

ZRMedia::ZRMedia(QObject* parent) : ZRBusinessLogicObject(parent), m_mediaName(newUniqueName()) {}

ZRMedia::ZRMedia(const QString& prefix, QObject* parent)
    : ZRBusinessLogicObject(parent), m_mediaName(prefix + newUniqueName())
{}

QString ZRMedia::type() const
{
    return ZREnumMapping::instance().mediaTypeName(m_typeValue);
}

void ZRMedia::setType(const QString& name)
{
    m_typeValue = ZREnumMapping::instance().mediaTypeValue(name);
}

bool ZRMedia::makeFormulaMediaName()
{
    if (m_latexFormula.isEmpty()) {
        return false;
    }
    m_mediaName = newUniqueName() + QStringLiteral(".svg");
    return true;
}

void ZRMedia::appendExtension(const QString& extension)
{
    m_mediaName += QStringLiteral(".%1").arg(extension);
}

void ZRMedia::appendImageFormatExtension(int format)
{
    static const QRegularExpression three(QStringLiteral("\\.\\w{3}[ ]"));
    static const QRegularExpression four(QStringLiteral("\\.\\w{4}[ ]"));
    if (m_mediaName.contains(three) || m_mediaName.contains(four)) {
        return;
    }
    m_mediaName +=
        QStringLiteral(".%1").arg(QString::fromLatin1(imageFormatName(format)).toLower());
}

QByteArray ZRMedia::imageFormatName(int format)
{
    switch (format) {
    case JPG:
        return "JPG";
    case PNG:
        return "PNG";
    case BMP:
        return "BMP";
    case GIF:
        return "GIF";
    case SVG:
        return "SVG";
    default:
        return "DAT";
    }
}

int ZRMedia::imageFormatFromExtension(const QString& extension)
{
    const QString ext = extension.toUpper();
    if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG")) {
        return JPG;
    }
    if (ext == QLatin1String("PNG")) {
        return PNG;
    }
    if (ext == QLatin1String("BMP")) {
        return BMP;
    }
    if (ext == QLatin1String("GIF")) {
        return GIF;
    }
    if (ext == QLatin1String("SVG")) {
        return SVG;
    }
    return UNKNOWN_FORMAT;
}

QByteArray ZRMedia::imageBytes(const QImage& image, int format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray name = format == GIF ? QByteArray("PNG") : imageFormatName(format);
    image.save(&buffer, name.constData());
    return bytes;
}

QVariant ZRMedia::imageVariant() const
{
    return QVariant(QImage::fromData(m_data));
}

QSize ZRMedia::imageSize() const
{
    if (m_data.isEmpty()) {
        return QSize();
    }
    return QImage::fromData(m_data).size();
}

void ZRMedia::copyFrom(const ZRMedia* other)
{
    m_data = other->m_data;
    m_typeValue = other->m_typeValue;
    m_originalName = other->m_originalName;
    m_latexFormula = other->m_latexFormula;
    m_isWebFormula = other->m_isWebFormula;
    setStatusValue(other->statusValue());
    m_contentState = 0;
    setChanged(true);
}
