#include "ZRHtmlProcessor.h"

#include "ZRCardHtmlSafety.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRExchangeHtmlPage.h"
#include "ZRFileCard.h"
#include "ZRHousekeepingProgressDialog.h"
#include "ZRLatexSvgRenderer.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRTextTable.h"
#include "ZRWebPageAttributes.h"
#include "ZRWebRequestGuard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegExp>
#include <QRegularExpression>
#include <QStringBuilder>
#include <QTimer>
#include <QVector>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cmath>

namespace {

// System texts of the nine scripts.
enum ScriptTextId
{
    LocalUseScriptId = 11909,
    ServerUseScriptId = 11621,
    GenericScriptId = 26807,
    VocabServerUseScriptId = 1097,
    VocabLocalUseScriptId = 5636,
    FindFormulasLocalUseScriptId = 1805,
    ConvertFormulasLocalUseScriptId = 30056,
    FindFormulasServerUseScriptId = 32209,
    ConvertFormulasServerUseScriptId = 23004
};

const int EVENTS_EVERY_CONVERSIONS = 60;
const int FORMULA_HEIGHT = 40;
const int FORMULA_FRAME = 17;

const QString DOCTYPE = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
                                       "\"http://www.w3.org/TR/REC-html40/strict.dtd\">");
const QString RICH_TEXT_HEAD = QStringLiteral(
    "<html><head><meta name=\"qrichtext\"content=\"1\" /><style type=\"text/css\">p, li { "
    "white-space: pre-wrap; }</style></head>");
const QString DEFAULT_BODY = QStringLiteral("<body style=\"font-family:'Arial'; font-size:12pt; "
                                            "font-weight:normal; font-style:normal;\">");
const QString EMPTY_PARAGRAPH_STYLE = QStringLiteral(
    " style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
    "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"");

// Replaces every match of the pattern by the replacement ("\\1" names a group). The
// patterns are compiled once: a synchronisation converts tens of thousands of texts.
void replaceAll(QString& text, const QRegularExpression& pattern, const QString& replacement)
{
    text.replace(pattern, replacement);
}

void removeAll(QString& text, const QRegularExpression& pattern)
{
    text.remove(pattern);
}

// The shortest decimal text of a number, as the size tables spell their keys.
QString decimalText(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'g');
}

// True when a paragraph-level pattern matched a whole tag name (p, ol, li, ul), not
// the beginning of a longer one such as "pre" or "link".
bool endsTagName(const QString& text, int position)
{
    if (position >= text.size()) {
        return false;
    }
    const QChar next = text.at(position);
    return next == QLatin1Char(' ') || next == QLatin1Char('>') || next == QLatin1Char('/');
}

// The block elements whose styles the editor needs complete.
enum class BlockName
{
    Paragraph,
    List,
    ListItem
};

// A start tag of a block element: from its '<' to just past the first '>' after its
// name, and, when a style was asked for, the value of the last style attribute in it
// whose quote closes before that '>'.
struct BlockTag
{
    int start = -1;
    int end = -1;
    int nameSize = 0;
    BlockName name = BlockName::Paragraph;
    int styleStart = -1;
    int styleEnd = -1;
};

// The first start tag of a p, ol, ul or li element at or after from (the name may run
// on: "<pre" is found too, for the caller to skip); with withStyle, the first one that
// holds a style attribute as described above. One scan of the text, no pattern.
BlockTag findBlockTag(const QString& text, int from, bool withStyle)
{
    static const QLatin1String styleStart("style=\"");
    const int size = text.size();
    for (int at = text.indexOf(QLatin1Char('<'), from); at >= 0 && at + 1 < size;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        BlockTag tag;
        const QChar first = text.at(at + 1);
        const QChar second = at + 2 < size ? text.at(at + 2) : QChar();
        if (first == QLatin1Char('p')) {
            tag.nameSize = 1;
        } else if ((first == QLatin1Char('o') || first == QLatin1Char('u')) &&
                   second == QLatin1Char('l')) {
            tag.nameSize = 2;
            tag.name = BlockName::List;
        } else if (first == QLatin1Char('l') && second == QLatin1Char('i')) {
            tag.nameSize = 2;
            tag.name = BlockName::ListItem;
        } else {
            continue;
        }
        const int nameEnd = at + 1 + tag.nameSize;
        const int close = text.indexOf(QLatin1Char('>'), nameEnd);
        if (close < 0) {
            // No later tag closes either.
            return BlockTag();
        }
        tag.start = at;
        tag.end = close + 1;
        if (!withStyle) {
            return tag;
        }
        // The last attribute is the one a longest match takes; an earlier one counts when
        // the quote of a later one does not close.
        const int lastStyle = close - styleStart.size();
        for (int style = lastStyle < nameEnd ? -1 : text.lastIndexOf(styleStart, lastStyle);
             style >= nameEnd; style = text.lastIndexOf(styleStart, style - 1)) {
            const int valueStart = style + styleStart.size();
            int valueEnd = valueStart;
            while (text.at(valueEnd) != QLatin1Char('"') && text.at(valueEnd) != QLatin1Char('>')) {
                ++valueEnd;
            }
            if (text.at(valueEnd) == QLatin1Char('"')) {
                tag.styleStart = valueStart;
                tag.styleEnd = valueEnd;
                return tag;
            }
        }
    }
    return BlockTag();
}

// Where a left margin in pixels ("margin-left:40px") starts at or after from, and its
// digits; -1 when there is none.
int findLeftMargin(const QString& style, int from, int& digitsStart, int& digitsEnd)
{
    static const QLatin1String name("margin-left:");
    for (int at = style.indexOf(name, from); at >= 0; at = style.indexOf(name, at + 1)) {
        digitsStart = at + name.size();
        digitsEnd = digitsStart;
        while (digitsEnd < style.size() && style.at(digitsEnd).unicode() >= '0' &&
               style.at(digitsEnd).unicode() <= '9') {
            ++digitsEnd;
        }
        if (digitsEnd > digitsStart && style.midRef(digitsEnd).startsWith(QLatin1String("px"))) {
            return at;
        }
    }
    return -1;
}

// The digits of the first left margin in pixels, empty when there is none.
QString firstLeftMargin(const QString& style)
{
    int digitsStart = 0;
    int digitsEnd = 0;
    if (findLeftMargin(style, 0, digitsStart, digitsEnd) < 0) {
        return QString();
    }
    return style.mid(digitsStart, digitsEnd - digitsStart);
}

// Replaces every left margin in pixels by the replacement.
void replaceLeftMargins(QString& style, const QString& replacement)
{
    int digitsStart = 0;
    int digitsEnd = 0;
    int from = 0;
    int at = 0;
    while ((at = findLeftMargin(style, from, digitsStart, digitsEnd)) >= 0) {
        const int end = digitsEnd + 2;
        style.replace(at, end - at, replacement);
        from = at + replacement.size();
    }
}

// Gives every weight in words ("font-weight:bold;") Qt's number: bold 600, normal and
// every other word 400 ("font-weight: 600;", "font-weight: 400;", "font-weight:400;").
// One scan; the text is copied only when a weight changes.
void numberWordWeights(QString& text)
{
    static const QLatin1String name("font-weight:");
    int at = text.indexOf(name);
    if (at < 0) {
        return;
    }
    QString numbered;
    int copied = 0;
    for (; at >= 0; at = text.indexOf(name, at + 1)) {
        int wordStart = at + name.size();
        if (wordStart < text.size() && text.at(wordStart) == QLatin1Char(' ')) {
            ++wordStart;
        }
        int wordEnd = wordStart;
        while (wordEnd < text.size() &&
               ((text.at(wordEnd).unicode() >= 'a' && text.at(wordEnd).unicode() <= 'z') ||
                (text.at(wordEnd).unicode() >= 'A' && text.at(wordEnd).unicode() <= 'Z'))) {
            ++wordEnd;
        }
        if (wordEnd == wordStart || wordEnd >= text.size() ||
            text.at(wordEnd) != QLatin1Char(';')) {
            continue;
        }
        const QStringRef word = text.midRef(wordStart, wordEnd - wordStart);
        numbered += text.midRef(copied, at - copied);
        if (word == QLatin1String("bold")) {
            numbered += QLatin1String("font-weight: 600;");
        } else if (word == QLatin1String("normal")) {
            numbered += QLatin1String("font-weight: 400;");
        } else {
            numbered += QLatin1String("font-weight:400;");
        }
        copied = wordEnd + 1;
    }
    if (copied > 0) {
        numbered += text.midRef(copied);
        text = numbered;
    }
}

// Whether an img, audio or video tag starts somewhere in the text (one look at each '<').
bool holdsMediaTag(const QString& text)
{
    const QStringView whole(text);
    for (int at = text.indexOf(QLatin1Char('<')); at >= 0;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        const QStringView rest = whole.mid(at);
        if (rest.startsWith(QLatin1String("<img")) || rest.startsWith(QLatin1String("<audio")) ||
            rest.startsWith(QLatin1String("<video"))) {
            return true;
        }
    }
    return false;
}

// Whether a text shows anything: text outside tags or an embedded object.
bool holdsContent(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression objects(QStringLiteral("<(img|audio|video)\\b"));
    return !QString(html).remove(tags).trimmed().isEmpty() || html.contains(objects);
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isTagSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\f' || u == u'\r';
}

// One attribute of a start tag, as positions in the text: the whole attribute from its
// name to the end of its value, and the value without its quotes.
struct TagAttribute
{
    int begin = 0;
    int nameEnd = 0;
    int valueBegin = 0;
    int valueEnd = 0;
    int end = 0;
    QString name(const QString& text) const { return text.mid(begin, nameEnd - begin); }
    QString value(const QString& text) const { return text.mid(valueBegin, valueEnd - valueBegin); }
};

struct StartTag
{
    QVector<TagAttribute> attributes;
    int end = 0; // the closing ">"
    bool closed = false;
};

// Splits the start tag at "<" into its attributes by the tokenizing rules of HTML: names
// run up to a blank, "/", ">" or "=" (a first "=" belongs to the name), values are quoted
// with double or single quotes or run up to a blank or ">".
StartTag readStartTag(const QString& text, int at)
{
    StartTag tag;
    const int size = text.size();
    int i = at + 1;
    while (i < size && !isTagSpace(text.at(i)) && text.at(i) != QLatin1Char('/') &&
           text.at(i) != QLatin1Char('>')) {
        ++i;
    }
    while (i < size) {
        const QChar c = text.at(i);
        if (isTagSpace(c) || c == QLatin1Char('/')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('>')) {
            tag.end = i;
            tag.closed = true;
            return tag;
        }
        TagAttribute attribute;
        attribute.begin = i;
        ++i;
        while (i < size && !isTagSpace(text.at(i)) && text.at(i) != QLatin1Char('/') &&
               text.at(i) != QLatin1Char('>') && text.at(i) != QLatin1Char('=')) {
            ++i;
        }
        attribute.nameEnd = i;
        attribute.valueBegin = attribute.valueEnd = attribute.end = i;
        int j = i;
        while (j < size && isTagSpace(text.at(j))) {
            ++j;
        }
        if (j < size && text.at(j) == QLatin1Char('=')) {
            ++j;
            while (j < size && isTagSpace(text.at(j))) {
                ++j;
            }
            if (j < size && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
                const QChar quote = text.at(j);
                const int close = text.indexOf(quote, j + 1);
                attribute.valueBegin = j + 1;
                attribute.valueEnd = close < 0 ? size : close;
                i = close < 0 ? size : close + 1;
            } else {
                attribute.valueBegin = j;
                while (j < size && !isTagSpace(text.at(j)) && text.at(j) != QLatin1Char('>')) {
                    ++j;
                }
                attribute.valueEnd = j;
                i = j;
            }
            attribute.end = i;
        }
        tag.attributes.append(attribute);
    }
    return tag;
}

ZRHtmlProcessor*& processorInstance()
{
    static ZRHtmlProcessor* processor = nullptr;
    return processor;
}

} // namespace

// One load of the hidden page followed by one script, holding the page alone.
struct ZRHtmlProcessor::PageStep
{
    Script script = Script::Generic;
    quint64 serial = 0;
    bool loaded = false;
    bool done = false;
    bool ok = false;
    QVariant result;
    QEventLoop* loop = nullptr;
    QTimer timer;
};

ZRHtmlProcessor::ZRHtmlProcessor(QObject* parent) : QObject(parent)
{
    m_tags.insert(QStringLiteral("zrimage_"), {QStringLiteral("<img"), QStringLiteral("</img>")});
    m_tags.insert(QStringLiteral("zraudio_"),
                  {QStringLiteral("<audio"), QStringLiteral("</audio>")});
    m_tags.insert(QStringLiteral("zrvideo_"),
                  {QStringLiteral("<video"), QStringLiteral("</video>")});
    m_tags.insert(QStringLiteral("img"), {QStringLiteral("zrimage_")});
    m_tags.insert(QStringLiteral("audio"), {QStringLiteral("zraudio_")});
    m_tags.insert(QStringLiteral("video"), {QStringLiteral("zrvideo_")});

    m_pFormulaRenderer = std::make_unique<ZRLatexSvgRenderer>();

    m_localUseScript = ZRTextTable::systemText(LocalUseScriptId);
    m_serverUseScript = ZRTextTable::systemText(ServerUseScriptId);
    m_genericScript = ZRTextTable::systemText(GenericScriptId);
    m_vocabServerUseScript = ZRTextTable::systemText(VocabServerUseScriptId);
    m_vocabLocalUseScript = ZRTextTable::systemText(VocabLocalUseScriptId);
    m_findFormulasLocalUseScript = ZRTextTable::systemText(FindFormulasLocalUseScriptId);
    m_convertFormulasLocalUseScript = ZRTextTable::systemText(ConvertFormulasLocalUseScriptId);
    m_findFormulasServerUseScript = ZRTextTable::systemText(FindFormulasServerUseScriptId);
    m_convertFormulasServerUseScript = ZRTextTable::systemText(ConvertFormulasServerUseScriptId);

    createHiddenPage();
    buildSizeTables();

    // The first processor is the process-wide one, however it was made.
    if (!processorInstance()) {
        processorInstance() = this;
    }
    ZRCardHtmlConverter::install(this);
    ZRHousekeepingProgressDialog::install();
}

ZRHtmlProcessor::~ZRHtmlProcessor()
{
    ZRHousekeepingProgressDialog::uninstall();
    if (m_pCurrentStep) {
        finishStep(m_pCurrentStep, false, QVariant(), QStringLiteral("the converter is deleted"));
    }
    m_pHiddenView.reset();
    m_pHiddenPage.reset();
    if (processorInstance() == this) {
        processorInstance() = nullptr;
    }
}

ZRHtmlProcessor* ZRHtmlProcessor::instance()
{
    ZRHtmlProcessor*& processor = processorInstance();
    if (!processor) {
        processor = new ZRHtmlProcessor();
    }
    return processor;
}

void ZRHtmlProcessor::deleteInstance()
{
    delete processorInstance();
    processorInstance() = nullptr;
}

void ZRHtmlProcessor::createHiddenPage()
{
    m_pGuard = std::make_unique<ZRWebRequestGuard>();
    m_pProfile = std::make_unique<QWebEngineProfile>();
    m_pHiddenPage = std::make_unique<QWebEnginePage>(m_pProfile.get());
    m_pHiddenView = std::make_unique<QWebEngineView>();
    QWebEnginePage* page = m_pHiddenPage.get();
    // The card's own scripts and handlers never run; ours run in the application world.
    ZRWebPageAttributes::applyInert(page->settings());
    page->setUrlRequestInterceptor(m_pGuard.get());
    m_pHiddenView->setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        PageStep* step = m_pCurrentStep;
        if (!step || step->loaded) {
            return;
        }
        step->loaded = true;
        if (!ok) {
            finishStep(step, false, QVariant(), QStringLiteral("the page did not load"));
            return;
        }
        const quint64 serial = step->serial;
        const Script script = step->script;
        QTimer::singleShot(0, this, [this, serial, script] {
            if (!m_pCurrentStep || m_pCurrentStep->serial != serial) {
                return;
            }
            switch (script) {
            case Script::LocalUse:
                startScript_LocalUse();
                break;
            case Script::ServerUse:
                startScript_ServerUse();
                break;
            case Script::Generic:
                startScriptGeneric();
                break;
            case Script::VocabServerUse:
                startScriptVocabServerUse();
                break;
            case Script::VocabLocalUse:
                startScriptVocabLocalUse();
                break;
            case Script::FindFormulasLocal:
                startScriptFindFormulasLocalUse();
                break;
            case Script::ConvertFormulasLocal:
                startScriptConvertFormulasLocalUse();
                break;
            case Script::FindFormulasServer:
                startScriptFindFormulasServerUse();
                break;
            case Script::ConvertFormulasServer:
                startScriptConvertFormulasServerUse();
                break;
            }
        });
    });
}

void ZRHtmlProcessor::buildSizeTables()
{
    for (int px = 1; px <= 100; ++px) {
        const double exact = px * 0.75;
        double pt = (px % 4 == 2) ? exact : std::floor(exact + 0.5);
        if (px == 20) {
            pt = 14.5;
        } else if (px == 21) {
            pt = 15;
        } else if (px == 22) {
            pt = 16;
        }
        m_pxToPt.insert(QString::number(px), pt);
        m_ptToPx.insert(decimalText(pt), px);
    }
}

double ZRHtmlProcessor::pxToPt(int px) const
{
    if (px > 100) {
        return qRound(px * 0.75);
    }
    return m_pxToPt.value(QString::number(px), 0.0);
}

int ZRHtmlProcessor::ptToPx(double pt) const
{
    if (pt > 75) {
        return qRound(pt * 96 / 72);
    }
    const auto entry = m_ptToPx.constFind(decimalText(pt));
    if (entry != m_ptToPx.constEnd()) {
        return qRound(entry.value());
    }
    // A size between the table's values keeps its size instead of vanishing.
    return qRound(pt * 96 / 72);
}

void ZRHtmlProcessor::setScriptForTesting(int textId, const QString& script)
{
    switch (textId) {
    case LocalUseScriptId:
        m_localUseScript = script;
        break;
    case ServerUseScriptId:
        m_serverUseScript = script;
        break;
    case GenericScriptId:
        m_genericScript = script;
        break;
    case VocabServerUseScriptId:
        m_vocabServerUseScript = script;
        break;
    case VocabLocalUseScriptId:
        m_vocabLocalUseScript = script;
        break;
    case FindFormulasLocalUseScriptId:
        m_findFormulasLocalUseScript = script;
        break;
    case ConvertFormulasLocalUseScriptId:
        m_convertFormulasLocalUseScript = script;
        break;
    case FindFormulasServerUseScriptId:
        m_findFormulasServerUseScript = script;
        break;
    case ConvertFormulasServerUseScriptId:
        m_convertFormulasServerUseScript = script;
        break;
    default:
        break;
    }
}

// ---- The two conversions ------------------------------------------------------------

void ZRHtmlProcessor::prepareHtmlForStorage(QString& text, bool vocab, bool convertFontSizes)
{
    processEventsPeriodically();
    mergeDuplicateStyles(text);
    if (!vocab) {
        convertFormulasForServerUse(text);
    }
    removeQtProperties(text);
    removeHtmlAndHead(text);
    convertMediaPlaceholdersForStorage(text);
    finishStorageSteps(text, convertFontSizes);
    if (vocab) {
        runVocabServerUseScript(text);
    }
    text = text.trimmed();
    // The stored form leaves for the cloud and other files: nothing of it runs in a page,
    // whatever the steps above made of the text.
    ZRCardHtmlSafety::makeInert(text);
}

void ZRHtmlProcessor::finishStorageSteps(QString& text, bool convertFontSizes)
{
    text.replace(QStringLiteral("<br>"), QStringLiteral("<br/>"));
    static const QRegularExpression desktopMarker(QStringLiteral("<!--[ ]*ZRDESKTOP[ ]*-->"));
    removeAll(text, desktopMarker);
    text.remove(DOCTYPE, Qt::CaseInsensitive);
    replaceBodyWithDiv(text);
    if (convertFontSizes) {
        convertPtToPx(text);
    }
    unquoteFontFamilies(text);
}

void ZRHtmlProcessor::prepareHtmlForEditor(QString& text, bool vocab, bool convertFontSizes)
{
    processEventsPeriodically();
    static const QRegularExpression emptyDiv(QStringLiteral("<div> ?</div>"));
    static const QRegularExpression blanksBeforeEnd(QStringLiteral(">[\r\n]*[ ]+</p>"));
    static const QRegularExpression blanksBeforeStart(QStringLiteral(">[\r\n]*[ ]+<p"));
    // Each pattern needs a piece of text that most pages lack; it runs only where the
    // piece stands.
    if (text.contains(QLatin1String("<div>"))) {
        removeAll(text, emptyDiv);
    }
    if (text.isEmpty()) {
        return;
    }
    if (text.contains(QLatin1String(" </p>"))) {
        replaceAll(text, blanksBeforeEnd, QStringLiteral("></p>"));
    }
    if (text.contains(QLatin1String(" <p"))) {
        replaceAll(text, blanksBeforeStart, QStringLiteral("><p"));
    }
    prepareParagraphStylesForEditor(text);
    text.replace(QStringLiteral("<br></p>"), QStringLiteral("<br /></p>"));
    text.replace(QStringLiteral("<br></br></p>"), QStringLiteral("<br /></p>"));
    text.remove(QStringLiteral("<body>"));
    text.remove(QStringLiteral("</body>"));
    removeContentEditable(text);
    convertMediaTagsForEditor(text);
    addRichTextHeader(text);
    replaceDivWithBody(text);
    if (convertFontSizes) {
        convertPxToPt(text);
    }
    static const QRegularExpression emptyWithSlash(QStringLiteral("<p([^>]*)> ?<br ?/> ?</p>"));
    static const QRegularExpression emptyWithoutSlash(QStringLiteral("<p([^>]*)> ?<br> ?</p>"));
    // Both patterns hold a line break.
    if (text.contains(QLatin1String("<br"))) {
        markEmptyParagraphs(text, emptyWithSlash);
        markEmptyParagraphs(text, emptyWithoutSlash);
    }
    if (vocab) {
        runVocabLocalUseScript(text);
    }
}

void ZRHtmlProcessor::processEventsPeriodically()
{
    if (++m_conversionCounter >= EVENTS_EVERY_CONVERSIONS) {
        QCoreApplication::processEvents();
        m_conversionCounter = 0;
    }
}

void ZRHtmlProcessor::mergeDuplicateStyles(QString& text)
{
    // Works on the attributes as a browser splits a start tag, so that a quote, an equals
    // sign or the word style inside another attribute's value is never taken for markup.
    const int size = text.size();
    QString merged;
    int copiedUpTo = 0;
    for (int at = text.indexOf(QLatin1Char('<')); at >= 0 && at < size;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        if (at + 1 >= size || !isAsciiLetter(text.at(at + 1))) {
            continue;
        }
        const StartTag tag = readStartTag(text, at);
        if (!tag.closed) {
            break;
        }
        QVector<const TagAttribute*> styles;
        for (const TagAttribute& attribute : tag.attributes) {
            if (attribute.name(text).compare(QLatin1String("style"), Qt::CaseInsensitive) == 0) {
                styles.append(&attribute);
            }
        }
        if (styles.size() > 1) {
            QString value = styles.first()->value(text);
            for (int i = 1; i < styles.size(); ++i) {
                if (!value.endsWith(QLatin1Char(';'))) {
                    value += QLatin1Char(';');
                }
                const QString next = styles.at(i)->value(text);
                value += next.startsWith(QLatin1Char(';')) ? next.mid(1) : next;
            }
            value.replace(QLatin1Char('"'), QLatin1String("&quot;"));
            merged += text.midRef(copiedUpTo, styles.first()->begin - copiedUpTo);
            merged += styles.first()->name(text) + QStringLiteral("=\"") + value + QLatin1Char('"');
            int position = styles.first()->end;
            for (int i = 1; i < styles.size(); ++i) {
                // The blanks before a later style go with it.
                int begin = styles.at(i)->begin;
                while (begin > position && text.at(begin - 1).isSpace()) {
                    --begin;
                }
                merged += text.midRef(position, begin - position);
                position = styles.at(i)->end;
            }
            copiedUpTo = position;
        }
        at = tag.end;
    }
    if (copiedUpTo > 0) {
        merged += text.midRef(copiedUpTo);
        text = merged;
    }
}

void ZRHtmlProcessor::removeQtProperties(QString& text)
{
    static const QRegularExpression zeroIndent(
        QStringLiteral("[ ]?-qt-(list|block)-indent:[ ]?[0]+[;]?[ ]?"));
    static const QRegularExpression paragraphType(
        QStringLiteral("[ ]?-qt-paragraph-type:[ ]?[a-zA-Z]+[;]?[ ]?"));
    static const QRegularExpression zeroPixels(
        QStringLiteral("[ ]?[a-zA-Z]+-[a-zA-Z]+:[ ]?[0]px;[ ]?"));
    static const QRegularExpression indent(
        QStringLiteral("[ ]?-qt-(list|block)-indent:[ ]?([0-9]+)[;]?[ ]?"));
    static const QRegularExpression bold(QStringLiteral("font-weight: ?600;"));
    static const QRegularExpression normal(QStringLiteral("font-weight: ?400;"));
    static const QRegularExpression otherWeight(QStringLiteral("font-weight: ?[0-9]+;"));
    static const QRegularExpression emptyStyle(QStringLiteral("style=\" ?;?\""));
    removeAll(text, zeroIndent);
    removeAll(text, paragraphType);
    removeAll(text, zeroPixels);

    int position = 0;
    QRegularExpressionMatch match;
    while ((match = indent.match(text, position)).hasMatch()) {
        position = match.capturedStart();
        const int length = match.capturedLength();
        const int level = match.captured(2).toInt();
        text.replace(position, length, QStringLiteral("margin-left:%1px;").arg(level * 40));
        position += length;
    }

    replaceAll(text, bold, QStringLiteral("font-weight:bold;"));
    replaceAll(text, normal, QStringLiteral("font-weight:normal;"));
    replaceAll(text, otherWeight, QStringLiteral("font-weight: normal;"));
    removeAll(text, emptyStyle);
}

void ZRHtmlProcessor::removeHtmlAndHead(QString& text)
{
    text.remove(QStringLiteral("<html>"));
    text.remove(QStringLiteral("</html>"));
    const int head = text.indexOf(QStringLiteral("<head>"));
    const QString headEnd = QStringLiteral("</head>");
    const int end = head < 0 ? -1 : text.indexOf(headEnd, head);
    if (head >= 0 && end >= 0) {
        text.remove(head, end + headEnd.size() - head);
    }
}

void ZRHtmlProcessor::convertMediaPlaceholdersForStorage(QString& text)
{
    if (needsServerUseScript(text)) {
        runServerUseScript(text);
    } else {
        answerServerUseWithoutPage(text);
    }
    convertPlaceholderElements(text);
}

bool ZRHtmlProcessor::needsServerUseScript(const QString& text)
{
    // The placeholders are found by a pattern on the page's uniform writing of the
    // elements; without one the page only writes the text again.
    return text.contains(QLatin1String("zrimage_")) || text.contains(QLatin1String("zraudio_")) ||
           text.contains(QLatin1String("zrvideo_"));
}

void ZRHtmlProcessor::answerServerUseWithoutPage(QString& text)
{
    // What the server-use script answers for a text without placeholders: the body
    // element, without the fragment markers of pasted text; a text without a body
    // element becomes the content of one.
    static const QRegularExpression markers(
        QStringLiteral("<!--\\s*(StartFragment|EndFragment)\\s*-->"));
    text.remove(markers);
    // The page writes tags without blanks before their end and line breaks without a
    // slash (step 7 adds one); text holds no ">" but as "&gt;".
    static const QRegularExpression tagEnd(QStringLiteral("\\s+(/?>)"));
    text.replace(tagEnd, QStringLiteral("\\1"));
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/>"));
    text.replace(lineBreak, QStringLiteral("<br>"));
    const int body = text.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    const int end = text.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (body >= 0 && end > body) {
        text = text.mid(body, end + 7 - body);
        return;
    }
    text.remove(DOCTYPE, Qt::CaseInsensitive);
    text = QStringLiteral("<body>") + text.trimmed() + QStringLiteral("</body>");
}

bool ZRHtmlProcessor::needsLocalUseScript(const QString& text)
{
    // The script reduces players to their bare form and answers the body's content; a
    // fragment without players, whole documents and body elements is that content.
    // One look at each '<' of the text, in any case.
    static const QLatin1String tags[] = {QLatin1String("<audio"),   QLatin1String("<video"),
                                         QLatin1String("<source"),  QLatin1String("<body"),
                                         QLatin1String("<html"),    QLatin1String("<head"),
                                         QLatin1String("<!doctype")};
    const QStringView whole(text);
    for (int at = text.indexOf(QLatin1Char('<')); at >= 0;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        const QStringView rest = whole.mid(at);
        for (const QLatin1String& tag : tags) {
            if (rest.startsWith(tag, Qt::CaseInsensitive)) {
                return true;
            }
        }
    }
    return false;
}

bool ZRHtmlProcessor::needsVocabServerUseScript(const QString& text)
{
    // The script marks bold words on a grey background and turns non-breaking spaces
    // into blanks; a fragment with neither is its own answer.
    if (text.contains(QLatin1String("background"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("&nbsp;")) || text.contains(QChar(0x00A0))) {
        return true;
    }
    for (const char* tag : {"<body", "<html", "<head", "<!doctype"}) {
        if (text.contains(QLatin1String(tag), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

bool ZRHtmlProcessor::needsVocabLocalUseScript(const QString& text)
{
    return text.contains(QLatin1String("vocabword"));
}

void ZRHtmlProcessor::convertPlaceholderElements(QString& text)
{
    if (!needsServerUseScript(text)) {
        return;
    }
    static const QRegularExpression media(QStringLiteral(
        "<img ?[^>]* ?src=\"((zrimage_|zraudio_|zrvideo_)(\\{?[-a-zA-Z0-9.]\\}?)+)\" ?[^>]* ?>"));
    int position = 0;
    QRegularExpressionMatch match;
    while ((match = media.match(text, position)).hasMatch()) {
        position = match.capturedStart();
        const QString original = match.captured(0);
        const QString prefix = match.captured(2);
        QString element = original;
        if (prefix == QLatin1String("zrimage_")) {
            if (!element.endsWith(QLatin1String("/>"))) {
                element.insert(element.size() - 1, QLatin1Char('/'));
            }
        } else {
            if (element.endsWith(QLatin1String("/>"))) {
                element.remove(element.size() - 2, 1);
            }
            const QStringList tags = m_tags.value(prefix);
            element.replace(QStringLiteral("<img"), tags.first());
            element.append(tags.last());
        }
        element.remove(prefix);
        text.replace(original, element);
    }
}

void ZRHtmlProcessor::replaceBodyWithDiv(QString& text)
{
    static const QRegularExpression emptyBody(QStringLiteral("<body ?> ?</body>"));
    removeAll(text, emptyBody);
    if (!text.isEmpty()) {
        text.replace(QStringLiteral("<body"), QStringLiteral("<div"));
        text.replace(QStringLiteral("</body>"), QStringLiteral("</div>"));
    }
}

void ZRHtmlProcessor::convertPtToPx(QString& text)
{
    static const QList<QPair<QRegularExpression, QString>> passes = {
        {QRegularExpression(QStringLiteral("font-size: ?([0-9]+)?(.5)*pt")),
         QStringLiteral("font-size: %1px")},
        {QRegularExpression(QStringLiteral("font-size:?([0-9]+)?(.5)*pt")),
         QStringLiteral("font-size:%1px")}};
    for (const auto& pass : passes) {
        QRegularExpressionMatch size;
        while ((size = pass.first.match(text)).hasMatch()) {
            const QString matched = size.captured(0);
            bool halfOk = false;
            double half = size.captured(2).toDouble(&halfOk);
            if (!halfOk) {
                half = 0;
            }
            const double pt = size.captured(1).toInt() + half;
            text.replace(matched, pass.second.arg(ptToPx(pt)));
        }
    }
}

void ZRHtmlProcessor::unquoteFontFamilies(QString& text)
{
    static const QRegularExpression family(QStringLiteral("font-family:[']([^']*)[']"));
    QRegularExpressionMatch match;
    while ((match = family.match(text)).hasMatch()) {
        text.replace(match.captured(0), QStringLiteral("font-family:%1").arg(match.captured(1)));
    }
}

void ZRHtmlProcessor::prepareParagraphStylesForEditor(QString& text)
{
    numberWordWeights(text);

    // Elements without a style get the zero margins written out.
    int position = 0;
    BlockTag found;
    while ((found = findBlockTag(text, position, false)).start >= 0) {
        position = found.start;
        const int elementSize = found.end - found.start;
        const int tagEnd = position + 1 + found.nameSize;
        if (!endsTagName(text, tagEnd) ||
            text.midRef(position, elementSize).contains(QLatin1String("style=\""))) {
            position += elementSize;
            continue;
        }
        QString style = QStringLiteral(" style=\"");
        completeMargins(style, true);
        if (found.name == BlockName::ListItem) {
            style += QStringLiteral("text-indent:0px;-qt-block-indent:0;");
        } else if (found.name == BlockName::List) {
            style += QStringLiteral("-qt-list-indent: 1;");
        }
        style += QStringLiteral("\" ");
        text.insert(tagEnd, style);
        position += elementSize + style.size();
    }

    // Elements with a style: a left margin becomes Qt's indentation level.
    position = 0;
    while ((found = findBlockTag(text, position, true)).start >= 0) {
        position = found.start;
        if (!endsTagName(text, position + 1 + found.nameSize)) {
            position = found.end;
            continue;
        }
        const int styleAt = found.styleStart;
        const int styleLength = found.styleEnd - found.styleStart;
        QString style = text.mid(styleAt, styleLength);
        const QString marginText = firstLeftMargin(style);
        const int margin = marginText.toInt();
        const int level = margin < 1 ? 0 : margin / 40;
        if (style.isEmpty()) {
            completeMargins(style, true);
        } else {
            if (found.name == BlockName::Paragraph) {
                replaceLeftMargins(style, QStringLiteral("-qt-block-indent:%1").arg(level));
                completeMargins(style, false);
            } else if (found.name == BlockName::ListItem) {
                replaceLeftMargins(style, QStringLiteral("-qt-block-indent:%1").arg(level));
                completeMargins(style, true);
            } else {
                replaceLeftMargins(style, QStringLiteral("-qt-list-indent:%1").arg(level));
                completeMargins(style, true);
            }
            style = style.trimmed();
        }
        text.replace(styleAt, styleLength, style);
        position += style.size();
    }
}

void ZRHtmlProcessor::completeMargins(QString& style, bool withLeftMargin)
{
    if (!style.isEmpty() && !style.endsWith(QLatin1Char(';'))) {
        style += QLatin1Char(';');
    }
    if (!style.contains(QStringLiteral("margin-right"))) {
        style += QStringLiteral("margin-right:0px;");
    }
    if (withLeftMargin && !style.contains(QStringLiteral("margin-left"))) {
        style += QStringLiteral("margin-left:0px;");
    }
    if (!style.contains(QStringLiteral("margin-top"))) {
        style += QStringLiteral("margin-top:0px;");
    }
    if (!style.contains(QStringLiteral("margin-bottom"))) {
        style += QStringLiteral("margin-bottom:0px;");
    }
}

void ZRHtmlProcessor::removeContentEditable(QString& text)
{
    text.remove(QStringLiteral("contenteditable=\"false\""));
}

void ZRHtmlProcessor::convertMediaTagsForEditor(QString& text)
{
    if (needsLocalUseScript(text)) {
        runLocalUseScript(text);
    }
    if (!holdsMediaTag(text)) {
        return;
    }
    static const QRegularExpression media(
        QStringLiteral("<(img|audio|video) ?[^>]* ?src=\"((\\{?[-a-zA-Z0-9.]\\}?)+)\" "
                       "?[^>]* ?>(</(audio|video)>)?"));
    QRegularExpressionMatch match;
    while ((match = media.match(text)).hasMatch()) {
        const QString original = match.captured(0);
        const QString tag = match.captured(1);
        const QString name = match.captured(2);
        QString element = original;
        // Only the src attribute names the media; other attributes keep their values.
        element.replace(QStringLiteral("src=\"%1\"").arg(name),
                        QStringLiteral("src=\"%1%2\"").arg(m_tags.value(tag).first(), name));
        if (tag == QLatin1String("audio")) {
            element.replace(QStringLiteral("<audio"), QStringLiteral("<img"));
            element.remove(QStringLiteral("</audio>"));
        } else if (tag == QLatin1String("video")) {
            element.replace(QStringLiteral("<video"), QStringLiteral("<img"));
            element.remove(QStringLiteral("</video>"));
        }
        if (!element.endsWith(QLatin1String("/>"))) {
            element.insert(element.size() - 1, QLatin1Char('/'));
        }
        text.replace(original, element);
    }
}

void ZRHtmlProcessor::addRichTextHeader(QString& text)
{
    text = DOCTYPE % QLatin1Char('\n') % RICH_TEXT_HEAD % text % QLatin1String("</html>");
}

void ZRHtmlProcessor::replaceDivWithBody(QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    const int div = text.indexOf(QStringLiteral("<div"));
    if (div >= 0) {
        text.replace(div, 4, QStringLiteral("<body"));
        const int end = text.lastIndexOf(QStringLiteral("</div>"));
        if (end >= 0) {
            text.replace(end, 6, QStringLiteral("</body>"));
        }
        return;
    }
    const QString headEnd = QStringLiteral("</head>");
    const int head = text.indexOf(headEnd);
    if (text.contains(QStringLiteral("<body")) || head < 0) {
        return;
    }
    text.insert(head + headEnd.size(), DEFAULT_BODY);
    const int html = text.indexOf(QStringLiteral("</html>"));
    if (html >= 0) {
        text.insert(html, QStringLiteral("</body>"));
    } else {
        text.append(QStringLiteral("</body></html>"));
    }
}

void ZRHtmlProcessor::convertPxToPt(QString& text)
{
    // "font-size: 16px" and "font-size:16px" become "font-size: 12pt", "font-size16px"
    // becomes "font-size:12pt". One scan: a converted size ends in "pt" and starts with
    // the property name, so it never makes a new match.
    static const QLatin1String name("font-size");
    int at = text.indexOf(name);
    if (at < 0) {
        return;
    }
    QString converted;
    int copied = 0;
    for (; at >= 0; at = text.indexOf(name, at)) {
        int end = at + name.size();
        // With the colon one blank may follow it; without it the digits follow the name.
        const bool colon = end < text.size() && text.at(end) == QLatin1Char(':');
        if (colon) {
            ++end;
            if (end < text.size() && text.at(end) == QLatin1Char(' ')) {
                ++end;
            }
        }
        const int digits = end;
        while (end < text.size() && text.at(end).unicode() >= '0' &&
               text.at(end).unicode() <= '9') {
            ++end;
        }
        if (end == digits || !text.midRef(end).startsWith(QLatin1String("px"))) {
            ++at;
            continue;
        }
        const int px = text.midRef(digits, end - digits).toInt();
        converted += text.midRef(copied, at - copied);
        converted += (colon ? QStringLiteral("font-size: %1pt") : QStringLiteral("font-size:%1pt"))
                         .arg(decimalText(pxToPt(px)));
        copied = end + 2;
        at = copied;
    }
    if (copied > 0) {
        converted += text.midRef(copied);
        text = converted;
    }
}

void ZRHtmlProcessor::markEmptyParagraphs(QString& text, const QRegularExpression& pattern)
{
    int position = 0;
    QRegularExpressionMatch match;
    while ((match = pattern.match(text, position)).hasMatch()) {
        position = match.capturedStart();
        const int wholeLength = match.capturedLength();
        const QString original = match.captured(1);
        QString attributes = original;
        const int styleAt = attributes.indexOf(QStringLiteral("style=\""));
        if (attributes.isEmpty()) {
            attributes = EMPTY_PARAGRAPH_STYLE;
        } else if (styleAt < 0) {
            // Attributes without a style get the whole empty-paragraph style.
            attributes += EMPTY_PARAGRAPH_STYLE;
        } else {
            const int contentAt = styleAt + 7;
            for (const QString& property :
                 {QStringLiteral("-qt-paragraph-type:empty;"),
                  QStringLiteral("-qt-block-indent:0;"), QStringLiteral("text-indent:0px;")}) {
                if (!original.contains(property)) {
                    attributes.insert(contentAt, property);
                }
            }
        }
        text.replace(position + 2, original.size(), attributes);
        position += wholeLength;
    }
}

void ZRHtmlProcessor::replaceInputId(QString& text, const QString& oldId, const QString& newId)
{
    static const QRegularExpression gap(QStringLiteral("(<img src=\"input_)([a-f0-9-]+)(.*?\")"));
    bool found = false;
    QRegularExpressionMatchIterator it = gap.globalMatch(text);
    while (it.hasNext()) {
        if (it.next().captured(2) == oldId) {
            found = true;
        }
    }
    if (found && !oldId.isEmpty()) {
        text.replace(oldId, newId);
    }
}

void ZRHtmlProcessor::removeVideoPlaceholders(QString& text)
{
    static const QRegularExpression video(
        QStringLiteral("<img ?[^>]* ?src=\"(zrvideo_(\\{?[-a-zA-Z0-9.]\\}?)+)\" ?[^>]* ?>"));
    text.remove(video);
}

// ---- Formulas -------------------------------------------------------------------------

void ZRHtmlProcessor::convertFormulasForServerUse(QString& text)
{
    // Without a formula image the find script can find nothing; the page is spared.
    if (!text.contains(QStringLiteral("zrformula_"))) {
        return;
    }
    QStringList names;
    if (!runFindScript(Script::FindFormulasServer, text, names) || names.isEmpty()) {
        return;
    }
    QStringList formulas;
    for (const QString& name : qAsConst(names)) {
        ZRMedia media;
        // False when the media is gone (or unreadable): the formula is then passed empty
        // and its image stays.
        static_cast<void>(
            getDatabase()->loadMediaByMediaName(media, name + QStringLiteral(".svg"), false));
        formulas.append(media.latexFormula().isEmpty()
                            ? QString()
                            : QStringLiteral("\\(") + media.latexFormula() + QStringLiteral("\\)"));
    }
    m_convertCall = QStringLiteral("convert(") + jsonArray(names) + QStringLiteral(", ") +
                    jsonArray(formulas) + QStringLiteral(");");
    runConvertFormulasServerUseScript(text);
}

void ZRHtmlProcessor::convertFormulasForLocalUse(QString& text, ZRFileCard* card)
{
    if (!card || !text.contains(QStringLiteral("\\("))) {
        return;
    }
    QStringList found;
    if (!runFindScript(Script::FindFormulasLocal, text, found) || found.isEmpty()) {
        return;
    }
    // Every formula is rendered before anything is stored: one that cannot be
    // rendered leaves the text as it was, with no media left behind.
    QList<QByteArray> pictures;
    for (const QString& formula : qAsConst(found)) {
        bool ok = false;
        const QByteArray svg = renderFormula(formula, ok);
        if (!ok) {
            ZRLogger::instance()->error(
                QStringLiteral("ZRHtmlProcessor::convertFormulasForLocalUse: a formula of card %1 "
                               "could not be rendered; its text stays as it was.")
                    .arg(card->id()));
            return;
        }
        pictures.append(svg);
    }
    QStringList formulas;
    QStringList names;
    QStringList widths;
    QStringList heights;
    for (int i = 0; i < found.size(); ++i) {
        ZRMedia media;
        media.setTypeValue(1);
        media.setData(pictures.at(i));
        media.setLatexFormula(found.at(i));
        media.makeFormulaMediaName();
        media.setFilecardKey(card->id());
        media.setLesson_ref(card->lesson_ref());
        media.setLessonKey(card->lessonKey());
        media.setCard_ref(card->cloudID());
        media.setIsWebFormula(true);
        if (!getDatabase()->storeMedia(&media)) {
            // An image of a media that was never stored would show nothing: the
            // formula stays text.
            ZRLogger::instance()->error(
                QStringLiteral("ZRHtmlProcessor::convertFormulasForLocalUse: the formula media of "
                               "card %1 could not be stored; the formula stays text.")
                    .arg(card->id()));
            continue;
        }
        QImage image = QImage::fromData(pictures.at(i));
        if (!image.isNull()) {
            image = image.scaledToHeight(FORMULA_HEIGHT, Qt::SmoothTransformation);
        }
        formulas.append(QStringLiteral("\\(") + found.at(i) + QStringLiteral("\\)"));
        names.append(media.mediaName());
        widths.append(QString::number((image.isNull() ? 0 : image.width()) + FORMULA_FRAME));
        heights.append(QString::number((image.isNull() ? 0 : image.height()) + FORMULA_FRAME));
    }
    if (formulas.isEmpty()) {
        return;
    }
    m_convertCall = QStringLiteral("convert(") + jsonArray(formulas) + QStringLiteral(", ") +
                    jsonArray(names) + QStringLiteral(", [") + widths.join(QStringLiteral(", ")) +
                    QStringLiteral("], [") + heights.join(QStringLiteral(", ")) +
                    QStringLiteral("]);");
    runConvertFormulasLocalUseScript(text);
}

QByteArray ZRHtmlProcessor::renderFormula(const QString& formula, bool& ok)
{
    ZRLatexSvgRenderer* renderer = m_pFormulaRenderer.get();
    QEventLoop loop;
    QByteArray svg;
    bool answered = false;
    quint64 serial = 0;
    const QMetaObject::Connection connection =
        connect(renderer, &ZRLatexSvgRenderer::signalFormulaRendered, &loop,
                [&](quint64 rendered, const QByteArray& bytes) {
                    if (rendered == serial) {
                        svg = bytes;
                        answered = true;
                        loop.quit();
                    }
                });
    serial = renderer->requestFormula(formula);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(m_timeLimit);
    if (!answered) {
        loop.exec();
    }
    disconnect(connection);
    ok = answered && !svg.isEmpty();
    return svg;
}

QString ZRHtmlProcessor::jsonArray(const QStringList& values)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

// ---- Run operations ---------------------------------------------------------------------

void ZRHtmlProcessor::runLocalUseScript(QString& text)
{
    runTextScript(Script::LocalUse, text);
}

void ZRHtmlProcessor::runServerUseScript(QString& text)
{
    runTextScript(Script::ServerUse, text);
}

void ZRHtmlProcessor::runGenericScript(QString& text)
{
    runTextScript(Script::Generic, text);
}

void ZRHtmlProcessor::runVocabServerUseScript(QString& text)
{
    if (!needsVocabServerUseScript(text) || runTextScript(Script::VocabServerUse, text)) {
        text.replace(QStringLiteral("&amp;nbsp;"), QStringLiteral(" "));
    }
}

void ZRHtmlProcessor::runVocabLocalUseScript(QString& text)
{
    if (needsVocabLocalUseScript(text)) {
        runTextScript(Script::VocabLocalUse, text);
    }
}

void ZRHtmlProcessor::runConvertFormulasLocalUseScript(QString& text)
{
    runTextScript(Script::ConvertFormulasLocal, text);
}

void ZRHtmlProcessor::runConvertFormulasServerUseScript(QString& text)
{
    runTextScript(Script::ConvertFormulasServer, text);
}

bool ZRHtmlProcessor::runTextScript(Script script, QString& text)
{
    QVariant result;
    if (!runPageStep(script, text, result)) {
        return false;
    }
    return textAnswer(script, result, text, text);
}

bool ZRHtmlProcessor::textAnswer(Script script, const QVariant& answer, const QString& text,
                                 QString& result)
{
    QString failure;
    if (answer.type() != QVariant::String) {
        failure = QStringLiteral("answered no text");
    } else if (answer.toString().trimmed().isEmpty() && holdsContent(text)) {
        failure = QStringLiteral("answered an empty text for a text with content");
    }
    if (!failure.isEmpty()) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRHtmlProcessor: the %1 script %2; the text stays as it was.")
                .arg(scriptName(script), failure));
        return false;
    }
    result = answer.toString();
    return true;
}

bool ZRHtmlProcessor::runFindScript(Script script, const QString& text, QStringList& found)
{
    found.clear();
    QVariant result;
    if (!runPageStep(script, text, result)) {
        return false;
    }
    const QVariantList list = result.toList();
    bool allTexts = result.type() == QVariant::List || result.type() == QVariant::StringList;
    for (const QVariant& value : list) {
        allTexts = allTexts && value.type() == QVariant::String;
    }
    if (!allTexts) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRHtmlProcessor: the %1 script answered no list of texts; the text "
                           "stays as it was.")
                .arg(scriptName(script)));
        return false;
    }
    found = result.toStringList();
    return true;
}

bool ZRHtmlProcessor::runPageStep(Script script, const QString& html, QVariant& result)
{
    // A step started while another holds the page waits for its turn. The page
    // goes to the waiter that came last: its wait is the innermost event loop.
    while (m_pCurrentStep) {
        QEventLoop wait;
        m_pageWaiters.append(&wait);
        wait.exec();
        m_pageWaiters.removeOne(&wait);
    }
    PageStep step;
    step.script = script;
    step.serial = ++m_nextStepSerial;
    QEventLoop loop;
    step.loop = &loop;
    step.timer.setSingleShot(true);
    connect(&step.timer, &QTimer::timeout, this, [this, &step] {
        finishStep(&step, false, QVariant(),
                   QStringLiteral("passed the time limit of %1 ms").arg(m_timeLimit));
    });
    m_pCurrentStep = &step;
    ++m_pageSteps;
    step.timer.start(m_timeLimit);
    m_pHiddenView->page()->setHtml(html, QUrl());
    if (!step.done) {
        loop.exec();
    }
    result = step.result;
    return step.ok;
}

void ZRHtmlProcessor::finishStep(PageStep* step, bool ok, const QVariant& result,
                                 const QString& failure)
{
    if (step->done) {
        return;
    }
    step->done = true;
    step->ok = ok;
    step->result = result;
    step->timer.stop();
    if (!ok) {
        ZRLogger::instance()->error(
            QStringLiteral("ZRHtmlProcessor: the %1 script did not run: %2; the text stays as it "
                           "was.")
                .arg(scriptName(step->script), failure));
        m_pHiddenView->page()->triggerAction(QWebEnginePage::Stop);
    }
    if (m_pCurrentStep == step) {
        m_pCurrentStep = nullptr;
    }
    if (step->loop) {
        step->loop->quit();
    }
    grantPageToNextWaiter();
}

void ZRHtmlProcessor::grantPageToNextWaiter()
{
    if (!m_pCurrentStep && !m_pageWaiters.isEmpty()) {
        m_pageWaiters.last()->quit();
    }
}

// ---- Start slots ------------------------------------------------------------------------

void ZRHtmlProcessor::startScript_ServerUse()
{
    startScript(Script::ServerUse);
}

void ZRHtmlProcessor::startScript_LocalUse()
{
    startScript(Script::LocalUse);
}

void ZRHtmlProcessor::startScriptGeneric()
{
    startScript(Script::Generic);
}

void ZRHtmlProcessor::startScriptVocabServerUse()
{
    startScript(Script::VocabServerUse);
}

void ZRHtmlProcessor::startScriptVocabLocalUse()
{
    startScript(Script::VocabLocalUse);
}

void ZRHtmlProcessor::startScriptFindFormulasLocalUse()
{
    startScript(Script::FindFormulasLocal);
}

void ZRHtmlProcessor::startScriptConvertFormulasLocalUse()
{
    startScript(Script::ConvertFormulasLocal);
}

void ZRHtmlProcessor::startScriptFindFormulasServerUse()
{
    startScript(Script::FindFormulasServer);
}

void ZRHtmlProcessor::startScriptConvertFormulasServerUse()
{
    startScript(Script::ConvertFormulasServer);
}

QString ZRHtmlProcessor::scriptText(Script script) const
{
    switch (script) {
    case Script::LocalUse:
        return m_localUseScript;
    case Script::ServerUse:
        return m_serverUseScript;
    case Script::Generic:
        return m_genericScript;
    case Script::VocabServerUse:
        return m_vocabServerUseScript;
    case Script::VocabLocalUse:
        return m_vocabLocalUseScript;
    case Script::FindFormulasLocal:
        return m_findFormulasLocalUseScript;
    case Script::ConvertFormulasLocal:
        return m_convertFormulasLocalUseScript + QLatin1Char('\n') + m_convertCall;
    case Script::FindFormulasServer:
        return m_findFormulasServerUseScript;
    case Script::ConvertFormulasServer:
        return m_convertFormulasServerUseScript + QLatin1Char('\n') + m_convertCall;
    }
    return QString();
}

QString ZRHtmlProcessor::scriptName(Script script)
{
    switch (script) {
    case Script::LocalUse:
        return QStringLiteral("local-use");
    case Script::ServerUse:
        return QStringLiteral("server-use");
    case Script::Generic:
        return QStringLiteral("generic");
    case Script::VocabServerUse:
        return QStringLiteral("vocabulary server-use");
    case Script::VocabLocalUse:
        return QStringLiteral("vocabulary local-use");
    case Script::FindFormulasLocal:
        return QStringLiteral("find-formulas local-use");
    case Script::ConvertFormulasLocal:
        return QStringLiteral("convert-formulas local-use");
    case Script::FindFormulasServer:
        return QStringLiteral("find-formulas server-use");
    case Script::ConvertFormulasServer:
        return QStringLiteral("convert-formulas server-use");
    }
    return QString();
}

void ZRHtmlProcessor::startScript(Script script)
{
    const quint64 serial = m_pCurrentStep ? m_pCurrentStep->serial : 0;
    m_pHiddenView->page()->runJavaScript(scriptText(script), QWebEngineScript::ApplicationWorld,
                                         [this, script, serial](const QVariant& value) {
                                             switch (script) {
                                             case Script::LocalUse:
                                                 m_localUseResult = value.toString();
                                                 emit notifyRanJavaScript_LocalUse();
                                                 break;
                                             case Script::ServerUse:
                                                 m_serverUseResult = value.toString();
                                                 emit notifyRanJavaScript_ServerUse();
                                                 break;
                                             case Script::FindFormulasLocal:
                                                 m_localFoundFormulas = value.toStringList();
                                                 emit notifyRanJavaScript_FindFormulasLocal();
                                                 break;
                                             case Script::FindFormulasServer:
                                                 m_serverFoundFormulas = value.toStringList();
                                                 emit notifyRanJavaScript_FindFormulasServer();
                                                 break;
                                             default:
                                                 m_genericResult = value.toString();
                                                 emit notifyRanJavaScript_Generic();
                                                 break;
                                             }
                                             if (serial != 0 && m_pCurrentStep &&
                                                 m_pCurrentStep->serial == serial) {
                                                 finishStep(m_pCurrentStep, true, value, QString());
                                             }
                                         });
}

ZRExchangeHtmlPage* ZRHtmlProcessor::exchangePage()
{
    if (!m_pExchangePage) {
        m_pExchangePage = std::make_unique<ZRExchangeHtmlPage>();
    }
    return m_pExchangePage.get();
}

bool ZRHtmlProcessor::runCardTextScript(qint64 scriptTextId, const QJsonValue& input,
                                        QJsonValue& output)
{
    return exchangePage()->run(scriptTextId, input, output);
}
