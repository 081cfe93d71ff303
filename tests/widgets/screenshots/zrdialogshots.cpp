// Shows one dialog of the kit over a plain backdrop, the way the program shows
// it, so that screenshots.sh can photograph the X screen. Usage:
//   zrdialogshots NAME READY_FILE [COMPOSITED_PNG]
// NAME is one of: message, question, questionyesnocancel, input, copyable,
// explanation, notice, share, reauth, updater, updaterdownload. READY_FILE is created once the
// dialog has been painted; the script then takes the picture and ends the program. A virtual X
// screen has no compositing manager, so translucent windows show on black there. COMPOSITED_PNG,
// when given, receives the dialog rendered with its alpha over the backdrop, as a compositing
// desktop shows it.

#include "ZRErrorObj.h"
#include "ZRExplanationDialog.h"
#include "ZRInputDialog.h"
#include "ZRReauthenticationDialog.h"
#include "ZRShareDialog.h"
#include "ZRStyleSheets.h"
#include "ZRUpdateLoader.h"
#include "ZRUpdaterUi.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {
QWidget* shownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(widget) && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

void writeComposited(QWidget* backdrop, const QString& path)
{
    QImage picture =
        backdrop->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (QWidget* dialog = shownDialog()) {
        QImage panel(dialog->size(), QImage::Format_ARGB32_Premultiplied);
        panel.fill(Qt::transparent);
        dialog->render(&panel, QPoint(), QRegion(), QWidget::DrawChildren);
        QPainter painter(&picture);
        painter.drawImage(dialog->frameGeometry().topLeft() - backdrop->geometry().topLeft(),
                          panel);
    }
    picture.save(path);
}

void markReadyLater(QWidget* backdrop, const QString& readyFile, const QString& composited)
{
    QTimer::singleShot(700, [backdrop, readyFile, composited]() {
        if (!composited.isEmpty()) {
            writeComposited(backdrop, composited);
        }
        QFile file(readyFile);
        file.open(QIODevice::WriteOnly);
    });
}

void centre(QWidget* dialog)
{
    dialog->adjustSize();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    dialog->move(screen.center() - dialog->rect().center());
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zrdialogshots NAME READY_FILE\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString readyFile = QString::fromLocal8Bit(argv[2]);
    const QString composited = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    app.setStyleSheet(
        ZRStyleSheets::read(QString::fromLatin1(ZRStyleSheets::kApplicationStyleSheet)));

    // A stand-in for the main window behind the dialog.
    QWidget backdrop;
    // Styled by name only, so that the dialogs (its children) keep their own look.
    backdrop.setObjectName(QStringLiteral("backdrop"));
    backdrop.setAttribute(Qt::WA_StyledBackground);
    backdrop.setStyleSheet(QStringLiteral("QWidget#backdrop { background: #e9edf1; }"));
    auto* layout = new QVBoxLayout(&backdrop);
    auto* heading = new QLabel(QStringLiteral("Meine Lektionen"));
    heading->setObjectName(QStringLiteral("heading"));
    heading->setStyleSheet(QStringLiteral("QLabel#heading { font-size: 22px; color: #33475b; }"));
    layout->addWidget(heading, 0, Qt::AlignTop | Qt::AlignLeft);
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();

    markReadyLater(&backdrop, readyFile, composited);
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
