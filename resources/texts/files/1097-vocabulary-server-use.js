// A vocabulary card's text for storage and for the answer comparison page: the
// marked word (bold on a light grey background, as the editor formats it)
// becomes <span class="vocabword">, and non-breaking spaces become blanks.
// Answers the fragment (the body's content).
(function () {
    var body = document.body;
    var spans = body.querySelectorAll('span[style]');
    for (var i = 0; i < spans.length; ++i) {
        var style = spans[i].style;
        var weight = style.fontWeight;
        var bold = weight === 'bold' || weight === 'bolder' || parseInt(weight, 10) >= 600;
        var grey = /^(#d3d3d3|lightgr[ae]y|rgb\(211, 211, 211\))$/i.test(style.backgroundColor);
        if (bold && grey) {
            spans[i].removeAttribute('style');
            spans[i].className = 'vocabword';
        }
    }
    var walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT, null, false);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.nodeValue.indexOf('\u00a0') >= 0) {
            node.nodeValue = node.nodeValue.replace(/\u00a0/g, ' ');
        }
    }
    return body.innerHTML;
})()
