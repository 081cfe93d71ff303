#pragma once

#include <QString>
#include <QVector>

#include <functional>

class QJsonValue;
class QObject;
class QStringList;
class ZRFileCard;

// The conversion between the editor form of card texts and their stored and
// exchanged form, as the entities need it. The card HTML processor of the rich-text
// layer implements it and installs itself at start-up; the model layer sits below it
// and only knows this interface. Until one is installed the entities use a
// pass-through converter that leaves every text as it is. Tests install their own.
//
// Every operation changes the given text in place:
// - prepareHtmlForStorage: editor form into stored form (property reads).
// - prepareHtmlForEditor: stored form into editor form (property writes).
// - replaceBodyWithDiv: removes an empty body element, else turns it into a div.
// - convertFormulasForLocalUse: renders the formulas of a downloaded card text into
//   formula media of the card and embeds them.
// - replaceInputId: gives the typed-answer gap oldId the id newId.
// - removeVideoPlaceholders: removes every embedded video placeholder.
// - runGenericScript: the generic clean-up of a stored text (the housekeeping of
//   stored card HTML runs it between the storage and the editor conversion).
// - prepareTextsForStorage: prepareHtmlForStorage (font sizes converted) of many texts at
//   once, for a caller that must not wait: it runs no event loop of its own. done gets
//   the stored forms in the order of the texts, before the call returns or later from
//   the event loop, and never once context is gone. The pass-through converter and one
//   without its own batch conversion convert the texts one by one at once.
// - runCardTextScript: runs a script (system text scriptTextId: a function expression of
//   one argument that answers a JSON text) over card texts as a browser parses them,
//   with input as its argument, and parses its answer into output; the exchange finds
//   and rewrites the media references of card texts this way. It runs none of the
//   texts' own scripts and loads nothing they name. False, logged, when it cannot run
//   the script or the answer is no JSON array or object; the pass-through converter
//   reads no HTML and always answers false.
class ZRCardHtmlConverter
{
public:
    virtual ~ZRCardHtmlConverter();

    virtual void prepareHtmlForStorage(QString& html, bool vocabularyCard, bool convertFontSizes);
    virtual void prepareHtmlForEditor(QString& html, bool vocabularyCard, bool convertFontSizes);
    virtual void replaceBodyWithDiv(QString& html);
    virtual void convertFormulasForLocalUse(QString& html, ZRFileCard* card);
    virtual void replaceInputId(QString& html, const QString& oldId, const QString& newId);
    virtual void removeVideoPlaceholders(QString& html);
    virtual void runGenericScript(QString& html);

    struct StorageText
    {
        QString html;
        bool vocabularyCard = false;
    };
    virtual void prepareTextsForStorage(const QVector<StorageText>& texts, const QObject* context,
                                        std::function<void(const QStringList&)> done);
    virtual bool runCardTextScript(qint64 scriptTextId, const QJsonValue& input,
                                   QJsonValue& output);

    // The installed converter, or the pass-through one when none is installed.
    static ZRCardHtmlConverter* instance();
    // Installs a converter (not owned); nullptr returns to the pass-through one.
    static void install(ZRCardHtmlConverter* converter);
};
