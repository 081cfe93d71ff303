// The formula images of an editor card text, in document order: answers the
// media name of each (its src without "zrformula_" and without the ending ".svg").
(function () {
    var names = [];
    var images = document.querySelectorAll('img[src^="zrformula_"]');
    for (var i = 0; i < images.length; ++i) {
        names.push(images[i].getAttribute('src').substring(10).replace(/\.svg$/, ''));
    }
    return names;
})()
