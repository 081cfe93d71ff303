// The learning page going through 1,000 cards one after the other, beside the learn
// controller alone on the same enciphered file:
// - BM_Cards_LearnView: each card drawn, put on the page (texts, options, card path, box
//   counts), its answer shown and judged with the page's own buttons (the right option
//   of a multiple-choice card ticked first);
// - BM_Cards_Controller: the same draws and answers by the learn controller without a
//   page, which is the part of each step the page cannot save.
// Both run a random-method session over the same 1,000 cards (half text cards, half
// multiple-choice cards with three options), answer 1,000 drawn cards and report the
// time per card. Every card is answered right in both, and both time the start of the
// session (loading the card records) but not its stop.
#include "ZRBenchDatabase.h"
#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDefaultOptionsWriter.h"
#include "ZRFileCard.h"
#include "ZRHtmlProcessor.h"
#include "ZRLearnController.h"
#include "ZRLearnView.h"
#include "ZRLearningOptions.h"
#include "ZRMultipleChoiceWidget.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ui_ZRLearnView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

const int kCards = 1000;
const int kLesson = 100;
const int kFirstCard = 10000;
const QString kKeyMaterial = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567");

using ZRBenchDatabase::connection;
using ZRBenchDatabase::exec;

// 1,000 cards in one lesson of one category: even ones text cards, odd ones multiple
// choice with three options (the first right); each with its three learning-method rows,
// this computer's statistics row and its user data.
bool fill()
{
    connection().transaction();
    ZRUser user;
    ZRCategory* category = user.createCategory(QStringLiteral("Erdkunde"), 1);
    bool ok = getDatabase()->storeCategory(category, 1);
    ok = ok && exec(QStringLiteral("INSERT INTO ZRLesson (id, title, fk_category, cloudID) VALUES "
                                   "(%1, 'Europa', %2, %1)")
                        .arg(kLesson)
                        .arg(category->id()));
    ok = ok &&
         exec(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < "
                  "%1) INSERT INTO ZRFileCard (id, orderID, spec, title, question, answer, "
                  "fk_lesson_filecard, plain_question, plain_answer, cloudID) SELECT %2 + i, i, i "
                  "% 2, 't', '<p>Frage ' || i || ': Wie heißt die Hauptstadt?</p>', '<p>Antwort "
                  "' || i || '</p>', %3, 'Frage ' || i, 'Antwort ' || i, %2 + i FROM n")
                  .arg(kCards)
                  .arg(kFirstCard)
                  .arg(kLesson));
    for (int option = 0; option < 3 && ok; ++option) {
        ok = exec(
            QStringLiteral("INSERT INTO ZRFileCardMC (file_id, answer, plain_answer, checkbox) "
                           "SELECT id, '<p>Option %1</p>', 'Option %1', %2 FROM ZRFileCard "
                           "WHERE spec = 1")
                .arg(option)
                .arg(option == 0 ? 1 : 0));
    }
    for (int method = 0; method < 3 && ok; ++method) {
        ok = exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, currentBox, "
                                 "lastLearned, fk_learning_method_id, activated) SELECT id, 1, "
                                 "'1970-01-01T00:00:00.000Z', %1, 0 FROM ZRFileCard")
                      .arg(method));
    }
    ok = ok && ZRBenchDatabase::addStatisticsAndUserdata();
    return connection().commit() && ok;
}

std::unique_ptr<ZRLearnView> g_page;
std::unique_ptr<QWidget> g_window;

void reportPerCard(benchmark::State& state, double seconds, int cards)
{
    state.counters["cards"] = cards;
    state.counters["ms_per_card"] = cards > 0 ? seconds * 1000.0 / cards : 0.0;
}

void BM_Cards_LearnView(benchmark::State& state)
{
    Ui::ZRLearnView* ui = g_page->form();
    for (auto _ : state) {
        int cards = 0;
        const auto start = std::chrono::steady_clock::now();
        g_page->slotStartLearning();
        while (g_page->currentFileCard() && cards < kCards) {
            // The learner ticks the right option of a multiple-choice card: every card
            // is answered right, as in the controller's run.
            if (ui->widgetMCAnswers->rowCount() > 0) {
                ui->widgetMCAnswers->checkBoxAt(0)->setChecked(true);
            }
            ui->pushButtonShowAnswer->click();
            if (ui->pushButtonGetNextFileCardAfterMC->isVisibleTo(g_page.get())) {
                ui->pushButtonGetNextFileCardAfterMC->click();
            } else {
                ui->pushButtonTrue->click();
            }
            ++cards;
        }
        const auto end = std::chrono::steady_clock::now();
        // The stop shows the result dialog: it is closed at once.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, []() {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        closer.start(0);
        g_page->slotStopLearning();
        closer.stop();
        QCoreApplication::processEvents();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        reportPerCard(state, seconds, cards);
    }
}
BENCHMARK(BM_Cards_LearnView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Cards_Controller(benchmark::State& state)
{
    for (auto _ : state) {
        int cards = 0;
        const auto start = std::chrono::steady_clock::now();
        ZRLearnController controller(ZRLearningMethod::random(), {kLesson});
        controller.startLearning();
        while (controller.drawnFileCard() && cards < kCards) {
            benchmark::DoNotOptimize(controller.drawnFileCard()->questionHtml());
            controller.fileCardAnsweredRight();
            benchmark::DoNotOptimize(controller.fileCardsPerBox());
            controller.drawNextFileCard();
            ++cards;
        }
        const auto end = std::chrono::steady_clock::now();
        controller.stopLearning();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        reportPerCard(state, seconds, cards);
    }
}
BENCHMARK(BM_Cards_Controller)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    ZRBenchSandbox dir;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ZRLearningDefaultOptionsWriter writer;
    ZRDefaultOptionsWriter::install(&writer);
    if (!ZRBenchDatabase::open(dir, kKeyMaterial) || !fill()) {
        return 1;
    }
    storeDefaultOptions();
    storeCurrentLearnEngine(ZRLearningMethod::random().id());
    ZRUserController::instance()->getCurrentUser()->setUsername(QStringLiteral("bench"));
    ZRHtmlProcessor processor;
    g_window = std::make_unique<QWidget>();
    g_window->resize(1200, 760);
    g_page = std::make_unique<ZRLearnView>(g_window.get());
    g_page->resize(1200, 760);
    QObject::connect(g_page.get(), &ZRLearnView::signalGetCurrentLearnSelection,
                     [](QList<int>& ids) { ids = {kLesson}; });
    g_window->show();
    const int result = ZRBenchDatabase::run(
        argc, argv, "1,000 cards (500 text cards, 500 multiple-choice cards with 3 options)",
        "BM_Cards_Controller: the same draws and answers by the learn controller alone",
        QStringLiteral(
            "Scale: %1 cards in one lesson, 1,000 drawn one after the other in a random-method "
            "session.\nBM_Cards_LearnView draws each card onto the learning page, "
            "shows its answer and judges it with the page's buttons; "
            "BM_Cards_Controller makes the same draws and answers without the page. "
            "ms_per_card is the time per card.")
            .arg(kCards));
    g_page.reset();
    g_window.reset();
    ZRDefaultOptionsWriter::install(nullptr);
    return result;
}
