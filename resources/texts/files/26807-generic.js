// Clean-up of stored card HTML: removes what has no place in a card text
// (scripts, style sheets, frames, embedded objects, comments), every event
// handler attribute and every javascript: address, and unwraps spans without
// attributes. Answers the fragment (the body's content).
(function () {
    var body = document.body;
    var unwanted = body.querySelectorAll(
        'script, noscript, style, link, meta, title, base, iframe, frame, frameset, object, ' +
        'embed, applet');
    for (var i = 0; i < unwanted.length; ++i) {
        if (unwanted[i].parentNode) {
            unwanted[i].parentNode.removeChild(unwanted[i]);
        }
    }
    var comments = [];
    var walker = document.createTreeWalker(body, NodeFilter.SHOW_COMMENT, null, false);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        comments.push(node);
    }
    comments.forEach(function (comment) {
        comment.parentNode.removeChild(comment);
    });
    var elements = body.querySelectorAll('*');
    for (var e = 0; e < elements.length; ++e) {
        var element = elements[e];
        for (var a = element.attributes.length - 1; a >= 0; --a) {
            var name = element.attributes[a].name.toLowerCase();
            var value = element.attributes[a].value.replace(/[\s\u0000-\u001f]+/g, '').toLowerCase();
            if (name.indexOf('on') === 0 ||
                ((name === 'href' || name === 'src' || name === 'action') &&
                 value.indexOf('javascript:') === 0)) {
                element.removeAttribute(element.attributes[a].name);
            }
        }
    }
    var spans = body.querySelectorAll('span');
    for (var s = 0; s < spans.length; ++s) {
        var span = spans[s];
        if (span.attributes.length === 0 && span.parentNode) {
            while (span.firstChild) {
                span.parentNode.insertBefore(span.firstChild, span);
            }
            span.parentNode.removeChild(span);
        }
    }
    return body.innerHTML;
})()
