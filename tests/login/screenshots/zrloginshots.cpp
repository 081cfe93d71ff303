// Shows the dialogs of the login steps over a stand-in window, so that screenshots.sh
// can photograph the X screen. Usage:
//   zrloginshots NAME READY_FILE [COMPOSITED_PNG]
// NAME is one of:
//   legalschanged    the legals-changed dialog, the terms ticked;
//   legalsmissing    the same after OK: the message that both boxes are needed;
//   language         the language selection dialog in the program language;
//   language-pt      the same with Portuguese chosen.
// READY_FILE is created once the window has been painted; the script then takes the
// picture and ends the program. COMPOSITED_PNG, when given, receives the dialog drawn
// over the stand-in window, as a compositing desktop shows a translucent dialog.

#include "ZRLanguageSelectionDialog.h"
#include "ZRLegalsChangedDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void writeComposited(QWidget* backdrop, const QString& path)
{
    QImage picture =
        backdrop->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    // Windows without parent first, then the ones on top of them (a message).
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != backdrop && window->isVisible()) {
            if (window->parentWidget() == nullptr) {
                windows.prepend(window);
            } else {
                windows.append(window);
            }
        }
    }
    for (QWidget* window : windows) {
        QImage panel(window->size(), QImage::Format_ARGB32_Premultiplied);
        panel.fill(Qt::transparent);
        window->render(&panel, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.drawImage(window->frameGeometry().topLeft() - backdrop->geometry().topLeft(),
                          panel);
    }
    painter.end();
    picture.save(path);
}

void centre(QWidget* dialog)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    dialog->move(screen.center() - dialog->rect().center());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zrloginshots NAME READY_FILE [COMPOSITED_PNG]\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString readyFile = QString::fromLocal8Bit(argv[2]);
    const QString composited = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    QWidget backdrop;
    backdrop.setObjectName(QStringLiteral("backdrop"));
    backdrop.setAttribute(Qt::WA_StyledBackground);
    backdrop.setStyleSheet(QStringLiteral("QWidget#backdrop { background: #e9edf1; }"));
    auto* layout = new QVBoxLayout(&backdrop);
    auto* heading = new QLabel(QStringLiteral("Anmeldung"));
    heading->setStyleSheet(QStringLiteral("font-size: 22px; color: #33475b;"));
    layout->addWidget(heading, 0, Qt::AlignTop | Qt::AlignLeft);
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();

    std::unique_ptr<QDialog> dialog;
    if (name == QLatin1String("legalschanged") || name == QLatin1String("legalsmissing")) {
        auto* legals = new ZRLegalsChangedDialog;
        dialog.reset(legals);
        legals->findChild<QCheckBox*>(QStringLiteral("checkBoxGTC"))->setChecked(true);
        if (name == QLatin1String("legalsmissing")) {
            // OK with one box: the message comes on top and waits.
            QTimer::singleShot(300, legals, &ZRLegalsChangedDialog::accept);
        }
    } else if (name == QLatin1String("language") || name == QLatin1String("language-pt")) {
        auto* language = new ZRLanguageSelectionDialog;
        dialog.reset(language);
        if (name == QLatin1String("language-pt")) {
            language->findChild<QComboBox*>(QStringLiteral("comboBox"))->setCurrentIndex(2);
        }
    } else {
        std::fprintf(stderr, "unknown picture %s\n", qPrintable(name));
        return 2;
    }
    dialog->show();
    centre(dialog.get());

    QTimer::singleShot(900, [&backdrop, readyFile, composited]() {
        if (!composited.isEmpty()) {
            writeComposited(&backdrop, composited);
        }
        QFile file(readyFile);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(readyFile));
        }
    });
    return application.exec();
}
