// The answer comparison of vocabulary cards. The view calls two functions with
// JSON-encoded arguments:
//   showVocabQuestion(html)                        shows the question;
//   createVocabAnswer(typed, expectedHtml, label)  shows the typed answer word by
//       word against the expected one and answers the number of wrong or missing
//       words, or -1 when nothing was typed.
// Card HTML is parsed into an inert document and cleaned before it is shown, so
// none of its scripts, handlers or addresses run; the page's security policy
// allows only the script files of this folder.
'use strict';

var UNSAFE_ELEMENTS = 'script, noscript, style, link, meta, base, iframe, frame, frameset, ' +
    'object, embed, applet, form';

function cleanedFragment(html) {
    var parsed = new DOMParser().parseFromString('<body>' + html + '</body>', 'text/html');
    var unwanted = parsed.body.querySelectorAll(UNSAFE_ELEMENTS);
    for (var i = 0; i < unwanted.length; ++i) {
        if (unwanted[i].parentNode) {
            unwanted[i].parentNode.removeChild(unwanted[i]);
        }
    }
    var elements = parsed.body.querySelectorAll('*');
    for (var e = 0; e < elements.length; ++e) {
        var element = elements[e];
        for (var a = element.attributes.length - 1; a >= 0; --a) {
            var name = element.attributes[a].name.toLowerCase();
            if (name.indexOf('on') === 0 || name === 'srcset' || name === 'style' && /url\s*\(/i.test(element.attributes[a].value)) {
                element.removeAttribute(element.attributes[a].name);
            }
        }
        if (element.hasAttribute('href')) {
            var href = element.getAttribute('href').trim().toLowerCase();
            if (!/^(https?:|mailto:)/.test(href)) {
                element.removeAttribute('href');
            } else {
                element.setAttribute('target', '_blank');
                element.setAttribute('rel', 'noopener noreferrer');
            }
        }
    }
    var fragment = document.createDocumentFragment();
    while (parsed.body.firstChild) {
        fragment.appendChild(document.adoptNode(parsed.body.firstChild));
    }
    return fragment;
}

function plainText(html) {
    var parsed = new DOMParser().parseFromString('<body>' + html + '</body>', 'text/html');
    return parsed.body.textContent;
}

function words(text) {
    return text.replace(/\u00a0/g, ' ').trim().split(/\s+/).filter(function (word) {
        return word.length > 0;
    });
}

// Word-level differences: each distinct word becomes one character, so the
// character diff of diff_match_patch compares whole words.
function wordDiff(expectedWords, typedWords) {
    var codes = {};
    var table = [];
    function encode(list) {
        var text = '';
        for (var i = 0; i < list.length; ++i) {
            if (!Object.prototype.hasOwnProperty.call(codes, list[i])) {
                codes[list[i]] = table.length;
                table.push(list[i]);
            }
            text += String.fromCharCode(0x100 + codes[list[i]]);
        }
        return text;
    }
    var expectedText = encode(expectedWords);
    var typedText = encode(typedWords);
    var dmp = new diff_match_patch();
    dmp.Diff_Timeout = 0;
    var diffs = dmp.diff_main(expectedText, typedText, false);
    dmp.diff_cleanupSemantic(diffs);
    return diffs.map(function (diff) {
        var list = [];
        for (var i = 0; i < diff[1].length; ++i) {
            list.push(table[diff[1].charCodeAt(i) - 0x100]);
        }
        return { operation: diff[0], words: list };
    });
}

function wordElement(text, kind) {
    var span = document.createElement('span');
    span.className = 'word ' + kind;
    span.textContent = text;
    return span;
}

function showVocabQuestion(html) {
    var question = document.getElementById('question');
    question.textContent = '';
    question.appendChild(cleanedFragment(String(html)));
    question.hidden = false;
    document.getElementById('comparison').hidden = true;
    return 'question shown';
}

function createVocabAnswer(typed, expectedHtml, label) {
    var typedArea = document.getElementById('typed');
    var expectedArea = document.getElementById('expected');
    document.getElementById('question').hidden = true;
    document.getElementById('comparison').hidden = false;
    document.getElementById('label').textContent = String(label);
    expectedArea.textContent = '';
    expectedArea.appendChild(cleanedFragment(String(expectedHtml)));
    typedArea.textContent = '';

    var typedWords = words(String(typed));
    if (typedWords.length === 0) {
        var none = document.createElement('span');
        none.className = 'none';
        none.textContent = '\u2014';
        typedArea.appendChild(none);
        return -1;
    }
    var errors = 0;
    var removed = 0;
    var added = 0;
    var missing = [];
    var diffs = wordDiff(words(plainText(String(expectedHtml))), typedWords);
    // A change shows the wrong words typed first, then the expected ones missing.
    function closeGroup() {
        missing.forEach(function (word) {
            typedArea.appendChild(wordElement(word, 'missing'));
            typedArea.appendChild(document.createTextNode(' '));
        });
        missing = [];
        errors += Math.max(removed, added);
        removed = 0;
        added = 0;
    }
    diffs.forEach(function (diff) {
        if (diff.operation === DIFF_EQUAL) {
            closeGroup();
        } else if (diff.operation === DIFF_INSERT) {
            added += diff.words.length;
        } else {
            removed += diff.words.length;
        }
        diff.words.forEach(function (word) {
            if (diff.operation === DIFF_DELETE) {
                missing.push(word);
                return;
            }
            typedArea.appendChild(wordElement(word, diff.operation === DIFF_EQUAL ? 'right' : 'wrong'));
            typedArea.appendChild(document.createTextNode(' '));
        });
    });
    closeGroup();
    return errors;
}
