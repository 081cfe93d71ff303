// Shows the XML import and export dialogs as a learner meets them, over a plain backdrop,
// so that tests/exchange/screenshots-xml.sh can photograph the X screen. Usage:
//   zrxmldialogshots NAME READY_FILE [COMPOSITED_PNG]
// NAME is one of:
//   import-new       the import dialog in the cloud way, re-import checked;
//   import-old       the same in the local way, a file chosen and the stylesheet line open;
//   import-progress  a local import of 6000 cards while it reads them;
//   export-new       the export dialog in the cloud way, a package file chosen;
//   export-old       the same in the local way, an XML file chosen;
//   export-progress  a local export of 600 cards while it writes them.
// READY_FILE is created once the picture is on screen; the script then takes it and ends
// the program. COMPOSITED_PNG, when given, receives the translucent dialog rendered over
// the backdrop, as a compositing desktop shows it.

#include "ZRCategory.h"
#include "ZRDatabase.h"
#include "ZREnumMapping.h"
#include "ZRFileDialogHandler.h"
#include "ZRScreenshotShot.h"
#include "ZRSettingsService.h"
#include "ZRStyleSheets.h"
#include "ZRTestDatabase.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRXMLExportDialog.h"
#include "ZRXMLImportDialog.h"
#include "ZRXML_Category.h"
#include "ZRXML_FileCard.h"
#include "ZRXML_Lesson.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include <cstdio>

namespace {
ZRScreenshotShot::Arguments g_arguments;
QWidget* g_backdrop = nullptr;
QDialog* g_dialog = nullptr;

// Writes the pictures' files, then keeps the program (and any run it stands in) waiting
// until the script has taken the screen.
void readyAndHold()
{
    ZRScreenshotShot::readyAndHold(g_arguments.readyFile, []() {
        if (!g_arguments.extra.isEmpty()) {
            ZRScreenshotShot::writeComposited(g_backdrop, {g_dialog}, g_arguments.extra);
        }
    });
}

void centre(QWidget* dialog)
{
    dialog->adjustSize();
    ZRScreenshotShot::centre(dialog);
}

void click(QWidget* dialog, const char* name)
{
    if (auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name))) {
        button->click();
    }
}

// A lesson of cards in the exchange format.
QByteArray document(int cards)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ZRXML>\n<ZRXML>\n"
                     "<Lesson title=\"Vokabeln\" orderID=\"0\" mediaType=\"false\">\n";
    for (int i = 0; i < cards; ++i) {
        xml += QStringLiteral("<Textfilecard orderID=\"%1\"><Question><![CDATA[<html><body><p>la "
                              "maison %1</p></body></html>]]></Question><Answer><![CDATA[<html>"
                              "<body><p>das Haus %1</p></body></html>]]></Answer><Crib/>"
                              "</Textfilecard>\n")
                   .arg(i)
                   .toUtf8();
    }
    return xml + "</Lesson>\n</ZRXML>\n";
}

bool storeCards(int cards, int vocabularyCards = 0)
{
    auto* category = new ZRXML_Category();
    category->setTitle(QStringLiteral("Französisch"));
    auto* lesson = new ZRXML_Lesson();
    lesson->setTitle(QStringLiteral("Vokabeln"));
    category->lessons().append(lesson);
    for (int i = 0; i < cards; ++i) {
        auto* card = new ZRXML_FileCard();
        card->setOrderID(i);
        card->setQuestionHtml(
            QStringLiteral("<html><body><p>la maison %1</p></body></html>").arg(i));
        card->setAnswerHtml(QStringLiteral("<html><body><p>das Haus %1</p></body></html>").arg(i));
        card->setTypeValue(i < vocabularyCards ? FILECARD_VOCABULARY : FILECARD_TEXT);
        lesson->filecards().append(card);
    }
    QList<ZRBusinessLogicObject*> objects{category};
    const bool stored = ZRTestDatabase::database()->storeBusinessLogicListRecursive(objects, 1, 0);
    qDeleteAll(objects);
    return stored;
}

// Takes the picture once the label shows that a third of the cards are done.
void shootAtAThird(QLabel* label)
{
    auto* watch = new QTimer(label);
    QObject::connect(watch, &QTimer::timeout, [watch, label]() {
        static const QRegularExpression progress(QStringLiteral("(\\d+)\\D+(\\d+)"));
        const QRegularExpressionMatch match = progress.match(label->text());
        if (label->isVisible() && match.hasMatch() && match.captured(2).toInt() > 0 &&
            match.captured(1).toInt() * 3 >= match.captured(2).toInt()) {
            watch->stop();
            readyAndHold();
        }
    });
    watch->start(5);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (!g_arguments.read(argc, argv, "zrxmldialogshots NAME READY_FILE [COMPOSITED_PNG]")) {
        return 2;
    }
    QString name = g_arguments.name;
    if (name.startsWith(QLatin1String("xml-"))) {
        name = name.mid(4);
    }
    app.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));

    ZRSettingsService::addUser(QStringLiteral("anna@example.org"), QUuid::createUuid());
    ZRUserController::instance()->getCurrentUser()->setUsername(QStringLiteral("anna@example.org"));
    ZRUserController::instance()->getCurrentUser()->setId(1);
    ZRTestDatabase database;
    const bool exporting = name.startsWith(QLatin1String("export"));
    const bool progress = name.endsWith(QLatin1String("progress"));
    const bool vocabulary = name == QLatin1String("export-vocabulary");
    if (!database.open() || (exporting && !storeCards(progress     ? 600
                                                      : vocabulary ? 40
                                                                   : 3,
                                                      vocabulary ? 12 : 0))) {
        std::fprintf(stderr, "the database could not be made\n");
        return 1;
    }
    QTemporaryDir files;
    const QString xmlPath = files.filePath(QStringLiteral("Vokabeln Lektion 3.xml"));
    QFile xml(xmlPath);
    // The reading of 600 cards is over before the progress could be photographed.
    if (!xml.open(QIODevice::WriteOnly) || xml.write(document(progress ? 6000 : 600)) < 0) {
        std::fprintf(stderr, "the file could not be written\n");
        return 1;
    }
    xml.close();

    QWidget backdrop;
    g_backdrop = &backdrop;
    ZRScreenshotShot::showPageBackdrop(&backdrop, QStringLiteral("Meine Lektionen"));

    ZRCategory category;
    category.setId(1);
    category.setTitle(QStringLiteral("Französisch"));
    std::unique_ptr<QDialog> dialog;
    std::function<void(QWidget*)> steps;
    if (name == QLatin1String("import-new")) {
        steps = [&files](QWidget* shown) {
            ZRFileDialogHandler::setNextFileName(files.filePath(QStringLiteral("Biologie.zr2")));
            click(shown, "xmlFileDialogButton");
            click(shown, "checkBoxReimport");
            QTimer::singleShot(700, readyAndHold);
        };
    } else if (name == QLatin1String("import-old")) {
        steps = [&](QWidget* shown) {
            click(shown, "radioButtonOld");
            ZRFileDialogHandler::setNextFileName(xmlPath);
            click(shown, "xmlFileDialogButton");
            click(shown, "pushButtonShowOptions");
            ZRFileDialogHandler::setNextFileName(files.filePath(QStringLiteral("karten.xsl")));
            click(shown, "xslFileDialogButton");
            centre(shown);
            QTimer::singleShot(700, readyAndHold);
        };
    } else if (name == QLatin1String("import-progress")) {
        steps = [&](QWidget* shown) {
            click(shown, "radioButtonOld");
            ZRFileDialogHandler::setNextFileName(xmlPath);
            click(shown, "xmlFileDialogButton");
            shootAtAThird(shown->findChild<QLabel*>(QStringLiteral("cloudImportProgressLabel")));
            click(shown, "ok");
        };
    } else if (name == QLatin1String("export-new")) {
        steps = [&files](QWidget* shown) {
            ZRFileDialogHandler::setNextFileName(files.filePath(QStringLiteral("Französisch.zr2")));
            click(shown, "buttonFileChooser");
            QTimer::singleShot(700, readyAndHold);
        };
    } else if (vocabulary) {
        // The question before the export writes anything.
        steps = [&files](QWidget* shown) {
            click(shown, "radioButtonOld");
            ZRFileDialogHandler::setNextFileName(files.filePath(QStringLiteral("Französisch.xml")));
            click(shown, "buttonFileChooser");
            auto* watch = new QTimer(shown);
            QObject::connect(watch, &QTimer::timeout, [watch]() {
                if (auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    question && question != g_dialog && question->isVisible()) {
                    watch->stop();
                    g_dialog = question;
                    QTimer::singleShot(500, readyAndHold);
                }
            });
            watch->start(20);
            click(shown, "ok");
        };
    } else if (name == QLatin1String("export-old") || name == QLatin1String("export-progress")) {
        steps = [&files, progress](QWidget* shown) {
            click(shown, "radioButtonOld");
            ZRFileDialogHandler::setNextFileName(files.filePath(QStringLiteral("Französisch.xml")));
            click(shown, "buttonFileChooser");
            if (progress) {
                shootAtAThird(shown->findChild<QLabel*>(QStringLiteral("labelProgress")));
                click(shown, "ok");
            } else {
                QTimer::singleShot(700, readyAndHold);
            }
        };
    } else {
        std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
        return 2;
    }
    if (exporting) {
        auto exporter = std::make_unique<ZRXMLExportDialog>(&backdrop);
        exporter->setCategory(&category);
        exporter->setBatchSize(20);
        dialog = std::move(exporter);
    } else {
        auto importer = std::make_unique<ZRXMLImportDialog>(&backdrop);
        importer->setCategoryId(1);
        importer->setBatchSize(20);
        dialog = std::move(importer);
    }
    g_dialog = dialog.get();
    centre(dialog.get());
    QTimer::singleShot(300, [&]() { steps(dialog.get()); });
    dialog->exec();
    return 0;
}
