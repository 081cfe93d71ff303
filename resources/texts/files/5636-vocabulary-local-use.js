// A vocabulary card's text for the editor: the marked word of the stored form
// (<span class="vocabword">) gets the editor's word format again, bold on a
// light grey background. Answers the whole document.
(function () {
    var words = document.body.querySelectorAll('.vocabword');
    for (var i = 0; i < words.length; ++i) {
        words[i].removeAttribute('class');
        words[i].setAttribute('style', 'font-weight:600; background-color:#d3d3d3;');
    }
    var type = document.doctype;
    var declaration = '';
    if (type) {
        declaration = '<!DOCTYPE ' + type.name.toUpperCase() +
            (type.publicId ? ' PUBLIC "' + type.publicId + '"' : '') +
            (type.systemId ? ' "' + type.systemId + '"' : '') + '>\n';
    }
    return declaration + document.documentElement.outerHTML;
})()
