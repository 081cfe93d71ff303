// MathJax for the off-screen formula renderer: TeX in, self-contained SVG out
// (no shared glyph cache, so every picture stands on its own), nothing typeset
// on its own, no menu, nothing loaded beyond the one component file.
window.mathJaxReady = false;
window.MathJax = {
    loader: { load: [] },
    startup: {
        typeset: false,
        ready: function () {
            MathJax.startup.defaultReady();
            MathJax.startup.promise.then(function () {
                window.mathJaxReady = true;
            });
        }
    },
    options: { enableMenu: false },
    svg: { fontCache: 'none' }
};

// MathJax sizes its pictures in ex; 1ex is 8 pixels at the renderer's 16-pixel
// font. Picture readers that know no ex get pixels instead.
var PIXELS_PER_EX = 8;

function exToPixels(svg, name) {
    var value = svg.getAttribute(name);
    var match = /^([0-9.]+)ex$/.exec(value || '');
    if (match) {
        svg.setAttribute(name, (parseFloat(match[1]) * PIXELS_PER_EX).toFixed(3) + 'px');
    }
}

// Renders one formula; answers the SVG text, or an empty text when MathJax
// cannot read the formula.
window.renderFormulaToSvg = function (formula) {
    try {
        var container = MathJax.tex2svg(String(formula), { display: false });
        var svg = container.querySelector('svg');
        if (!svg || container.querySelector('[data-mml-node="merror"]')) {
            return '';
        }
        svg.setAttribute('xmlns', 'http://www.w3.org/2000/svg');
        exToPixels(svg, 'width');
        exToPixels(svg, 'height');
        return svg.outerHTML;
    } catch (error) {
        return '';
    }
};
