// The LaTeX formulas written into a downloaded card text: every "\(...\)" in the
// text of the body, in document order. Answers the formulas without delimiters.
(function () {
    var found = [];
    var pattern = /\\\(([\s\S]+?)\\\)/g;
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, null, false);
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        pattern.lastIndex = 0;
        var match;
        while ((match = pattern.exec(node.nodeValue)) !== null) {
            found.push(match[1]);
        }
    }
    return found;
})()
