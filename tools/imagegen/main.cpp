// Renders the program's drawn images from their SVG sources at build time:
//     zrimagegen <source.svg> <target.png|target.jpg> <width> <height>
//     zrimagegen --frames <count> <source.svg> <folder> <width> <height>
// A PNG keeps the drawing's transparency; a JPEG, which has none, gets a white
// ground. The second form renders the frames of a turning animation: <count>
// pictures frame-00.png, frame-01.png, ... of the drawing turned about its centre
// by 360 / <count> degrees each, for a GIF, which knows only clear or opaque
// pixels: every pixel is made one or the other here, so the animation looks the
// same whatever puts it together. Fails (exit code 1) when the source does not
// render or a target cannot be written, so a broken drawing breaks the build
// instead of shipping a blank icon.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "zrimagegen: " << message << '\n';
    return 1;
}

QImage render(QSvgRenderer& renderer, int width, int height, bool opaque, qreal degrees)
{
    QImage image(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(opaque ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (degrees != 0) {
        painter.translate(width / 2.0, height / 2.0);
        painter.rotate(degrees);
        painter.translate(-width / 2.0, -height / 2.0);
    }
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

QImage clearOrOpaque(QImage image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            line[x] = qAlpha(pixel) >= 128 ? (pixel | 0xff000000u) : 0u;
        }
    }
    return image;
}

bool readSize(const QString& widthText, const QString& heightText, int& width, int& height)
{
    bool widthOk = false;
    bool heightOk = false;
    width = widthText.toInt(&widthOk);
    height = heightText.toInt(&heightOk);
    return widthOk && heightOk && width > 0 && height > 0;
}

int renderFrames(const QStringList& arguments)
{
    bool countOk = false;
    const int count = arguments.at(2).toInt(&countOk);
    int width = 0;
    int height = 0;
    if (!countOk || count < 1 || count > 100) {
        return fail(QStringLiteral("the frame count must lie between 1 and 100"));
    }
    if (!readSize(arguments.at(5), arguments.at(6), width, height)) {
        return fail(QStringLiteral("the size must be two positive numbers"));
    }
    QSvgRenderer renderer(arguments.at(3));
    if (!renderer.isValid()) {
        return fail(QStringLiteral("%1 is not a drawing that renders").arg(arguments.at(3)));
    }
    const QDir folder(arguments.at(4));
    if (!folder.mkpath(QStringLiteral("."))) {
        return fail(QStringLiteral("%1 cannot be made").arg(arguments.at(4)));
    }
    for (int i = 0; i < count; ++i) {
        const QString target =
            folder.filePath(QStringLiteral("frame-%1.png").arg(i, 2, 10, QLatin1Char('0')));
        const QImage frame = render(renderer, width, height, false, 360.0 * i / count);
        if (!clearOrOpaque(frame).save(target)) {
            return fail(QStringLiteral("%1 cannot be written").arg(target));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Drawings without text need no display and no fonts: the painting happens in memory.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 7 && arguments.at(1) == QLatin1String("--frames")) {
        return renderFrames(arguments);
    }
    if (arguments.size() != 5) {
        return fail(QStringLiteral("usage: zrimagegen <source.svg> <target> <width> <height> | "
                                   "zrimagegen --frames <count> <source.svg> <folder> <width> "
                                   "<height>"));
    }
    const QString source = arguments.at(1);
    const QString target = arguments.at(2);
    int width = 0;
    int height = 0;
    if (!readSize(arguments.at(3), arguments.at(4), width, height)) {
        return fail(QStringLiteral("the size must be two positive numbers"));
    }
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        return fail(QStringLiteral("%1 is not a drawing that renders").arg(source));
    }
    const QString suffix = QFileInfo(target).suffix().toLower();
    const bool opaque = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    if (!render(renderer, width, height, opaque, 0).save(target, nullptr, opaque ? 95 : -1)) {
        return fail(QStringLiteral("%1 cannot be written").arg(target));
    }
    return 0;
}
