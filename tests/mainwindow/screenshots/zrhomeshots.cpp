// Shows the home page for tests/mainwindow/screenshots.sh:
//   zrhomeshots NAME READY_FILE
// NAME is one of: home (both columns filled: four news and the to-do week of a test
// database), home-nonews (no news stored: the placeholder), home-popup (the second news
// open in its pop-up over the dimmed window). READY_FILE is created once the view shows
// what it should; the script then takes the picture and ends the program.
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRHomeViewColumn.h"
#include "ZRHomeviewContentWidget.h"
#include "ZRLearningOptions.h"
#include "ZRNewHomeview.h"
#include "ZRNews.h"
#include "ZRNewsPopup.h"
#include "ZROverlay.h"
#include "ZRScreenshotShot.h"
#include "ZRSettingsService.h"
#include "ZRShopDialogHandler.h"
#include "ZRStyleSheets.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

namespace {

void whenReady(std::function<bool()> test, std::function<void()> done)
{
    ZRScreenshotShot::whenReady(std::move(test), std::move(done), 100);
}

void markReady(const QString& readyFile, int delayMs = 800)
{
    ZRScreenshotShot::markReadyLater(readyFile, delayMs);
}

ZRNews news(int id, int daysAgo, const QString& title, const QString& body)
{
    ZRNews item;
    item.setNewsID(id);
    item.setTitle(title);
    item.setBody(body);
    item.setLanguage(QStringLiteral("DE"));
    item.setCreatedDate(QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(9, 0)));
    return item;
}

bool storeNews()
{
    QList<ZRNews> items{
        news(41, 1, QStringLiteral("Neue Lernkarteien für Französisch"),
             QStringLiteral("<h2>Neue Lernkarteien für Französisch</h2>"
                            "<p>Ab heute finden Sie im Shop drei neue Karteien für Französisch: "
                            "<b>Begrüßungen und erste Sätze</b>, <b>Im Restaurant</b> und "
                            "<b>Unterwegs mit Bahn und Bus</b>. Jede Kartei enthält rund 300 "
                            "Karten mit Aussprache.</p><p>Alle Karteien lassen sich mit dem "
                            "Langzeitsystem lernen und auf jedes Gerät Ihres Kontos "
                            "synchronisieren.</p><p><a href=\"https://www.halvoren.example/shop/"
                            "franzoesisch\">Zu den neuen Karteien</a></p>")),
        news(42, 4, QStringLiteral("So funktioniert das Langzeitsystem"),
             QStringLiteral("<h2>So funktioniert das Langzeitsystem</h2>"
                            "<p>Das Langzeitsystem verteilt Ihre Karten auf sechs Fächer. Eine "
                            "richtig beantwortete Karte wandert ein Fach weiter und kommt erst "
                            "nach einigen Tagen wieder an die Reihe; eine falsch beantwortete "
                            "Karte beginnt wieder im ersten Fach.</p>"
                            "<p>Die Spalte <i>Zu erledigen</i> auf der Startseite zeigt Ihnen, "
                            "wie viele Karten heute und an den nächsten sechs Tagen fällig "
                            "werden. So können Sie Ihre Lernzeit gut einteilen.</p>"
                            "<ul><li>Fach 1: jeden Tag</li><li>Fach 2: nach drei Tagen</li>"
                            "<li>Fach 3: nach zehn Tagen</li></ul>")),
        news(43, 9, QStringLiteral("Wartungsarbeiten am Cloud-Dienst"),
             QStringLiteral("<p>Am kommenden Sonntag zwischen 6 und 8 Uhr warten wir den "
                            "Cloud-Dienst. In dieser Zeit ist keine Synchronisation möglich; "
                            "Sie können aber wie gewohnt mit Ihren Karten lernen.</p>")),
        news(44, 20, QStringLiteral("Mindorra 2.9 ist da"),
             QStringLiteral("<p>Die neue Version bringt einen schnelleren Start, Formeln in "
                            "allen Kartenarten und eine überarbeitete Statistik.</p>"))};
    return getDatabase()->updateAllNewsItems(items);
}

// Cards due over the week in the long-time method: a few today, some on later days.
bool storeDueCards()
{
    storeBoxDays(1, 3, 10, 30, 50, 80);
    const QDate today = QDate::currentDate();
    // Learned so many days ago, in that box.
    const QList<QPair<int, int>> learned{{1, 0},  {1, 0},  {1, 0},  {1, 0}, {2, 5},  {2, 5},
                                         {2, 7},  {2, 1},  {2, 1},  {2, 2}, {3, 8},  {3, 8},
                                         {3, 5},  {3, 4},  {3, 4},  {3, 4}, {4, 25}, {4, 27},
                                         {2, 10}, {2, 12}, {3, 30}, {1, 3}};
    int card = 900;
    for (const auto& row : learned) {
        if (!ZRTestDatabase::addCard(card, 1, 0) ||
            !ZRTestSql::exec(QStringLiteral("INSERT INTO ZRFilecardLearningMethod (fk_filecard, "
                                            "currentBox, lastLearned, fk_learning_method_id) "
                                            "VALUES (%1, %2, '%3T10:00:00.000', 1)")
                                 .arg(card)
                                 .arg(row.first)
                                 .arg(today.addDays(-row.second).toString(Qt::ISODate)))) {
            return false;
        }
        ++card;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // News headings name their month in the language of the system.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrhomeshots NAME READY_FILE")) {
        return 2;
    }
    const QString& name = arguments.name;
    const QString& readyFile = arguments.readyFile;
    ZRSettingsService::setLanguage(QStringLiteral("DE"));

    ZRTestDatabase database;
    if (!database.open() || !ZRTestDatabase::clearContent() || !storeDueCards() ||
        (name != QLatin1String("home-nonews") && !storeNews())) {
        std::fprintf(stderr, "the test database could not be filled\n");
        return 1;
    }
    ZRUser* user = ZRUserController::instance()->getCurrentUser();
    user->setUsername(QStringLiteral("anna.berger@example.org"));
    user->setFirstAndLastName(QStringLiteral("anna"), QStringLiteral("Berger"));

    // The main window's part: the page under an overlay that the relay dims.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Mindorra"));
    window.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kMainViewStyleSheet)));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* home = new ZRNewHomeview(&window);
    layout->addWidget(home);
    auto* overlay = new ZROverlay(&window);
    overlay->hide();
    QObject::connect(ZRShopDialogHandler::instance(),
                     QOverload<double, ZROverlayType>::of(&ZRShopDialogHandler::signalShowOverlay),
                     overlay, [overlay, &window](double opacity, ZROverlayType type) {
                         overlay->setGeometry(window.rect());
                         overlay->raise();
                         overlay->showDimming(opacity, type);
                     });
    QObject::connect(ZRShopDialogHandler::instance(), &ZRShopDialogHandler::signalHideOverlay,
                     overlay, &ZROverlay::hideOverlay);
    window.setGeometry(0, 0, 1024, 768);
    window.show();
    home->showNoNews();
    home->refreshWelcomeLabel();
    home->fillTodoFromDB();
    home->fillNewsFromDB();

    if (name == QLatin1String("home") || name == QLatin1String("home-nonews")) {
        markReady(readyFile);
    } else if (name == QLatin1String("home-popup")) {
        QTimer::singleShot(500, [home]() {
            ZRHomeviewContentWidget* item = home->learnColumn()->items().value(1);
            if (item == nullptr) {
                return;
            }
            const QPoint inside(10, 10);
            QMouseEvent release(QEvent::MouseButtonRelease, inside, item->mapToGlobal(inside),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(item, &release);
        });
        whenReady(
            [home]() {
                ZRHomeviewContentWidget* item = home->learnColumn()->items().value(1);
                return item != nullptr && item->popup() != nullptr && item->popup()->isVisible() &&
                       !item->isBusy();
            },
            [readyFile]() { markReady(readyFile, 1500); });
    } else {
        std::fprintf(stderr, "unknown view %s\n", qPrintable(name));
        return 2;
    }
    return app.exec();
}
