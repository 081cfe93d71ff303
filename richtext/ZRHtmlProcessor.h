#pragma once

#include "ZRCardHtmlConverter.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QEventLoop;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class ZRFileCard;
class ZRLatexSvgRenderer;
class ZRWebRequestGuard;

// The converter between the two forms of card HTML, one object per process.
//
// Editor form: the Qt rich-text document the card editor reads and writes; every
// embedded object is an img element whose src is its placeholder name
// ("zrimage_", "zraudio_", "zrvideo_" or "zrformula_" followed by the media name,
// "input_" followed by a gap id, "_" and the gap text). The per-user database
// keeps this form.
// Stored form: what the business objects hand out through their Qt properties and
// what the cloud and the XML export carry: a fragment (the body written as a div
// with its attributes), sizes in pixels, "<br/>", no Qt-private style properties,
// pictures, sounds and videos as <img src="name"/>, <audio src="name"></audio>
// and <video src="name"></video>; formula images and gaps keep their placeholder,
// and on texts that are not vocabulary texts formula images become "\(latex\)".
//
// Contract:
// - Every operation changes the given text in place and always leaves a text;
//   nothing is reported to the caller. GUI thread only.
// - Some steps run one of nine scripts (system texts 11909, 11621, 26807, 1097,
//   5636, 1805, 30056, 32209, 23004) over the text in a hidden web page. The page
//   runs none of the card's own scripts or handlers (page JavaScript is off; ours
//   run in the application world), loads no image and reaches no address (a
//   request guard refuses all). Values reach scripts only as JSON.
// - A step whose page does not load, whose script fails, answers no text (or no
//   list), or passes the time limit leaves the text as it was and logs.
// - Waits run nested event loops. A conversion started while another waits (from
//   a timer or a signal) takes its turn: each page step holds the page alone, and
//   each run keeps its own result, so texts never cross between conversions.
// - Every 60th call of the two prepare operations processes pending events once.
// - convertFormulasForLocalUse stores the new formula media through the facade
//   (getDatabase()); convertFormulasForServerUse reads them from it.
//
// The process-wide instance: instance() creates it on first use; a processor made
// directly while none exists becomes it. deleteInstance() deletes it. A processor
// installs itself as the model layer's card HTML converter and the housekeeping's
// progress dialog while it lives.
class ZRHtmlProcessor : public QObject, public ZRCardHtmlConverter
{
    Q_OBJECT
public:
    explicit ZRHtmlProcessor(QObject* parent = nullptr);
    ~ZRHtmlProcessor() override;

    static ZRHtmlProcessor* instance();
    static void deleteInstance();

    void prepareHtmlForStorage(QString& text, bool vocab, bool convertFontSizes) override;
    void prepareHtmlForEditor(QString& text, bool vocab, bool convertFontSizes) override;
    void replaceBodyWithDiv(QString& text) override;
    void replaceInputId(QString& text, const QString& oldId, const QString& newId) override;
    void removeVideoPlaceholders(QString& text) override;
    void convertFormulasForLocalUse(QString& text, ZRFileCard* card) override;
    void runGenericScript(QString& text) override;

    void convertFormulasForServerUse(QString& text);
    void runLocalUseScript(QString& text);
    void runServerUseScript(QString& text);
    void runVocabServerUseScript(QString& text);
    void runVocabLocalUseScript(QString& text);
    void runConvertFormulasLocalUseScript(QString& text);
    void runConvertFormulasServerUseScript(QString& text);

    double pxToPt(int px) const;
    int ptToPx(double pt) const;

    // The longest wait for one page load, one script or one formula rendering, in
    // milliseconds (10000 by default); tests shorten it.
    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }
    int timeLimit() const { return m_timeLimit; }
    // Replaces a script's text (by its system text id), for tests of the failure paths.
    void setScriptForTesting(int textId, const QString& script);
    // The convert call of the last formula conversion.
    QString convertCall() const { return m_convertCall; }
    // How many page steps have run; tests see whether a step ran at all.
    int pageStepCount() const { return m_pageSteps; }
    ZRLatexSvgRenderer* formulaRenderer() const { return m_pFormulaRenderer.get(); }

signals:
    void notifyRanJavaScript_ServerUse();
    void notifyRanJavaScript_LocalUse();
    void notifyRanJavaScript_Generic();
    void notifyRanJavaScript_FindFormulasLocal();
    void notifyRanJavaScript_FindFormulasServer();

public slots:
    void startScript_ServerUse();
    void startScript_LocalUse();
    void startScriptGeneric();
    void startScriptVocabServerUse();
    void startScriptVocabLocalUse();
    void startScriptFindFormulasLocalUse();
    void startScriptConvertFormulasLocalUse();
    void startScriptFindFormulasServerUse();
    void startScriptConvertFormulasServerUse();

private:
    enum class Script
    {
        LocalUse,
        ServerUse,
        Generic,
        VocabServerUse,
        VocabLocalUse,
        FindFormulasLocal,
        ConvertFormulasLocal,
        FindFormulasServer,
        ConvertFormulasServer
    };
    struct PageStep;

    // Conversion steps (each changes the text in place).
    void processEventsPeriodically();
    void mergeDuplicateStyles(QString& text);
    void removeQtProperties(QString& text);
    void removeHtmlAndHead(QString& text);
    void convertMediaPlaceholdersForStorage(QString& text);
    void convertPtToPx(QString& text);
    void unquoteFontFamilies(QString& text);
    void prepareParagraphStylesForEditor(QString& text);
    void completeMargins(QString& style, bool withLeftMargin);
    void removeContentEditable(QString& text);
    void convertMediaTagsForEditor(QString& text);
    void addRichTextHeader(QString& text);
    void replaceDivWithBody(QString& text);
    void convertPxToPt(QString& text);
    void markEmptyParagraphs(QString& text, const QString& pattern);
    void buildSizeTables();

    // The script machinery.
    void createHiddenPage();
    bool runPageStep(Script script, const QString& html, QVariant& result);
    bool runTextScript(Script script, QString& text);
    bool runFindScript(Script script, const QString& text, QStringList& found);
    void startScript(Script script);
    void finishStep(PageStep* step, bool ok, const QVariant& result, const QString& failure);
    void grantPageToNextWaiter();
    QString scriptText(Script script) const;
    QByteArray renderFormula(const QString& formula, bool& ok);
    static QString jsonArray(const QStringList& values);
    static QString scriptName(Script script);

    int m_conversionCounter = 0;
    QMap<QString, double> m_pxToPt;
    QMap<QString, double> m_ptToPx;
    QMap<QString, QStringList> m_tags;

    QString m_localUseScript;
    QString m_localUseResult;
    QString m_serverUseScript;
    QString m_serverUseResult;
    QString m_genericScript;
    QString m_genericResult;
    QString m_vocabServerUseScript;
    QString m_vocabLocalUseScript;
    QString m_findFormulasLocalUseScript;
    QString m_convertFormulasLocalUseScript;
    QString m_findFormulasServerUseScript;
    QString m_convertFormulasServerUseScript;
    QString m_convertCall;
    QStringList m_localFoundFormulas;
    QStringList m_serverFoundFormulas;
    std::unique_ptr<ZRLatexSvgRenderer> m_pFormulaRenderer;
    std::unique_ptr<ZRWebRequestGuard> m_pGuard;
    // Destroyed in reverse order: the view, its page, then the page's profile.
    std::unique_ptr<QWebEngineProfile> m_pProfile;
    std::unique_ptr<QWebEnginePage> m_pHiddenPage;
    std::unique_ptr<QWebEngineView> m_pHiddenView;

    int m_timeLimit = 10000;
    int m_pageSteps = 0;
    PageStep* m_pCurrentStep = nullptr;
    QList<QEventLoop*> m_pageWaiters;
    quint64 m_nextStepSerial = 0;
};
