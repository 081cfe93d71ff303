// Shows the e-book reader with a small book for tests/media/screenshots.sh:
//   zrebookshots book|sidebar READY_FILE
// Writes READY_FILE once the first chapter is on screen (and, for "sidebar", the
// sidebar has slid in), then waits to be ended.
#include "ZREbookReader.h"
#include "ZRMedia.h"
#include "ZRScreenshotShot.h"
#include "ZRTestEpub.h"

#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

QByteArray sampleBook()
{
    ZRTestEpub book;
    book.title = QStringLiteral("Die Verwandlung");
    book.author = QStringLiteral("Franz Kafka");
    const QString paragraph = QStringLiteral(
        "<p>Als Gregor Samsa eines Morgens aus unruhigen Träumen erwachte, fand er sich in seinem "
        "Bett zu einem ungeheueren Ungeziefer verwandelt. Er lag auf seinem panzerartig harten "
        "Rücken und sah, wenn er den Kopf ein wenig hob, seinen gewölbten, braunen, von "
        "bogenförmigen Versteifungen geteilten Bauch.</p>");
    for (int i = 1; i <= 3; ++i) {
        book.chapters.append({QStringLiteral("Kapitel %1").arg(i),
                              QStringLiteral("<h1>Kapitel %1</h1>").arg(i) + paragraph.repeated(4) +
                                  (i == 1 ? QStringLiteral("<p><img src=\"images/plate.png\" "
                                                           "alt=\"\"/></p>")
                                          : QString())});
    }
    book.files.append({QStringLiteral("images/plate.png"), QStringLiteral("image/png"),
                       ZRTestEpub::pngImage(240, 120, 0x6d8fb3)});
    return book.build();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ZRScreenshotShot::Arguments arguments;
    if (!arguments.read(argc, argv, "zrebookshots book|sidebar READY_FILE")) {
        return 2;
    }
    const bool sidebar = arguments.name == QLatin1String("sidebar");
    const QString ready = arguments.readyFile;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Mindorra"));
    window.resize(1000, 620);
    auto* reader = new ZREbookReader(&window);
    reader->resize(window.size());
    window.show();

    ZRMedia media;
    media.setData(sampleBook());
    reader->showEpub(&media);
    auto* view = reader->findChild<QWebEngineView*>();
    if (!view) {
        return 1;
    }

    auto* poll = new QTimer(&app);
    bool opened = false;
    QObject::connect(poll, &QTimer::timeout, &app, [&]() {
        view->page()->runJavaScript(
            QStringLiteral("window.bookreader&&bookreader.book.renderer.visible()==='visible'"),
            [&](const QVariant& shown) {
                if (!shown.toBool() || opened) {
                    return;
                }
                opened = true;
                poll->stop();
                if (sidebar) {
                    view->page()->runJavaScript(QStringLiteral("$('#slider').click();"));
                }
                ZRScreenshotShot::markReadyLater(ready, 1500);
            });
    });
    poll->start(100);
    return app.exec();
}
