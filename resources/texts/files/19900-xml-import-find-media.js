// XML import, first step: takes a list of card texts and parses each into a document
// of its own (DOMParser: no script of the text runs and nothing is loaded). Answers,
// as JSON, one entry per text: the img, embed and object elements in document order
// (tag, the address in src or data as written, type, whether width and height are
// given), and the text's html element as the page writes it out.
(function (texts) {
    var parser = new DOMParser();
    return JSON.stringify(texts.map(function (text) {
        var doc = parser.parseFromString(text, "text/html");
        var found = [];
        doc.querySelectorAll("img,embed,object").forEach(function (element) {
            var tag = element.localName;
            var ref = element.getAttribute(tag === "object" ? "data" : "src");
            var type = element.getAttribute("type");
            found.push({
                tag: tag,
                ref: ref === null ? "" : ref,
                type: type === null ? "" : type
            });
        });
        return {elements: found, html: doc.documentElement.outerHTML};
    }));
})
