/*
 * Mindorra's unarchiver for the EPUB reader. The program hands the whole book
 * over as Base64 text in the page's element "base64dec"; opening the archive
 * decodes that text and reads it with JSZip. The archive's files reach the
 * renderer as blob URLs of the page's own origin.
 */
var EPUBJS = EPUBJS || {};

EPUBJS.Unarchiver = function() {
    this.loadLib();
    this.urlCache = {};
    this.zip = null;
};

EPUBJS.Unarchiver.prototype.loadLib = function() {
    if (typeof JSZip === "undefined") {
        console.error("JSZip lib not loaded");
    }
};

// The URL only names the book (the library wants a name ending in ".epub"):
// nothing is fetched, the bytes are those the program put into the page.
EPUBJS.Unarchiver.prototype.openZip = function(zipUrl) {
    var deferred = new RSVP.defer();
    var holder = document.getElementById("base64dec");

    try {
        var bytes = base64ToArrayBuffer(holder ? holder.textContent : "");
        // The text is as large as the book: let it go once it is decoded.
        if (holder) {
            holder.textContent = "";
        }
        this.zip = new JSZip(bytes);
        deferred.resolve(this.zip);
    } catch (error) {
        console.error("Could not open the book " + zipUrl + ": " + error);
        deferred.reject({message: "Could not open the book: " + error, stack: new Error().stack});
    }

    return deferred.promise;
};

EPUBJS.Unarchiver.prototype.entry = function(url) {
    if (!this.zip) {
        return null;
    }
    return this.zip.file(window.decodeURIComponent(url));
};

EPUBJS.Unarchiver.prototype.notFound = function(url) {
    var deferred = new RSVP.defer();
    deferred.reject({message: "File not found in the epub: " + url, stack: new Error().stack});
    return deferred.promise;
};

EPUBJS.Unarchiver.prototype.getXml = function(url, encoding) {
    return this.getText(url, encoding).then(function(text) {
        return new DOMParser().parseFromString(text, "text/xml");
    });
};

EPUBJS.Unarchiver.prototype.getUrl = function(url, mime) {
    var deferred = new RSVP.defer();
    var entry = this.entry(url);
    var blob;

    if (!entry) {
        return this.notFound(url);
    }
    if (Object.prototype.hasOwnProperty.call(this.urlCache, url)) {
        deferred.resolve(this.urlCache[url]);
        return deferred.promise;
    }

    blob = new Blob([entry.asUint8Array()], {type: mime || this.zip.getMimeType(entry.name)});
    this.urlCache[url] = window.URL.createObjectURL(blob);
    deferred.resolve(this.urlCache[url]);
    return deferred.promise;
};

EPUBJS.Unarchiver.prototype.getText = function(url, encoding) {
    var deferred = new RSVP.defer();
    var entry = this.entry(url);

    if (!entry) {
        return this.notFound(url);
    }
    deferred.resolve(entry.asText());
    return deferred.promise;
};

EPUBJS.Unarchiver.prototype.revokeUrl = function(url) {
    var cached = this.urlCache[url];
    if (cached) {
        window.URL.revokeObjectURL(cached);
        delete this.urlCache[url];
    }
};

EPUBJS.Unarchiver.prototype.failed = function(error) {
    console.error(error);
};
