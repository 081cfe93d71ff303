// Shows the delimited-text import as a learner meets it, over a plain backdrop, so that
// tests/exchange/screenshots.sh can photograph the X screen. Usage:
//   zrcsvimportshots NAME READY_FILE [COMPOSITED_PNG]
// NAME is one of:
//   importoptions  the import dialog on its first tab;
//   expertoptions  the same on the expert tab, with a custom delimiter chosen;
//   progress       the dialog while an import of 20,000 lines runs;
//   result         the result dialog after an import with failed records, its details
//                  shown.
// READY_FILE is created once the picture is on screen; the script then takes it and
// ends the program. COMPOSITED_PNG, when given, receives the translucent dialogs rendered
// over the backdrop, as a compositing desktop shows them.

#include "ZRCSVImportDoneDialog.h"
#include "ZRCSVImportView.h"
#include "ZRCategory.h"
#include "ZRScreenshotShot.h"
#include "ZRSettingsService.h"
#include "ZRStyleSheets.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <cstdio>

namespace {
ZRScreenshotShot::Arguments g_arguments;
QWidget* g_backdrop = nullptr;

// The import dialog first, the result dialog above it.
QList<QWidget*> shownDialogs()
{
    QList<QWidget*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible()) {
            if (qobject_cast<ZRCSVImportDoneDialog*>(dialog)) {
                dialogs.append(dialog);
            } else {
                dialogs.prepend(dialog);
            }
        }
    }
    return dialogs;
}

// Writes the pictures' files, then keeps the program (and any import it stands in)
// waiting until the script has taken the screen.
void readyAndHold()
{
    ZRScreenshotShot::readyAndHold(g_arguments.readyFile, []() {
        if (!g_arguments.extra.isEmpty()) {
            ZRScreenshotShot::writeComposited(g_backdrop, shownDialogs(), g_arguments.extra);
        }
    });
}

bool writeLines(const QString& path, int lines, bool withFaults)
{
    QByteArray bytes;
    for (int i = 1; i <= lines; ++i) {
        if (withFaults && (i == 4 || i == 9 || i == 17)) {
            bytes += "Überschrift ohne Trennzeichen\r\n";
        } else if (i % 4 == 0) {
            bytes += QStringLiteral("Welche Farbe hat der Himmel (%1)?;Denk an einen klaren "
                                    "Tag;1;2;blau;richtig;grün;leider nein;rot;auch nicht\r\n")
                         .arg(i)
                         .toUtf8();
        } else {
            bytes += QStringLiteral("la maison %1;das Haus;Nomen, weiblich\r\n").arg(i).toUtf8();
        }
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void centre(QWidget* dialog)
{
    dialog->adjustSize();
    ZRScreenshotShot::centre(dialog);
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (!g_arguments.read(argc, argv, "zrcsvimportshots NAME READY_FILE [COMPOSITED_PNG]")) {
        return 2;
    }
    QString name = g_arguments.name;
    // The pictures are named "csv-" and the picture's name.
    if (name.startsWith(QLatin1String("csv-"))) {
        name = name.mid(4);
    }
    app.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));

    // The learner, with the settings of a first start, and a database with a category.
    ZRSettingsService::addUser(QStringLiteral("anna@example.org"), QUuid::createUuid());
    ZRUserController::instance()->getCurrentUser()->setUsername(QStringLiteral("anna@example.org"));
    ZRTestDatabase database;
    if (!database.open() ||
        !ZRTestSql::exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES (1, "
                                        "'Französisch')"))) {
        std::fprintf(stderr, "the database could not be made\n");
        return 1;
    }
    ZRCategory category;
    category.setId(1);
    category.setTitle(QStringLiteral("Französisch"));
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("Vokabeln Lektion 3.csv"));
    const bool progress = name == QLatin1String("progress");
    if (!writeLines(path, progress ? 20000 : 40, !progress)) {
        std::fprintf(stderr, "the file could not be written\n");
        return 1;
    }

    QWidget backdrop;
    g_backdrop = &backdrop;
    ZRScreenshotShot::showPageBackdrop(&backdrop, QStringLiteral("Meine Lektionen"));

    ZRCSVImportView view(&category, QStringLiteral("Vokabeln Lektion 3"), path, &backdrop);
    view.setScheduleDelay(0);
    centre(&view);
    view.show();

    if (name == QLatin1String("importoptions")) {
        QTimer::singleShot(700, readyAndHold);
    } else if (name == QLatin1String("expertoptions")) {
        view.findChild<QTabWidget*>(QStringLiteral("tabWidgetImportOptions"))->setCurrentIndex(1);
        view.findChild<QRadioButton*>(QStringLiteral("radioButtonCustomDelimiter"))->click();
        view.findChild<QLineEdit*>(QStringLiteral("lineEditCustomDelimiter"))
            ->setText(QStringLiteral("|"));
        QTimer::singleShot(700, readyAndHold);
    } else if (progress) {
        // A running import lets no timer fire: the bar itself says when a third is done.
        auto* bar = view.findChild<QProgressBar*>(QStringLiteral("progressBarImport"));
        QObject::connect(bar, &QProgressBar::valueChanged, [bar]() {
            static bool taken = false;
            if (!taken && bar->isVisible() && bar->maximum() > 1 &&
                bar->value() >= bar->maximum() / 3) {
                taken = true;
                readyAndHold();
            }
        });
        QTimer::singleShot(500, &view, &ZRCSVImportView::pushButtonStartConvert);
    } else if (name == QLatin1String("result")) {
        auto* watch = new QTimer(&app);
        QObject::connect(watch, &QTimer::timeout, [watch]() {
            auto* result = qobject_cast<ZRCSVImportDoneDialog*>(QApplication::activeModalWidget());
            if (result) {
                watch->stop();
                result->findChild<QPushButton*>(QStringLiteral("pushButtonShowHideDetails"))
                    ->click();
                QTimer::singleShot(500, readyAndHold);
            }
        });
        watch->start(10);
        QTimer::singleShot(500, &view, &ZRCSVImportView::pushButtonStartConvert);
    } else {
        std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
        return 2;
    }
    return app.exec();
}
