// XML import, second step: takes a list of card texts, each with its edits by the
// position of an element among the text's img, embed and object elements (as the first
// step listed them): "remove" drops the element, "src" gives an img a new address,
// "img" puts an img with the value as address (and the element's width and height,
// where given) in the element's place. Answers, as JSON, the html element of each text.
(function (jobs) {
    var parser = new DOMParser();
    return JSON.stringify(jobs.map(function (job) {
        var doc = parser.parseFromString(job.text, "text/html");
        var elements = doc.querySelectorAll("img,embed,object");
        job.edits.forEach(function (edit) {
            var element = elements[edit.index];
            if (!element) {
                return;
            }
            if (edit.action === "remove") {
                element.remove();
            } else if (edit.action === "src") {
                element.setAttribute("src", edit.value);
            } else if (edit.action === "img") {
                var img = doc.createElement("img");
                img.setAttribute("src", edit.value);
                ["width", "height"].forEach(function (name) {
                    if (element.hasAttribute(name)) {
                        img.setAttribute(name, element.getAttribute(name));
                    }
                });
                element.parentNode.replaceChild(img, element);
            }
        });
        return doc.documentElement.outerHTML;
    }));
})
