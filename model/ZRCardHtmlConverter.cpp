#include "ZRCardHtmlConverter.h"

#include "ZRLogger.h"

#include <QPointer>
#include <QStringList>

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

void ZRCardHtmlConverter::prepareTextsForStorage(const QVector<StorageText>& texts,
                                                 const QObject* context,
                                                 std::function<void(const QStringList&)> done)
{
    const QPointer<const QObject> alive(context);
    QStringList stored;
    stored.reserve(texts.size());
    for (const StorageText& text : texts) {
        QString html = text.html;
        prepareHtmlForStorage(html, text.vocabularyCard, true);
        stored.append(html);
    }
    if (alive) {
        done(stored);
    }
}

bool ZRCardHtmlConverter::runCardTextScript(qint64 scriptTextId, const QJsonValue&, QJsonValue&)
{
    ZRLogger::instance()->error(
        QStringLiteral("ZRCardHtmlConverter: script %1 needs a converter that reads HTML; none "
                       "is installed")
            .arg(scriptTextId));
    return false;
}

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
