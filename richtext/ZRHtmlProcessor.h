#pragma once

#include "ZRCardHtmlConverter.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QEventLoop;
class QRegularExpression;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class ZRExchangeHtmlPage;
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
// - A text that needs no script is not sent to the page: the server-use script only
//   for texts with a media placeholder (or the fragment markers of pasted text, which
//   are removed without it), the local-use script only for texts with an audio or a
//   video element, the vocabulary scripts only for texts with a marked word or a
//   non-breaking space; such a text gets what the script would answer for it.
// - Waits run nested event loops. A conversion started while another waits (from
//   a timer or a signal) takes its turn: each page step holds the page alone, and
//   each run keeps its own result, so texts never cross between conversions.
// - prepareTextsForStorage converts many texts without any wait of its own: the texts
//   that need a script go to a second hidden page in runs of many texts at once (each
//   parsed on its own there, as by a page load), and the conversion goes on from the
//   event loop when a run answers; a run that fails leaves its texts as they were at
//   that step, as a failing page step does. It never processes events periodically.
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
    void prepareTextsForStorage(const QVector<StorageText>& texts, const QObject* context,
                                std::function<void(const QStringList&)> done) override;
    // Through the exchange page, made on the first run and kept for the later ones.
    bool runCardTextScript(qint64 scriptTextId, const QJsonValue& input,
                           QJsonValue& output) override;
    ZRExchangeHtmlPage* exchangePage();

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
    // How many runs of the batch page have run, and the most texts one run may carry.
    int batchRunCount() const { return m_batchRuns; }
    void setBatchRunSize(int texts) { m_batchRunSize = texts > 0 ? texts : 1; }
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
    struct StorageJob;
    struct BatchRun;
    using BatchDone = std::function<void(const QVariantList& results)>;

    // Conversion steps (each changes the text in place).
    void processEventsPeriodically();
    void mergeDuplicateStyles(QString& text);
    void removeQtProperties(QString& text);
    void removeHtmlAndHead(QString& text);
    void convertMediaPlaceholdersForStorage(QString& text);
    void convertPlaceholderElements(QString& text);
    void finishStorageSteps(QString& text, bool convertFontSizes);
    // Whether a text needs the script, and what the script answers for one that does not.
    static bool needsServerUseScript(const QString& text);
    static void answerServerUseWithoutPage(QString& text);
    static bool needsLocalUseScript(const QString& text);
    static bool needsVocabServerUseScript(const QString& text);
    static bool needsVocabLocalUseScript(const QString& text);
    void convertPtToPx(QString& text);
    void unquoteFontFamilies(QString& text);
    void prepareParagraphStylesForEditor(QString& text);
    void completeMargins(QString& style, bool withLeftMargin);
    void removeContentEditable(QString& text);
    void convertMediaTagsForEditor(QString& text);
    void addRichTextHeader(QString& text);
    void replaceDivWithBody(QString& text);
    void convertPxToPt(QString& text);
    void markEmptyParagraphs(QString& text, const QRegularExpression& pattern);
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
    // The batch machinery: a script over many texts in the batch page, each text parsed
    // on its own with its own call appended; done gets one result per text (an invalid
    // value for a text whose script failed), or only invalid ones when the run failed.
    void runBatch(Script script, const QStringList& texts, const QStringList& calls,
                  BatchDone done);
    void startNextBatchRun();
    void finishBatchRun(quint64 serial, bool ok, const QVariant& result, const QString& failure);
    void createBatchPage();
    // The storage batch, stage by stage.
    void storageFormulasFound(const std::shared_ptr<StorageJob>& job, const QList<int>& indexes,
                              const QVariantList& found);
    void storageAfterFormulas(const std::shared_ptr<StorageJob>& job);
    void storageAfterServerUse(const std::shared_ptr<StorageJob>& job);
    void storageFinish(const std::shared_ptr<StorageJob>& job);
    // A script's text answer for a text, or false (logged) when it is none.
    bool textAnswer(Script script, const QVariant& answer, const QString& text, QString& result);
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

    // The batch page, loaded once with an empty document, and its runs in their order.
    std::unique_ptr<QWebEnginePage> m_pBatchPage;
    bool m_batchPageLoaded = false;
    QList<std::shared_ptr<BatchRun>> m_batchQueue;
    std::shared_ptr<BatchRun> m_pBatchRunUnderWay;
    quint64 m_nextBatchSerial = 0;
    int m_batchRuns = 0;
    int m_batchRunSize = 200;

    // The page of the exchange's scripts (runCardTextScript).
    std::unique_ptr<ZRExchangeHtmlPage> m_pExchangePage;
};
