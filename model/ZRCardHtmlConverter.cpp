#include "ZRCardHtmlConverter.h"

namespace {
ZRCardHtmlConverter*& installed()
{
    static ZRCardHtmlConverter* converter = nullptr;
    return converter;
}
} // namespace

ZRCardHtmlConverter::~ZRCardHtmlConverter()
{
    if (installed() == this) {
        installed() = nullptr;
    }
}

void ZRCardHtmlConverter::prepareHtmlForStorage(QString&, bool, bool) {}

void ZRCardHtmlConverter::prepareHtmlForEditor(QString&, bool, bool) {}

void ZRCardHtmlConverter::replaceBodyWithDiv(QString&) {}

void ZRCardHtmlConverter::convertFormulasForLocalUse(QString&, ZRFileCard*) {}

void ZRCardHtmlConverter::replaceInputId(QString&, const QString&, const QString&) {}

void ZRCardHtmlConverter::removeVideoPlaceholders(QString&) {}

void ZRCardHtmlConverter::runGenericScript(QString&) {}

ZRCardHtmlConverter* ZRCardHtmlConverter::instance()
{
    static ZRCardHtmlConverter passThrough;
    ZRCardHtmlConverter* converter = installed();
    return converter ? converter : &passThrough;
}

void ZRCardHtmlConverter::install(ZRCardHtmlConverter* converter)
{
    installed() = converter;
}
