// Editor card HTML on its way to the stored form, after the converter has taken
// off its html and head: answers the body element with its attributes, which the
// converter then writes as a div. The fragment markers of copied rich text are
// dropped; everything else stays as the editor wrote it.
(function () {
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_COMMENT, null, false);
    var markers = [];
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        if (/^\s*(StartFragment|EndFragment)\s*$/.test(node.nodeValue)) {
            markers.push(node);
        }
    }
    markers.forEach(function (marker) {
        marker.parentNode.removeChild(marker);
    });
    return document.body.outerHTML;
})()
