// Renders the program's drawn images from their SVG sources at build time:
//     zrimagegen <source.svg> <target.png|target.jpg> <width> <height>
// A PNG keeps the drawing's transparency; a JPEG, which has none, gets a white
// ground. Fails (exit code 1) when the source does not render or the target cannot
// be written, so a broken drawing breaks the build instead of shipping a blank icon.
#include <QCoreApplication>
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

} // namespace

int main(int argc, char* argv[])
{
    // Drawings without text need no display and no fonts: the painting happens in memory.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        return fail(QStringLiteral("usage: zrimagegen <source.svg> <target> <width> <height>"));
    }
    const QString source = arguments.at(1);
    const QString target = arguments.at(2);
    bool widthOk = false;
    bool heightOk = false;
    const int width = arguments.at(3).toInt(&widthOk);
    const int height = arguments.at(4).toInt(&heightOk);
    if (!widthOk || !heightOk || width <= 0 || height <= 0) {
        return fail(QStringLiteral("the size must be two positive numbers"));
    }
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        return fail(QStringLiteral("%1 is not a drawing that renders").arg(source));
    }
    const QString suffix = QFileInfo(target).suffix().toLower();
    const bool opaque = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    QImage image(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(opaque ? Qt::white : Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    if (!image.save(target, nullptr, opaque ? 95 : -1)) {
        return fail(QStringLiteral("%1 cannot be written").arg(target));
    }
    return 0;
}
