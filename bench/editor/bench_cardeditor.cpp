// The card editor: a long card (200 pictures in its question) shown in the editor,
// and a lesson of 1,000 cards stepped through one card after the other (the time per
// card), each beside the same texts set into plain QTextEdits.
#include "ZRBenchDatabase.h"
#include "ZRBenchSandbox.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRFileCard.h"
#include "ZRFileCardEditView.h"
#include "ZRLesson.h"
#include "ZRMedia.h"
#include "ZRTextEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kKeyMaterial = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");
constexpr int kLessonId = 1;
constexpr int kObjects = 200;
constexpr int kCards = 1000;

ZRFileCard* g_longCard = nullptr;
ZRFileCard* g_shortCard = nullptr;
QList<ZRFileCard*> g_lessonCards;
ZRFileCardEditView* g_view = nullptr;

QByteArray pngBytes(int n)
{
    QImage image(QSize(48, 32), QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 37) % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString pictureTag(const QString& name)
{
    return QStringLiteral("<img src=\"zrimage_%1\" width=\"48\" height=\"32\" />").arg(name);
}

QString paragraph(int n)
{
    return QStringLiteral("<p>Card %1: <b>a bold word</b> and some plain text around it, "
                          "<i>an italic part</i> as card texts have them.</p>")
        .arg(n);
}

bool storeCard(ZRFileCard* card)
{
    card->setLessonKey(kLessonId);
    card->setStatusValue(2);
    return getDatabase()->storeFilecard(card, kLessonId);
}

bool fillDatabase()
{
    if (!ZRBenchDatabase::exec(QStringLiteral(
            "INSERT INTO ZRLesson (id, title, fk_category) VALUES (1, 'lesson', 1)"))) {
        return false;
    }
    g_longCard = new ZRFileCard();
    if (!storeCard(g_longCard)) {
        return false;
    }
    QString question;
    for (int i = 0; i < kObjects; ++i) {
        ZRMedia media;
        media.setMediaName(QStringLiteral("picture%1.png").arg(i));
        media.setTypeValue(1);
        media.setData(pngBytes(i));
        media.setFilecardKey(g_longCard->id());
        media.setStatusValue(2);
        if (!getDatabase()->storeMedia(media)) {
            return false;
        }
        question += paragraph(i).replace(QStringLiteral("</p>"),
                                         pictureTag(media.mediaName()) + QStringLiteral("</p>"));
    }
    g_longCard->setQuestionHtml(QStringLiteral("<html><body>%1</body></html>").arg(question));
    if (!storeCard(g_longCard)) {
        return false;
    }
    g_shortCard = new ZRFileCard();
    g_shortCard->setQuestionHtml(paragraph(0));
    if (!storeCard(g_shortCard)) {
        return false;
    }
    for (int n = 0; n < kCards; ++n) {
        auto* card = new ZRFileCard();
        card->setQuestionHtml(paragraph(n));
        card->setAnswerHtml(paragraph(n + 1) + paragraph(n + 2));
        card->setCribHtml(QStringLiteral("<p>crib %1</p>").arg(n));
        if (!storeCard(card)) {
            return false;
        }
        g_lessonCards.append(card);
    }
    return true;
}

void BM_LoadLongCard(benchmark::State& state)
{
    int objects = 0;
    for (auto _ : state) {
        g_view->slotCurrentFilecardChanged(g_longCard);
        objects = g_view->questionEdit()->documentObjects().size();
        state.PauseTiming();
        g_view->slotCurrentFilecardChanged(g_shortCard);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // The pictures bound as objects in the question (200 when every one was found).
    state.counters["objects"] = double(objects);
}

void BM_LoadLongCard_PlainTextEdit(benchmark::State& state)
{
    QTextEdit edit;
    edit.resize(g_view->questionEdit()->size());
    for (auto _ : state) {
        edit.setHtml(g_longCard->questionHtml());
        benchmark::DoNotOptimize(edit.document()->characterCount());
        state.PauseTiming();
        edit.clear();
        state.ResumeTiming();
    }
}

void BM_StepThrough1000Cards(benchmark::State& state)
{
    for (auto _ : state) {
        for (ZRFileCard* card : g_lessonCards) {
            g_view->slotCurrentFilecardChanged(card);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        benchmark::DoNotOptimize(g_view->currentFileCard());
    }
    // Seconds per card, printed with its SI prefix ("1.2m" is 1.2 ms).
    state.counters["time_per_card"] =
        benchmark::Counter(double(kCards) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StepThrough1000Cards_PlainTextEdits(benchmark::State& state)
{
    QTextEdit question;
    QTextEdit answer;
    QTextEdit crib;
    for (auto _ : state) {
        for (ZRFileCard* card : g_lessonCards) {
            question.setHtml(card->questionHtml());
            answer.setHtml(card->answerHtml());
            crib.setHtml(card->cribHtml());
        }
        benchmark::DoNotOptimize(question.document()->characterCount());
    }
    // Seconds per card, printed with its SI prefix ("1.2m" is 1.2 ms).
    state.counters["time_per_card"] =
        benchmark::Counter(double(kCards) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_LoadLongCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLongCard_PlainTextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepThrough1000Cards)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StepThrough1000Cards_PlainTextEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial) || !fillDatabase()) {
        return 1;
    }
    auto view = std::make_unique<ZRFileCardEditView>();
    view->resize(1100, 720);
    view->show();
    g_view = view.get();
    const int result = ZRBenchDatabase::run(
        argc, argv, "a card with 200 pictures; a lesson of 1,000 text cards",
        "the same texts set into plain QTextEdits",
        QStringLiteral("Card editor: showing a card with 200 pictures in its question, and "
                       "stepping through 1,000 cards one after the other (time_per_card), each "
                       "beside the same texts set into plain QTextEdits."));
    g_view = nullptr;
    view.reset();
    qDeleteAll(g_lessonCards);
    delete g_longCard;
    delete g_shortCard;
    return result;
}
