// The batch conversion of ZRHtmlProcessor: many card texts into their stored form
// without a wait of its own. The texts that need a script go to the batch page in runs of
// many texts at once; the conversion goes on from the event loop when a run answers.

#include "ZRCardHtmlSafety.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRHtmlProcessor.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRWebPageAttributes.h"
#include "ZRWebRequestGuard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace {

// The most characters of card HTML one run carries, besides the number of texts.
constexpr int kBatchRunCharacters = 1 << 20;

// Runs the script over each text, parsed on its own as a page load would parse it, with
// the text's call (when it has one) after the script; answers one value per text, null
// for a text whose script threw. The script reads the parsed text as `document`.
QString batchProgram(const QString& script, const QStringList& texts, const QStringList& calls)
{
    QJsonArray items;
    for (int i = 0; i < texts.size(); ++i) {
        items.append(QJsonArray{texts.at(i), calls.value(i)});
    }
    const QString scriptJson =
        QString::fromUtf8(QJsonDocument(QJsonArray{script}).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function (script, items) {\n"
                          "    var parser = new DOMParser();\n"
                          "    return items.map(function (item) {\n"
                          "        try {\n"
                          "            return (function (document, code) { return eval(code); })(\n"
                          "                parser.parseFromString(item[0], 'text/html'),\n"
                          "                item[1] ? script + '\\n' + item[1] : script);\n"
                          "        } catch (e) {\n"
                          "            return null;\n"
                          "        }\n"
                          "    });\n"
                          "})(") +
           scriptJson + QStringLiteral("[0], ") +
           QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact)) +
           QStringLiteral(")");
}

} // namespace

// One script over several texts in the batch page.
struct ZRHtmlProcessor::BatchRun
{
    quint64 serial = 0;
    Script script = Script::Generic;
    QString program;
    int texts = 0;
    BatchDone done;
    QTimer timer;
};

// The texts of one prepareTextsForStorage call on their way through the steps.
struct ZRHtmlProcessor::StorageJob
{
    QStringList texts;
    QVector<bool> vocabulary;
    QPointer<const QObject> context;
    std::function<void(const QStringList&)> done;
};

// ---- Batch runs ----------------------------------------------------------------------

void ZRHtmlProcessor::createBatchPage()
{
    m_pBatchPage = std::make_unique<QWebEnginePage>(m_pProfile.get());
    ZRWebPageAttributes::applyInert(m_pBatchPage->settings());
    m_pBatchPage->setUrlRequestInterceptor(m_pGuard.get());
    connect(m_pBatchPage.get(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (m_batchPageLoaded) {
            return;
        }
        if (!ok) {
            // Every waiting run fails; the next run loads the page again.
            ZRLogger::instance()->error(
                QStringLiteral("ZRHtmlProcessor: the batch page did not load."));
            const QList<std::shared_ptr<BatchRun>> waiting = m_batchQueue;
            m_batchQueue.clear();
            // The page is the sender: it goes once its signal has been delivered.
            m_pBatchPage.release()->deleteLater();
            for (const std::shared_ptr<BatchRun>& run : waiting) {
                run->done(QVariantList());
            }
            return;
        }
        m_batchPageLoaded = true;
        startNextBatchRun();
    });
    m_pBatchPage->setHtml(QStringLiteral("<!DOCTYPE html><html><head></head><body></body></html>"),
                          QUrl());
}

void ZRHtmlProcessor::runBatch(Script script, const QStringList& texts, const QStringList& calls,
                               BatchDone done)
{
    if (texts.isEmpty()) {
        done(QVariantList());
        return;
    }
    // Bounded runs: a lesson of thousands of texts goes in parts, each answered on its own.
    struct Collected
    {
        QVariantList results;
        int parts = 0;
        int answered = 0;
    };
    auto collected = std::make_shared<Collected>();
    QList<QPair<int, int>> parts;
    for (int start = 0; start < texts.size();) {
        int end = start;
        int characters = 0;
        while (end < texts.size() && end - start < m_batchRunSize &&
               (end == start || characters + texts.at(end).size() <= kBatchRunCharacters)) {
            characters += texts.at(end).size();
            ++end;
        }
        parts.append({start, end});
        start = end;
    }
    collected->parts = parts.size();
    collected->results = QVariantList();
    collected->results.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        collected->results.append(QVariant());
    }
    const QString scriptSource = scriptText(script);
    for (const auto& part : qAsConst(parts)) {
        auto run = std::make_shared<BatchRun>();
        run->serial = ++m_nextBatchSerial;
        run->script = script;
        run->texts = part.second - part.first;
        run->program = batchProgram(scriptSource, texts.mid(part.first, run->texts),
                                    calls.mid(part.first, run->texts));
        const int first = part.first;
        run->done = [collected, first, done](const QVariantList& results) {
            for (int i = 0; i < results.size(); ++i) {
                collected->results[first + i] = results.at(i);
            }
            if (++collected->answered == collected->parts) {
                done(collected->results);
            }
        };
        m_batchQueue.append(run);
    }
    if (!m_pBatchPage) {
        m_batchPageLoaded = false;
        createBatchPage();
        return;
    }
    startNextBatchRun();
}

void ZRHtmlProcessor::startNextBatchRun()
{
    if (m_pBatchRunUnderWay || !m_batchPageLoaded || m_batchQueue.isEmpty()) {
        return;
    }
    std::shared_ptr<BatchRun> run = m_batchQueue.takeFirst();
    m_pBatchRunUnderWay = run;
    ++m_batchRuns;
    const quint64 serial = run->serial;
    run->timer.setSingleShot(true);
    connect(&run->timer, &QTimer::timeout, this, [this, serial] {
        finishBatchRun(serial, false, QVariant(),
                       QStringLiteral("passed the time limit of %1 ms").arg(m_timeLimit));
    });
    run->timer.start(m_timeLimit);
    const QPointer<ZRHtmlProcessor> self(this);
    m_pBatchPage->runJavaScript(run->program, QWebEngineScript::ApplicationWorld,
                                [self, serial](const QVariant& result) {
                                    if (self) {
                                        self->finishBatchRun(serial, true, result, QString());
                                    }
                                });
}

void ZRHtmlProcessor::finishBatchRun(quint64 serial, bool ok, const QVariant& result,
                                     const QString& failure)
{
    if (!m_pBatchRunUnderWay || m_pBatchRunUnderWay->serial != serial) {
        // A late answer of a run that has already failed.
        return;
    }
    std::shared_ptr<BatchRun> run = m_pBatchRunUnderWay;
    m_pBatchRunUnderWay.reset();
    run->timer.stop();
    QVariantList results;
    if (ok && result.type() == QVariant::List && result.toList().size() == run->texts) {
        results = result.toList();
    } else {
        ZRLogger::instance()->error(
            QStringLiteral("ZRHtmlProcessor: the %1 script did not run over %2 texts: %3; the "
                           "texts stay as they were.")
                .arg(scriptName(run->script))
                .arg(run->texts)
                .arg(ok ? QStringLiteral("it answered no list of their results") : failure));
        if (!ok) {
            m_pBatchPage->triggerAction(QWebEnginePage::Stop);
        }
    }
    // The next run starts from the event loop, after this one's steps.
    QTimer::singleShot(0, this, &ZRHtmlProcessor::startNextBatchRun);
    run->done(results);
}

// ---- The storage batch ---------------------------------------------------------------

void ZRHtmlProcessor::prepareTextsForStorage(const QVector<StorageText>& texts,
                                             const QObject* context,
                                             std::function<void(const QStringList&)> done)
{
    auto job = std::make_shared<StorageJob>();
    job->context = context;
    job->done = std::move(done);
    job->texts.reserve(texts.size());
    for (const StorageText& text : texts) {
        job->texts.append(text.html);
        job->vocabulary.append(text.vocabularyCard);
    }
    QList<int> withFormulas;
    QStringList formulaTexts;
    for (int i = 0; i < job->texts.size(); ++i) {
        mergeDuplicateStyles(job->texts[i]);
        // Without a formula image the find script can find nothing.
        if (!job->vocabulary.at(i) && job->texts.at(i).contains(QLatin1String("zrformula_"))) {
            withFormulas.append(i);
            formulaTexts.append(job->texts.at(i));
        }
    }
    const QPointer<ZRHtmlProcessor> self(this);
    runBatch(Script::FindFormulasServer, formulaTexts, QStringList(),
             [self, job, withFormulas](const QVariantList& found) {
                 if (self) {
                     self->storageFormulasFound(job, withFormulas, found);
                 }
             });
}

void ZRHtmlProcessor::storageFormulasFound(const std::shared_ptr<StorageJob>& job,
                                           const QList<int>& indexes, const QVariantList& found)
{
    // Each text's images with their formulas, as convertFormulasForServerUse asks them.
    QList<int> converted;
    QStringList texts;
    QStringList calls;
    for (int k = 0; k < indexes.size() && k < found.size(); ++k) {
        const QVariant& names = found.at(k);
        bool allTexts = names.type() == QVariant::List || names.type() == QVariant::StringList;
        for (const QVariant& name : names.toList()) {
            allTexts = allTexts && name.type() == QVariant::String;
        }
        if (!allTexts) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRHtmlProcessor: the %1 script answered no list of texts; the "
                               "text stays as it was.")
                    .arg(scriptName(Script::FindFormulasServer)));
            continue;
        }
        const QStringList list = names.toStringList();
        if (list.isEmpty()) {
            continue;
        }
        QStringList formulas;
        for (const QString& name : list) {
            ZRMedia media;
            // False when the media is gone (or unreadable): the formula is then passed
            // empty and its image stays.
            static_cast<void>(
                getDatabase()->loadMediaByMediaName(media, name + QStringLiteral(".svg"), false));
            formulas.append(media.latexFormula().isEmpty()
                                ? QString()
                                : QStringLiteral("\\(") + media.latexFormula() +
                                      QStringLiteral("\\)"));
        }
        m_convertCall = QStringLiteral("convert(") + jsonArray(list) + QStringLiteral(", ") +
                        jsonArray(formulas) + QStringLiteral(");");
        converted.append(indexes.at(k));
        texts.append(job->texts.at(indexes.at(k)));
        calls.append(m_convertCall);
    }
    const QPointer<ZRHtmlProcessor> self(this);
    runBatch(Script::ConvertFormulasServer, texts, calls,
             [self, job, converted](const QVariantList& results) {
                 if (!self) {
                     return;
                 }
                 for (int k = 0; k < converted.size() && k < results.size(); ++k) {
                     QString& text = job->texts[converted.at(k)];
                     self->textAnswer(Script::ConvertFormulasServer, results.at(k), text, text);
                 }
                 self->storageAfterFormulas(job);
             });
}

void ZRHtmlProcessor::storageAfterFormulas(const std::shared_ptr<StorageJob>& job)
{
    QList<int> scripted;
    QStringList texts;
    for (int i = 0; i < job->texts.size(); ++i) {
        QString& text = job->texts[i];
        removeQtProperties(text);
        removeHtmlAndHead(text);
        if (needsServerUseScript(text)) {
            scripted.append(i);
            texts.append(text);
        } else {
            answerServerUseWithoutPage(text);
        }
    }
    const QPointer<ZRHtmlProcessor> self(this);
    runBatch(Script::ServerUse, texts, QStringList(),
             [self, job, scripted](const QVariantList& results) {
                 if (!self) {
                     return;
                 }
                 for (int k = 0; k < scripted.size() && k < results.size(); ++k) {
                     QString& text = job->texts[scripted.at(k)];
                     self->textAnswer(Script::ServerUse, results.at(k), text, text);
                 }
                 self->storageAfterServerUse(job);
             });
}

void ZRHtmlProcessor::storageAfterServerUse(const std::shared_ptr<StorageJob>& job)
{
    QList<int> scripted;
    QStringList texts;
    for (int i = 0; i < job->texts.size(); ++i) {
        QString& text = job->texts[i];
        convertPlaceholderElements(text);
        finishStorageSteps(text, true);
        if (job->vocabulary.at(i) && needsVocabServerUseScript(text)) {
            scripted.append(i);
            texts.append(text);
        } else if (job->vocabulary.at(i)) {
            text.replace(QStringLiteral("&amp;nbsp;"), QStringLiteral(" "));
        }
    }
    const QPointer<ZRHtmlProcessor> self(this);
    runBatch(Script::VocabServerUse, texts, QStringList(),
             [self, job, scripted](const QVariantList& results) {
                 if (!self) {
                     return;
                 }
                 for (int k = 0; k < scripted.size() && k < results.size(); ++k) {
                     QString& text = job->texts[scripted.at(k)];
                     if (self->textAnswer(Script::VocabServerUse, results.at(k), text, text)) {
                         text.replace(QStringLiteral("&amp;nbsp;"), QStringLiteral(" "));
                     }
                 }
                 self->storageFinish(job);
             });
}

void ZRHtmlProcessor::storageFinish(const std::shared_ptr<StorageJob>& job)
{
    // As prepareHtmlForStorage leaves a text: nothing of the stored form runs in a page.
    for (QString& text : job->texts) {
        text = text.trimmed();
        ZRCardHtmlSafety::makeInert(text);
    }
    if (job->context) {
        job->done(job->texts);
    }
}
