#include "ZRXML_Media.h"

ZRXML_Media::ZRXML_Media(QObject* parent) : ZRImportedMedia(parent) {}

ZRXML_Media::ZRXML_Media(const ZRMedia& source, QObject* parent) : ZRImportedMedia(parent)
{
    copyProperties(source);
    setTypeValue(source.typeValue());
    setData(source.data());
}

ZRXML_Media::~ZRXML_Media() = default;
