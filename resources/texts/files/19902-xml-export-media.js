// XML export: takes the file names of the exported media by media name and a list of
// card texts, and turns each text's media placeholders into references to the files:
// an image placeholder keeps its img with the file name as address, a sound or video
// placeholder becomes an object (data, width, height where given, type "audio" or
// "video"). A placeholder whose media has no file name refers to the bare media name.
// Answers, as JSON, each text as a whole document: its document type, when it has one,
// and its html element.
(function (input) {
    var parser = new DOMParser();
    var kinds = {zrimage_: "image", zraudio_: "audio", zrvideo_: "video"};
    return JSON.stringify(input.texts.map(function (text) {
        var doc = parser.parseFromString(text, "text/html");
        doc.querySelectorAll("img[src^=zrimage_],img[src^=zraudio_],img[src^=zrvideo_]")
            .forEach(function (img) {
                var src = img.getAttribute("src");
                var kind = kinds[src.substring(0, 8)];
                var name = src.substring(8);
                var file = Object.prototype.hasOwnProperty.call(input.files, name) ?
                    input.files[name] : name;
                if (kind === "image") {
                    img.setAttribute("src", file);
                    return;
                }
                var object = doc.createElement("object");
                object.setAttribute("data", file);
                ["width", "height"].forEach(function (attribute) {
                    if (img.hasAttribute(attribute)) {
                        object.setAttribute(attribute, img.getAttribute(attribute));
                    }
                });
                object.setAttribute("type", kind);
                img.parentNode.replaceChild(object, img);
            });
        var head = "";
        if (doc.doctype !== null) {
            head = new XMLSerializer().serializeToString(doc.doctype);
        }
        return head + doc.documentElement.outerHTML;
    }));
})
