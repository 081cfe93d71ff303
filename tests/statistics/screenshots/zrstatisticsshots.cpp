// Shows the statistics page on a real enciphered database of 1,000 cards with a month of
// learning history, with the program's style sheets, so that screenshots.sh can
// photograph the X screen. Usage:
//   zrstatisticsshots NAME READY_FILE [WINDOW_PNG]
// NAME is one of:
//   overview        the overview tab with the all-lessons row;
//   overviewlesson  the overview of one lesson with sub-lessons expanded;
//   success         the success tab as bars (last 7 days, long-time method);
//   successpie      the same as a pie;
//   successmonths   the success tab over the last 4 months;
//   diligence       the diligence tab (last 7 days);
//   diligenceweeks  the diligence tab over the last 4 weeks;
//   diligencemonths the diligence tab over the last 12 months;
//   prospects       the prospects tab.
// READY_FILE is created once the charts' animations have ended; the script then takes
// the picture and ends the program. WINDOW_PNG, when given, receives the window alone.

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLogger.h"
#include "ZRScreenshotShot.h"
#include "ZRSilentNotice.h"
#include "ZRStatisticsFixture.h"
#include "ZRStatisticsView.h"
#include "ZRStyleSheets.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>

using namespace ZRStatisticsFixture;

namespace {

const int kCards = 1000;
const int kHistoryDays = 31;

// Two categories; the lessons of the first with sub-lessons. Answers the lesson ids the
// cards are spread over.
QList<int> addLessons()
{
    const int languages = addCategory(QStringLiteral("Sprachen"));
    const int sciences = addCategory(QStringLiteral("Naturwissenschaften"));
    const int spanish = addLesson(languages, QStringLiteral("Spanisch"));
    return {spanish,
            addLesson(languages, QStringLiteral("Verben"), spanish),
            addLesson(languages, QStringLiteral("Vokabeln Reise"), spanish),
            addLesson(languages, QStringLiteral("Französisch")),
            addLesson(languages, QStringLiteral("Latein")),
            addLesson(sciences, QStringLiteral("Chemie")),
            addLesson(sciences, QStringLiteral("Biologie"))};
}

// 1,000 cards with a row for each method: a tenth never seen, the others learned in the
// last month, the higher boxes the rarer.
bool addCards(const QList<int>& lessons, QRandomGenerator& random)
{
    const QDateTime now = QDateTime::currentDateTime();
    const int boxWeights[] = {30, 25, 18, 12, 9, 6};
    for (int card = 1; card <= kCards; ++card) {
        const int lesson = lessons.at(card % lessons.size());
        if (!ZRTestDatabase::addCard(card, lesson, 0)) {
            return false;
        }
        for (int method = 0; method <= 2; ++method) {
            int roll = random.bounded(100);
            int box = 1;
            while (box < 6 && roll >= boxWeights[box - 1]) {
                roll -= boxWeights[box - 1];
                ++box;
            }
            const bool neverSeen = random.bounded(10) == 0;
            const QDateTime learned =
                neverSeen ? QDateTime() : now.addSecs(-qint64(random.bounded(30 * 86400)));
            if (!addMethodRow(card, method, neverSeen ? 1 : box, learned)) {
                return false;
            }
        }
    }
    return true;
}

// A month of learning: on most days a session or two per method.
bool addHistory(QRandomGenerator& random)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int day = kHistoryDays; day >= 0; --day) {
        for (int method = 0; method <= 2; ++method) {
            if (random.bounded(4) == 0) {
                continue;
            }
            const QDateTime stamp = now.addDays(-day).addSecs(-random.bounded(8 * 3600));
            if (stamp > now) {
                continue;
            }
            const int answers = 10 + random.bounded(60);
            const int right = answers * (55 + random.bounded(40)) / 100;
            if (!ZRStatisticsFixture::addHistory(stamp, method, 120 + random.bounded(1800), right,
                                                 answers - right)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrstatisticsshots NAME READY_FILE [WINDOW_PNG]")) {
        return 2;
    }
    const QString& name = arguments.name;
    const QStringList names{"overview",       "overviewlesson",  "success",
                            "successpie",     "successmonths",   "diligence",
                            "diligenceweeks", "diligencemonths", "prospects"};
    if (!names.contains(name)) {
        std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
        return 2;
    }
    // Dates and month names in the program's language, as its settings set it.
    QLocale::setDefault(QLocale(QLocale::German));
    ZRSilentNotice notice;
    application.setStyleSheet(ZRStyleSheets::read(ZRStyleSheets::kApplicationStyleSheet));

    ZRTestDatabase database;
    if (!database.open()) {
        std::fprintf(stderr, "the database did not open\n");
        return 1;
    }
    ZRUserController::instance()->getCurrentUser()->setId(1);
    QRandomGenerator random(20260610);
    ZRTestDatabase::connection().transaction();
    const QList<int> lessons = addLessons();
    const bool filled =
        ZRTestDatabase::storeBoxDays() && addCards(lessons, random) && addHistory(random);
    if (!filled || !ZRTestDatabase::connection().commit()) {
        std::fprintf(stderr, "filling the database failed\n");
        return 1;
    }

    // The main window's sheet reaches the page as it reaches its pages.
    QWidget window;
    window.setStyleSheet(ZRStyleSheets::read(ZRStyleSheets::kMainViewStyleSheet));
    auto* layout = new QVBoxLayout(&window);
    auto* page = new ZRStatisticsView();
    page->setObjectName(QStringLiteral("statisticsView"));
    layout->addWidget(page);
    window.resize(1000, 600);
    window.move(12, 20);
    page->initialize(0);

    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    if (name.startsWith(QLatin1String("overview"))) {
        tabs->setCurrentIndex(ZRStatisticsView::OverviewTab);
        page->findChild<QComboBox*>(QStringLiteral("comboBoxLearningMethodOverview"))
            ->setCurrentIndex(1);
        if (name == QLatin1String("overviewlesson")) {
            auto* tree = page->findChild<QTreeView*>(QStringLiteral("treeViewLessons"));
            tree->expandAll();
            tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
        }
    } else if (name.startsWith(QLatin1String("success"))) {
        tabs->setCurrentIndex(ZRStatisticsView::SuccessTab);
        page->findChild<QComboBox*>(QStringLiteral("comboBoxLearningMethodSuccess"))
            ->setCurrentIndex(1);
        if (name == QLatin1String("successpie")) {
            page->findChild<QPushButton*>(QStringLiteral("pushButtonSwitchToCakeChart"))->click();
        } else if (name == QLatin1String("successmonths")) {
            page->findChild<QComboBox*>(QStringLiteral("comboBoxTimePeriod"))->setCurrentIndex(2);
        }
    } else if (name.startsWith(QLatin1String("diligence"))) {
        tabs->setCurrentIndex(ZRStatisticsView::DiligenceTab);
        auto* periods = page->findChild<QComboBox*>(QStringLiteral("comboBoxTimePeriodEffort"));
        if (name == QLatin1String("diligenceweeks")) {
            periods->setCurrentIndex(1);
        } else if (name == QLatin1String("diligencemonths")) {
            periods->setCurrentIndex(2);
        }
    } else {
        tabs->setCurrentIndex(ZRStatisticsView::ProspectsTab);
    }
    window.show();
    // The series animations last a second.
    ZRScreenshotShot::markWindowReady(&window, arguments.readyFile, arguments.extra, 1800);
    const int result = application.exec();
    database.close();
    return result;
}
