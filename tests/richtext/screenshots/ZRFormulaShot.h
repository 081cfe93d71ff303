// A formula rendered for the card text picture programs: waits for the renderer's answer
// (at most 30 s, as MathJax may take long to start on a virtual screen).
#pragma once

#include "ZRLatexSvgRenderer.h"

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

namespace ZRFormulaShot {

// The SVG picture of `formula` by `renderer`; empty when none came in time.
inline QByteArray render(ZRLatexSvgRenderer& renderer, const QString& formula)
{
    QByteArray svg;
    QEventLoop loop;
    QObject::connect(&renderer, &ZRLatexSvgRenderer::signalFormulaRendered, &loop,
                     [&](quint64, const QByteArray& bytes) {
                         svg = bytes;
                         loop.quit();
                     });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    renderer.requestFormula(formula);
    loop.exec();
    return svg;
}

// The same by a renderer of its own.
inline QByteArray render(const QString& formula)
{
    ZRLatexSvgRenderer renderer;
    return render(renderer, formula);
}

} // namespace ZRFormulaShot
