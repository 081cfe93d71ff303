// The card text editor beside a plain QTextEdit: one keystroke in a text with 200
// embedded pictures, and loading a long card (200 pictures in 100 KB of text).
#include "ZRFileCard.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRTextEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {
constexpr int kObjects = 200;
constexpr int kTextBytes = 100 * 1024;

std::unique_ptr<ZRFileCard> g_card;
std::unique_ptr<ZRMediaContainer> g_container;
QList<ZRMedia*> g_media;
QString g_html;

QByteArray pictureBytes()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 200 paragraphs of text, each with one picture in its middle: 100 KB of text.
void buildCard()
{
    g_card = std::make_unique<ZRFileCard>();
    g_container = std::make_unique<ZRMediaContainer>();
    g_container->setCurrentFilecard(g_card.get());
    const QByteArray bytes = pictureBytes();
    const QString words = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing. ");
    const int perParagraph = kTextBytes / kObjects;
    QString html = QStringLiteral("<html><body>");
    for (int i = 0; i < kObjects; ++i) {
        auto media = new ZRMedia();
        media->setMediaName(QStringLiteral("picture%1.png").arg(i));
        media->setTypeValue(1);
        media->setData(bytes);
        g_container->addMedia(media);
        g_media << media;
        QString text;
        while (text.size() < perParagraph)
            text += words;
        text.truncate(perParagraph);
        html += QStringLiteral("<p>") + text.left(perParagraph / 2) +
                QStringLiteral("<img src=\"zrimage_picture%1.png\" width=\"57\" height=\"37\" />")
                    .arg(i) +
                text.mid(perParagraph / 2) + QStringLiteral("</p>");
    }
    g_html = html + QStringLiteral("</body></html>");
}

template <class Edit>
std::unique_ptr<Edit> makeEdit()
{
    auto edit = std::make_unique<Edit>();
    edit->resize(800, 600);
    edit->show();
    return edit;
}

void prepare(ZRTextEdit& edit)
{
    edit.setMediaProgressSource(g_container.get());
}

void prepare(QTextEdit&) {}

template <class Edit>
void BM_SetHtml(benchmark::State& state)
{
    auto edit = makeEdit<Edit>();
    prepare(*edit);
    for (auto _ : state) {
        edit->setHtml(g_html);
        QCoreApplication::processEvents();
    }
    state.counters["objects"] = kObjects;
}

template <class Edit>
void BM_Keystroke(benchmark::State& state)
{
    auto edit = makeEdit<Edit>();
    prepare(*edit);
    edit->setHtml(g_html);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(edit->document()->characterCount() / 2);
    edit->setTextCursor(cursor);
    edit->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(edit.get(), &release);
        QCoreApplication::processEvents();
    }
}

BENCHMARK_TEMPLATE(BM_SetHtml, ZRTextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SetHtml, QTextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Keystroke, ZRTextEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Keystroke, QTextEdit)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    buildCard();
    std::printf("Scale: a card text of %d pictures in %d KB of text (%d paragraphs).\n"
                "BM_SetHtml loads it, BM_Keystroke types one letter in its middle; each in the\n"
                "card text editor (<ZRTextEdit>, with its picture objects) beside a plain\n"
                "QTextEdit given the same HTML (<QTextEdit>, pictures left unbound).\n",
                kObjects, kTextBytes / 1024, kObjects);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_container.reset();
    qDeleteAll(g_media);
    g_card.reset();
    return 0;
}
