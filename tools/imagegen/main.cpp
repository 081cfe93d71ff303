// zrimagegen: renders the program's pictures from their SVG sources at build time.
//
//   zrimagegen png INPUT.svg OUTPUT.png
//   zrimagegen frames INPUT.svg OUTPUT_FOLDER COUNT
//
// "png" renders the drawing at the size its root element gives. "frames" renders
// COUNT pictures of the drawing turned about its centre by 360 / COUNT degrees
// each, named frame-00.png, frame-01.png, ..., for an animation built from them.
// The frames are for a GIF, which knows only clear or opaque pixels: every pixel
// is made either fully clear or fully opaque here, so the animation looks the same
// whatever program assembles it.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "zrimagegen: %s\n", qPrintable(message));
    return 1;
}

QImage render(QSvgRenderer& renderer, qreal degrees)
{
    const QSize size = renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (degrees != 0) {
        painter.translate(size.width() / 2.0, size.height() / 2.0);
        painter.rotate(degrees);
        painter.translate(-size.width() / 2.0, -size.height() / 2.0);
    }
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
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

} // namespace

int main(int argc, char* argv[])
{
    // Rendering needs no screen; the offscreen platform serves wherever the build runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the missing desktop session are noise in a build log.
    qputenv("QT_LOGGING_RULES", "default.warning=false");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        return fail(QStringLiteral("usage: zrimagegen png INPUT.svg OUTPUT.png | "
                                   "zrimagegen frames INPUT.svg OUTPUT_FOLDER COUNT"));
    }
    QSvgRenderer renderer(args.at(2));
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) {
        return fail(QStringLiteral("cannot read the drawing %1").arg(args.at(2)));
    }
    if (args.at(1) == QLatin1String("png")) {
        if (!render(renderer, 0).save(args.at(3), "PNG")) {
            return fail(QStringLiteral("cannot write %1").arg(args.at(3)));
        }
        return 0;
    }
    if (args.at(1) == QLatin1String("frames") && args.size() == 5) {
        bool ok = false;
        const int count = args.at(4).toInt(&ok);
        if (!ok || count < 1 || count > 100) {
            return fail(QStringLiteral("the frame count must lie between 1 and 100"));
        }
        const QDir folder(args.at(3));
        if (!folder.mkpath(QStringLiteral("."))) {
            return fail(QStringLiteral("cannot make the folder %1").arg(args.at(3)));
        }
        for (int i = 0; i < count; ++i) {
            const QString name =
                folder.filePath(QStringLiteral("frame-%1.png").arg(i, 2, 10, QLatin1Char('0')));
            if (!clearOrOpaque(render(renderer, 360.0 * i / count)).save(name, "PNG")) {
                return fail(QStringLiteral("cannot write %1").arg(name));
            }
        }
        return 0;
    }
    return fail(QStringLiteral("unknown command %1").arg(args.at(1)));
}
