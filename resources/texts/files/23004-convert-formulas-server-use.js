// Turns the formula images of an editor card text into formula text for the
// server. The call appended below this script is
//     convert(names, formulas);
// with the names the find script answered and, for each, its LaTeX formula with
// "\(" and "\)". An image whose formula is empty (its media was not found) stays
// an image, so no formula is lost. Answers the whole document.
function convert(names, formulas) {
    var images = document.querySelectorAll('img[src^="zrformula_"]');
    var next = 0;
    for (var i = 0; i < images.length && next < names.length; ++i) {
        var name = images[i].getAttribute('src').substring(10).replace(/\.svg$/, '');
        if (name !== names[next]) {
            continue;
        }
        if (formulas[next]) {
            images[i].parentNode.replaceChild(document.createTextNode(formulas[next]), images[i]);
        }
        ++next;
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
