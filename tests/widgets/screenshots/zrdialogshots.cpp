// Shows one dialog or common widget of the kit over a plain backdrop, the way the
// program shows it, so that screenshots.sh can photograph the X screen. Usage:
//   zrdialogshots NAME READY_FILE [COMPOSITED_PNG]
// NAME is one of: message, handlederror, question, questionyesnocancel, input, copyable,
// explanation, notice, share, reauth, menu, searchbox, overlaydim,
// overlayspotlight, loading, placeholder, updater, updaterdownload. READY_FILE is
// created once the dialog has been painted; the script then takes the picture and
// ends the program.
// A virtual X screen has no compositing manager, so translucent windows show
// on black there. COMPOSITED_PNG, when given, receives the dialog (or pop-up
// menu) rendered with its alpha over the backdrop, as a compositing desktop shows it.

#include "ZRCategory.h"
#include "ZRComboBoxFontSize.h"
#include "ZRComboBoxLearningMethods.h"
#include "ZRCurrentSelection.h"
#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRExplanationDialog.h"
#include "ZRFileCard.h"
#include "ZRInputDialog.h"
#include "ZRInputDialogErrorDialog.h"
#include "ZRLesson.h"
#include "ZRLoadingDialog.h"
#include "ZROverlay.h"
#include "ZRPlaceHolderTextEdit.h"
#include "ZRReauthenticationDialog.h"
#include "ZRScreenshotShot.h"
#include "ZRSearchBox.h"
#include "ZRShareDialog.h"
#include "ZRStyleSheets.h"
#include "ZRTranslucentMenu.h"
#include "ZRUpdateLoader.h"
#include "ZRUpdaterUi.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {
QWidget* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if ((qobject_cast<QDialog*>(widget) || qobject_cast<QMenu*>(widget)) &&
            widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// A page of lessons for the widgets to stand on, and to show through the overlay.
void fillPage(QWidget* backdrop, QVBoxLayout* layout)
{
    layout->addWidget(ZRScreenshotShot::lessonList(backdrop), 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new QPushButton(QStringLiteral("Lernen starten"), backdrop));
    layout->addLayout(row);
}

// The current selection of a learner who picked a card, or only its lesson.
ZRCategory shownCategory;
ZRLesson shownLesson;
ZRFileCard shownCard;
void selectCard(bool card)
{
    ZRCurrentSelection* selection = ZRCurrentSelection::instance();
    selection->setCurrentCategory(&shownCategory);
    selection->setCurrentLesson(&shownLesson);
    selection->setCurrentFileCard(card ? &shownCard : nullptr);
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
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrdialogshots NAME READY_FILE [COMPOSITED_PNG]")) {
        return 2;
    }
    const QString name = arguments.name;
    const QString composited = arguments.extra;
    app.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));

    // A stand-in for the main window behind the dialog.
    QWidget backdrop;
    const bool onAPage = name == QLatin1String("menu") || name == QLatin1String("searchbox") ||
                         name.startsWith(QLatin1String("overlay")) ||
                         name == QLatin1String("placeholder");
    // On a page, the main window's sheet too.
    QVBoxLayout* layout = ZRScreenshotShot::showPageBackdrop(
        &backdrop, QStringLiteral("Meine Lektionen"),
        onAPage ? ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kMainViewStyleSheet))
                : QString());

    ZRScreenshotShot::markReadyLater(arguments.readyFile, 700, [&backdrop, composited]() {
        if (!composited.isEmpty()) {
            QWidget* dialog = shownDialog();
            ZRScreenshotShot::writeComposited(
                &backdrop, dialog ? QList<QWidget*>{dialog} : QList<QWidget*>(), composited);
        }
    });
    QTimer::singleShot(0, [&]() {
        // Modal dialogs centre themselves on the backdrop, their parent.
        if (name == QLatin1String("message")) {
            ZRErrorObj error(500, QStringLiteral("QUOTA_EXCEEDED"), QStringLiteral("7F3A-2291"),
                             QString());
            error.setUserMessage(
                QStringLiteral("Ihr Speicherplatz in der Cloud ist aufgebraucht."));
            ZRInputDialog::showError(
                &backdrop, QStringLiteral("Synchronisation"),
                QStringLiteral("Die Synchronisation konnte nicht abgeschlossen werden."),
                QStringLiteral("OK"), error);
        } else if (name == QLatin1String("handlederror")) {
            // The error service's own message: a receiver marked the error handled
            // without telling the user.
            ZRInputDialogErrorDialog::install();
            QObject::connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured,
                             [](ErrorObject* error) {
                                 ZRErrorService::instance()->isServerError(
                                     ZRErrorService::BadCredentials);
                                 error->setHandledBy(QStringLiteral("zrdialogshots"),
                                                     QStringLiteral("main"), false);
                             });
            ZRErrorService::instance()->handleError(
                new ZRErrorObj(401, QStringLiteral("BAD_CREDENTIALS"),
                               QStringLiteral("T-20261226-000042"), QString()));
        } else if (name == QLatin1String("question")) {
            ZRInputDialog::question(&backdrop, QStringLiteral("Lektion löschen"),
                                    QStringLiteral("Soll die Lektion „Französisch 1“ mit allen "
                                                   "Karten gelöscht werden?"),
                                    QStringLiteral("Löschen"), QStringLiteral("Behalten"), false);
        } else if (name == QLatin1String("questionyesnocancel")) {
            ZRInputDialog::questionYesNoCancel(
                &backdrop, QStringLiteral("Karte geändert"),
                QStringLiteral("Die Karte wurde geändert. Sollen die Änderungen gespeichert "
                               "werden?"),
                QStringLiteral("Speichern"), QStringLiteral("Verwerfen"),
                QStringLiteral("Abbrechen"));
        } else if (name == QLatin1String("input")) {
            ZRInputDialog::getText(&backdrop, QStringLiteral("Lektion umbenennen"),
                                   QStringLiteral("Neuer Name der Lektion:"),
                                   QStringLiteral("Französisch 1"));
        } else if (name == QLatin1String("copyable")) {
            ZRInputDialog::showCopyableText(
                &backdrop, QStringLiteral("Lektion teilen"),
                QStringLiteral("Mit diesem Link können andere die Lektion laden:"),
                QStringLiteral("https://cloud.example.org/share/3f9c2a"), true);
        } else if (name == QLatin1String("explanation")) {
            ZRExplanationDialog dialog(&backdrop);
            dialog.setExplanationText(
                QStringLiteral("Karten lassen sich mit der Maus in eine andere Lektion ziehen. "
                               "Halten Sie dabei die Strg-Taste gedrückt, wird die Karte "
                               "kopiert statt verschoben."));
            dialog.setOkButtonDefault();
            centre(&dialog);
            dialog.exec();
        } else if (name == QLatin1String("notice")) {
            ZRExplanationDialog* notice = ZRExplanationDialog::openWaitingNotice(
                &backdrop, QStringLiteral("Ihre Datenbank wird auf den neuesten Stand gebracht. "
                                          "Bitte warten Sie einen Moment."));
            centre(notice);
        } else if (name == QLatin1String("share")) {
            auto* dialog = new ZRShareDialog(&backdrop);
            dialog->setText(QStringLiteral("Die Lektion wird hochgeladen …"));
            dialog->setButtonsVisible(false);
            centre(dialog);
            dialog->show();
        } else if (name == QLatin1String("reauth")) {
            ZRReauthenticationDialog dialog(&backdrop, QStringLiteral("anna@example.org"),
                                            QStringLiteral("geheim"));
            centre(&dialog);
            dialog.exec();
        } else if (name == QLatin1String("menu")) {
            // The translated context menu of a text line, shown where it was asked for.
            auto* lineEdit = new QLineEdit(QStringLiteral("Bonjour, ça va ?"), &backdrop);
            lineEdit->setFixedWidth(320);
            layout->addWidget(lineEdit);
            fillPage(&backdrop, layout);
            lineEdit->selectAll();
            QMenu* menu = lineEdit->createStandardContextMenu();
            ZRTranslucentMenu::translateStandardActions(menu);
            ZRTranslucentMenu::makeTranslucent(menu);
            menu->popup(lineEdit->mapToGlobal(QPoint(60, lineEdit->height())));
        } else if (name == QLatin1String("searchbox")) {
            auto* form = new QFormLayout;
            auto* empty = new ZRSearchBox(&backdrop);
            empty->setFixedWidth(260);
            auto* typed = new ZRSearchBox(&backdrop);
            typed->setFixedWidth(260);
            typed->setText(QStringLiteral("Verb"));
            auto* sizes = new ZRComboBoxFontSize(&backdrop);
            sizes->setCurrentFontSize(10.5);
            auto* methods = new ZRComboBoxLearningMethods(&backdrop);
            form->addRow(QStringLiteral("Suche (leer):"), empty);
            form->addRow(QStringLiteral("Suche (mit Text):"), typed);
            form->addRow(QStringLiteral("Schriftgröße:"), sizes);
            form->addRow(QStringLiteral("Lernmethode:"), methods);
            layout->addLayout(form);
            fillPage(&backdrop, layout);
        } else if (name.startsWith(QLatin1String("overlay"))) {
            fillPage(&backdrop, layout);
            auto* overlay = new ZROverlay(&backdrop);
            overlay->setGeometry(backdrop.rect());
            if (name == QLatin1String("overlaydim")) {
                overlay->showDimming();
            } else {
                // The media import's progress, spotlighted over the page.
                auto* progress = new QProgressBar;
                progress->setRange(0, 100);
                progress->setValue(42);
                progress->setMinimumWidth(320);
                overlay->showContent(progress, OVERLAY_SPOTLIGHT);
            }
            overlay->raise();
        } else if (name == QLatin1String("loading")) {
            fillPage(&backdrop, layout);
            auto* dialog = new ZRLoadingDialog(&backdrop);
            dialog->show();
            dialog->setGeometry(QRect(QPoint(0, 0), QSize(200, 160))
                                    .translated(backdrop.rect().center() - QPoint(100, 80)));
        } else if (name == QLatin1String("placeholder")) {
            // Content, the placeholder, and the hint of a missing card.
            auto* form = new QFormLayout;
            QList<ZRPlaceHolderTextEdit*> fields;
            for (int i = 0; i < 3; ++i) {
                auto* field = new ZRPlaceHolderTextEdit(&backdrop);
                field->setFixedSize(420, 70);
                field->setNoCategoryPlaceHolderText(
                    QStringLiteral("Bitte wählen Sie eine Kategorie."));
                field->setNoLessonPlaceHolderText(QStringLiteral("Bitte wählen Sie eine Lektion."));
                field->setNoFileCardPlaceHolderText(
                    QStringLiteral("Bitte wählen Sie eine Karte, um sie zu bearbeiten."));
                fields << field;
            }
            selectCard(true);
            fields[0]->setPlaceHolderText(QStringLiteral("Geben Sie hier die Frage ein."));
            fields[0]->setPlainText(QStringLiteral("Wie heißt „das Haus“ auf Französisch?"));
            fields[1]->setPlaceHolderText(QStringLiteral("Geben Sie hier die Frage ein."));
            selectCard(false);
            fields[2]->setPlaceHolderText(QStringLiteral("Geben Sie hier die Frage ein."));
            form->addRow(QStringLiteral("Mit Inhalt:"), fields[0]);
            form->addRow(QStringLiteral("Leer:"), fields[1]);
            form->addRow(QStringLiteral("Keine Karte gewählt:"), fields[2]);
            layout->addLayout(form);
            fillPage(&backdrop, layout);
        } else if (name == QLatin1String("updater") || name == QLatin1String("updaterdownload")) {
            // Not modal and without a parent: it centres itself on the screen.
            auto* dialog = new ZRUpdaterUi();
            dialog->loader()->parseUpdateFeed(QStringLiteral(
                "<updates><channel><os>win</os><item><title>Mindorra 2.10</title>"
                "<description><![CDATA[<p><b>Neu in dieser Version:</b></p><ul>"
                "<li>Karteikarten mit Audio lassen sich schneller lernen.</li>"
                "<li>Die Synchronisation überträgt nur noch geänderte Medien.</li>"
                "<li>Zahlreiche kleine Verbesserungen.</li></ul>]]></description>"
                "<ver_major>2</ver_major><ver_minor>10</ver_minor><ver_release>0</ver_release>"
                "<ver_internal>99999</ver_internal></item></channel></updates>"));
            dialog->slotUpdateLoaderFeedretrievalStatusChanged(ZRUpdateLoader::Finished);
            if (name == QLatin1String("updaterdownload")) {
                dialog->slotUpdateLoaderPackageStatusChanged(ZRUpdateLoader::DownloadRunning);
                emit dialog->loader()->signalProgressChanged(64);
            }
            centre(dialog);
        } else {
            std::fprintf(stderr, "unknown dialog %s\n", qPrintable(name));
            app.exit(2);
        }
    });
    return app.exec();
}
