// Turns the formulas of a downloaded card text into formula images. The call
// appended below this script is
//     convert(formulas, names, widths, heights);
// with four arrays of equal length in the order in which the formulas were found:
// each formula with its "\(" and "\)", the media name of its rendered image and
// the image element's width and height. Answers the whole document.
function convert(formulas, names, widths, heights) {
    var next = 0;
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, null, false);
    var node = walker.nextNode();
    while (node && next < formulas.length) {
        var at = node.nodeValue.indexOf(formulas[next]);
        if (at < 0) {
            node = walker.nextNode();
            continue;
        }
        var rest = node.splitText(at);
        rest.nodeValue = rest.nodeValue.substring(formulas[next].length);
        var image = document.createElement('img');
        image.setAttribute('src', 'zrformula_' + names[next]);
        image.setAttribute('width', String(widths[next]));
        image.setAttribute('height', String(heights[next]));
        rest.parentNode.insertBefore(image, rest);
        ++next;
        walker.currentNode = rest;
        node = rest;
    }
    var type = document.doctype;
    var declaration = '';
    if (type) {
        declaration = '<!DOCTYPE ' + type.name.toUpperCase() +
            (type.publicId ? ' PUBLIC "' + type.publicId + '"' : '') +
            (type.systemId ? ' "' + type.systemId + '"' : '') + '>\n';
    }
    return declaration + document.documentElement.outerHTML;
}
