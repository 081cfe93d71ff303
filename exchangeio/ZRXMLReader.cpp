#include "ZRXMLReader.h"

#include "ZRAnswerInputItem.h"
#include "ZRCardHtmlConverter.h"
#include "ZRCardHtmlReferences.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZREnumMapping.h"
#include "ZRExchangePath.h"
#include "ZRFileCard.h"
#include "ZRImportedMediaFiles.h"
#include "ZRMediaTransfer.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRXMLTypes.h"
#include "ZRXML_AnswerInputItem.h"
#include "ZRXML_Category.h"
#include "ZRXML_FileCard.h"
#include "ZRXML_Lesson.h"
#include "ZRXML_MCAnswer.h"
#include "ZRXML_Media.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSqlDatabase>

#include <algorithm>
#include <stdexcept>

namespace {

// The scripts of the hidden page (system texts).
constexpr qint64 FindMediaScript = 19900;
constexpr qint64 EditMediaScript = 19901;

enum class TextField
{
    Question,
    Answer,
    Crib,
    OptionAnswer,
    OptionExplanation
};

bool isCard(const QObject* object)
{
    return qobject_cast<const ZRFileCard*>(object) != nullptr;
}

// The attributes each kind of object takes: the ones the format gives it.
bool isAllowedAttribute(const QObject* object, const QString& name)
{
    static const QStringList category{QStringLiteral("title"), QStringLiteral("userCategoryID")};
    static const QStringList lesson{
        QStringLiteral("title"), QStringLiteral("orderID"), QStringLiteral("mediaType"),
        QStringLiteral("originalMediaName"), QStringLiteral("userLessonID")};
    static const QStringList card{
        QStringLiteral("orderID"), QStringLiteral("userCardID"), QStringLiteral("displayType"),
        QStringLiteral("pretendPossibleAnswers"), QStringLiteral("casesensitive")};
    static const QStringList option{QStringLiteral("correct")};
    static const QStringList item{QStringLiteral("answer"), QStringLiteral("clozetext"),
                                  QStringLiteral("uuid"), QStringLiteral("orderID")};
    if (qobject_cast<const ZRXML_Category*>(object) != nullptr) {
        return category.contains(name);
    }
    if (qobject_cast<const ZRXML_Lesson*>(object) != nullptr) {
        return lesson.contains(name);
    }
    if (qobject_cast<const ZRXML_FileCard*>(object) != nullptr) {
        return card.contains(name);
    }
    if (qobject_cast<const ZRXML_MCAnswer*>(object) != nullptr) {
        return option.contains(name);
    }
    if (qobject_cast<const ZRXML_AnswerInputItem*>(object) != nullptr) {
        return item.contains(name);
    }
    return false;
}

// The elements that hold card HTML: a card's question, answer and crib, an option's answer
// and explanation.
bool isCardText(const QObject* object, const QString& name)
{
    if (isCard(object)) {
        return name == QLatin1String("question") || name == QLatin1String("answer") ||
               name == QLatin1String("crib");
    }
    return qobject_cast<const ZRMultipleChoiceOption*>(object) != nullptr &&
           (name == QLatin1String("answer") || name == QLatin1String("explanation"));
}

bool isTextOrSection(const QDomNode& node)
{
    return node.isText() || node.isCDATASection();
}

bool isPlaceholder(const QString& src)
{
    for (const char* prefix : {"input_", "zrimage_", "zraudio_", "zrvideo_"}) {
        if (src.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}

// The media type an embed's or object's type names, or INVALID.
int mediaTypeOf(const QString& type)
{
    if (type.contains(QLatin1String("audio"), Qt::CaseInsensitive)) {
        return AUDIO;
    }
    if (type.contains(QLatin1String("video"), Qt::CaseInsensitive)) {
        return VIDEO;
    }
    if (type.contains(QLatin1String("image"), Qt::CaseInsensitive)) {
        return IMAGE;
    }
    return INVALID;
}

QString placeholderFor(const ZRMedia& media)
{
    switch (media.typeValue()) {
    case VIDEO:
        return QStringLiteral("zrvideo_") + media.mediaName();
    case AUDIO:
        return QStringLiteral("zraudio_") + media.mediaName();
    default:
        return QStringLiteral("zrimage_") + media.mediaName();
    }
}

QJsonObject edit(int index, const char* action, const QString& value = QString())
{
    return QJsonObject{{QStringLiteral("index"), index},
                       {QStringLiteral("action"), QLatin1String(action)},
                       {QStringLiteral("value"), value}};
}

} // namespace

// A card or option text waiting for its media import.
struct ZRXMLReader::PendingText
{
    ZRBusinessLogicObject* object;
    TextField field;
    QString text;
    // The card that owns media found in the text: the text's card, or the current card
    // when the text was read.
    ZRFileCard* owner;
    int top;
};

struct ZRXMLReader::TopLevel
{
    ZRBusinessLogicObject* object;
    QList<ZRXML_Media*> media;
};

ZRXMLReader::ZRXMLReader(QFile* file)
    : QObject(nullptr)
    , m_pFile(file)
    , m_documentFolder(QFileInfo(file->fileName()).absolutePath() + QLatin1Char('/'))
{
    ZRXMLTypes::registerTypeNames();
}

ZRXMLReader::~ZRXMLReader() = default;

void ZRXMLReader::removeCopiedFiles()
{
    ZRImportedMediaFiles::discard(m_copiedFiles);
    m_copiedFiles.clear();
}

bool ZRXMLReader::commitCopiedFiles()
{
    const bool all = ZRImportedMediaFiles::commit(m_copiedFiles);
    m_copiedFiles.clear();
    return all;
}

QList<ZRBusinessLogicObject*> ZRXMLReader::readAll()
{
    m_topLevel.clear();
    m_pending.clear();
    m_copiedFiles.clear();
    m_cardEnds.clear();
    m_failure.clear();
    m_failedMedium.clear();
    m_pCurrentCard = nullptr;

    if (!m_pFile->isOpen() && !m_pFile->open(QIODevice::ReadOnly)) {
        m_failure = QStringLiteral("the file does not open: %1").arg(m_pFile->errorString());
        return {};
    }
    // QDomDocument resolves no external entity and reads no external DTD: a document type
    // declaration only names the DTD that the import validated against.
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(m_pFile, &error, &line, &column)) {
        m_failure = QStringLiteral("the document is malformed (line %1, column %2: %3)")
                        .arg(line)
                        .arg(column)
                        .arg(error);
        qDebug() << "ZRXMLReader:" << m_failure;
    }

    for (QDomNode node = document.documentElement().firstChild(); !node.isNull();
         node = node.nextSibling()) {
        if (!node.isElement()) {
            continue;
        }
        const QDomElement element = node.toElement();
        ZRBusinessLogicObject* object = createObjectForTag(element.tagName());
        if (object == nullptr) {
            qDebug() << "tag <" << element.tagName() << "> failed to convert in object";
            continue;
        }
        m_topLevel.append(TopLevel{object, {}});
        readElement(element, object, m_topLevel.size() - 1);
        noteObjectRead(object);
        if (!m_failedMedium.isEmpty()) {
            // Nothing of the document is stored: the rest would only be copied to go again.
            break;
        }
    }
    processPendingTexts();

    QList<ZRBusinessLogicObject*> result;
    for (const TopLevel& top : qAsConst(m_topLevel)) {
        for (ZRXML_Media* media : top.media) {
            result.append(media);
        }
        result.append(top.object);
    }
    m_topLevel.clear();
    m_pCurrentCard = nullptr;
    return result;
}

ZRBusinessLogicObject* ZRXMLReader::createObjectForTag(const QString& tag)
{
    auto card = [](int type) {
        auto* created = new ZRXML_FileCard();
        created->setTypeValue(type);
        return created;
    };
    if (tag == QLatin1String("Textfilecard")) {
        return card(FILECARD_TEXT);
    }
    if (tag == QLatin1String("Multiplechoicefilecard")) {
        return card(FILECARD_MULTIPLECHOICE);
    }
    if (tag == QLatin1String("Clozefilecard")) {
        return card(FILECARD_CLOZE);
    }
    if (tag == QLatin1String("Lesson")) {
        return new ZRXML_Lesson();
    }
    if (tag == QLatin1String("Category")) {
        return new ZRXML_Category();
    }
    if (tag == QLatin1String("MCAnswer")) {
        return new ZRXML_MCAnswer();
    }
    if (tag == QLatin1String("InputAnswer")) {
        return new ZRXML_AnswerInputItem();
    }
    return nullptr;
}

void ZRXMLReader::writeAttributes(const QDomElement& element, ZRBusinessLogicObject* object)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        const QString name = attribute.name();
        if (name == QLatin1String("xmlUniqueMediaName") &&
            qobject_cast<ZRXML_Lesson*>(object) != nullptr) {
            // A media lesson gets a media name of ours; the document's is never used.
            continue;
        }
        const bool stored = isAllowedAttribute(object, name) &&
                            object->setProperty(name.toUtf8().constData(), attribute.value());
        if (!stored) {
            qDebug() << "Can't store attribue <" << name << "> from tag <" << element.tagName()
                     << "> with attribute value :" << attribute.value();
        }
    }
}

void ZRXMLReader::readElement(const QDomElement& element, ZRBusinessLogicObject* object, int top)
{
    const QString name = element.tagName().toLower();
    writeAttributes(element, object);
    if (name == QLatin1String("lesson") && qobject_cast<ZRXML_Lesson*>(object) != nullptr) {
        importMediaLesson(element, object, top);
    }

    QDomNode node = element.firstChild();
    while (!node.isNull()) {
        if (isTextOrSection(node)) {
            // Adjacent sections and texts are one text: a writer splits a text that holds
            // "]]>", and a stylesheet may write a section back as escaped text. Blanks
            // around a section only lay out the document.
            QString text;
            QString blanks;
            bool section = false;
            while (!node.isNull() && isTextOrSection(node)) {
                const QString part =
                    node.isCDATASection() ? node.toCDATASection().data() : node.toText().data();
                if (node.isCDATASection()) {
                    section = true;
                    text += part;
                } else if (part.trimmed().isEmpty()) {
                    blanks += part;
                } else {
                    text += blanks + part;
                    blanks.clear();
                }
                node = node.nextSibling();
            }
            if (section || isCardText(object, name)) {
                // Card texts take one way however they are written: their media are
                // imported and their references checked.
                if (section || !text.trimmed().isEmpty()) {
                    setCData(name, text, object, top);
                }
            } else {
                setPlainText(name, blanks.isEmpty() ? text : text + blanks, object);
            }
            continue;
        }
        if (node.isElement()) {
            const QDomElement child = node.toElement();
            if (!readChildObject(child, object, top)) {
                if (auto* card = qobject_cast<ZRFileCard*>(object)) {
                    m_pCurrentCard = card;
                }
                readElement(child, object, top);
            }
        } else {
            qDebug() << "Can't store node <" << node.nodeName() << ">";
        }
        node = node.nextSibling();
    }
}

bool ZRXMLReader::readChildObject(const QDomElement& element, ZRBusinessLogicObject* parent,
                                  int top)
{
    QString property = element.tagName().toLower();
    if (property == QLatin1String("multiplechoicefilecard") ||
        property == QLatin1String("textfilecard") || property == QLatin1String("clozefilecard")) {
        property = QStringLiteral("cards");
    } else if (property == QLatin1String("inputanswer")) {
        property = QStringLiteral("inputitems");
    }
    // Whether the parent takes such a child is asked before anything is read, so an
    // element that turns out to be plain is read once, as a plain element.
    const QMetaObject* meta = parent->metaObject();
    const int index = meta->indexOfProperty(property.toUtf8().constData());
    if (index < 0 || meta->property(index).userType() != QMetaType::QVariantList) {
        return false;
    }
    ZRBusinessLogicObject* child = createObjectForTag(element.tagName());
    if (child == nullptr) {
        return false;
    }
    if (!meta->property(index).write(parent, QVariantList{QVariant::fromValue<QObject*>(child)})) {
        delete child;
        return false;
    }
    readElement(element, child, top);
    noteObjectRead(child);
    return true;
}

void ZRXMLReader::noteObjectRead(const ZRBusinessLogicObject* object)
{
    if (qobject_cast<const ZRFileCard*>(object) != nullptr) {
        m_cardEnds.append(m_pending.size());
    }
}

void ZRXMLReader::reportProgress(int textsDone, int& told)
{
    const int done = int(std::upper_bound(m_cardEnds.cbegin(), m_cardEnds.cend(), textsDone) -
                         m_cardEnds.cbegin());
    if (done != told) {
        told = done;
        emit signalProgress(done, m_cardEnds.size());
    }
}

void ZRXMLReader::setCData(const QString& name, const QString& text, ZRBusinessLogicObject* object,
                           int top)
{
    auto pending = [&](TextField field, ZRFileCard* owner) {
        if (text.isEmpty()) {
            return;
        }
        m_pending.append(PendingText{object, field, text, owner, top});
    };
    if (auto* card = qobject_cast<ZRFileCard*>(object)) {
        if (name == QLatin1String("question")) {
            card->setQuestionHtml(QString());
            pending(TextField::Question, card);
            return;
        }
        if (name == QLatin1String("answer")) {
            card->setAnswerHtml(QString());
            pending(TextField::Answer, card);
            return;
        }
        if (name == QLatin1String("crib")) {
            card->setCribHtml(QString());
            pending(TextField::Crib, card);
            return;
        }
        if (name == QLatin1String("casesensitive")) {
            card->setCasesensitive(true);
            return;
        }
    } else if (auto* item = qobject_cast<ZRAnswerInputItem*>(object)) {
        if (name == QLatin1String("inputanswer")) {
            // An expected answer is plain text, never card HTML.
            item->setAnswer(text);
            return;
        }
    } else if (auto* option = qobject_cast<ZRMultipleChoiceOption*>(object)) {
        if (name == QLatin1String("answer")) {
            option->setAnswerHtml(QString());
            pending(TextField::OptionAnswer, m_pCurrentCard);
            return;
        }
        if (name == QLatin1String("explanation")) {
            option->setExplanationHtml(QString());
            pending(TextField::OptionExplanation, m_pCurrentCard);
            return;
        }
    }
    qDebug() << "Can't store CDATASection <" << text.left(80) << ">" << name
             << object->dynamicPropertyNames() << object->metaObject()->className();
}

void ZRXMLReader::setPlainText(const QString& name, const QString& text,
                               ZRBusinessLogicObject* object)
{
    static const QStringList cardTexts{QStringLiteral("question"), QStringLiteral("answer"),
                                       QStringLiteral("crib"), QStringLiteral("casesensitive")};
    static const QStringList optionTexts{QStringLiteral("answer"), QStringLiteral("explanation")};
    const bool allowed =
        (isCard(object) && cardTexts.contains(name)) ||
        (qobject_cast<ZRMultipleChoiceOption*>(object) != nullptr && optionTexts.contains(name));
    if (!allowed || !object->setProperty(name.toUtf8().constData(), text)) {
        qDebug() << "Can't store Text <" << text.left(80) << ">";
    }
}

void ZRXMLReader::importMediaLesson(const QDomElement& element, ZRBusinessLogicObject* object,
                                    int top)
{
    if (element.attribute(QStringLiteral("mediaType")) != QLatin1String("true")) {
        return;
    }
    auto* lesson = static_cast<ZRXML_Lesson*>(object);
    const QString written = element.attribute(QStringLiteral("originalMediaName"));
    // The media's name is ours, never the document's xmlUniqueMediaName.
    auto* media = new ZRXML_Media();
    media->setTypeValue(AUDIO);
    media->setOriginalName(ZRExchangePath::fileNamePart(written));
    lesson->setMediaName(media->mediaName());
    lesson->setOriginalMediaName(media->originalName());
    const QString source = ZRExchangePath::resolveInside(m_documentFolder, written);
    // A media lesson is its medium: without it the import is not whole.
    if (source.isEmpty()) {
        qDebug() << "can not load file" << written << "(no such file in the document's folder)";
        failMediaLesson(*lesson, written);
        delete media;
        return;
    }
    if (!copyIntoMediaFolder(source, media->mediaName())) {
        failMediaLesson(*lesson, written);
        delete media;
        return;
    }
    m_topLevel[top].media.append(media);
}

void ZRXMLReader::failMediaLesson(const ZRLesson& lesson, const QString& written)
{
    if (m_failure.isEmpty()) {
        m_failure = QStringLiteral("the medium %1 of the media lesson \"%2\" cannot be imported")
                        .arg(written, lesson.title());
        m_failedMedium = ZRExchangePath::fileNamePart(written);
    }
}

bool ZRXMLReader::copyIntoMediaFolder(const QString& source, const QString& mediaName)
{
    ZRMediaTransfer service(ZRMediaTransfer::ImportMode);
    try {
        // Under a name no row holds until the import has committed (ZRImportedMediaFiles).
        const QSqlDatabase database =
            getDatabase() ? QSqlDatabase::database(getDatabase()->connectionName(), false)
                          : QSqlDatabase();
        service.openSourceAndTarget(source, ZRImportedMediaFiles::stagedName(database, mediaName),
                                    false);
    } catch (const std::runtime_error& error) {
        qDebug() << "can not load file" << error.what();
        return false;
    }
    service.startCopyInBackground();
    // The service cancels a copy that outlives the wait and is never destroyed under it.
    if (!service.waitForCopyToEnd(m_copyTimeLimit)) {
        qDebug() << "can not load file" << source << service.lastError();
        return false;
    }
    m_copiedFiles.append(service.targetPath());
    return true;
}

ZRXML_Media* ZRXMLReader::importMediaFile(const QString& path, int mediaType, ZRFileCard* owner)
{
    if (owner == nullptr) {
        qDebug() << "ERROR: CURRENT FILECARD IS NULL";
        return nullptr;
    }
    if (mediaType == IMAGE) {
        const int format =
            ZRMedia::imageFormatFromExtension(QString::fromLatin1(QImageReader::imageFormat(path)));
        if (format == ZRMedia::UNKNOWN_FORMAT) {
            qDebug() << "not supported image format or no file found on path <" << path << ">";
            return nullptr;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << "cant't open image file.";
            return nullptr;
        }
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty()) {
            qDebug() << "Can't read image";
            return nullptr;
        }
        auto* media = new ZRXML_Media();
        media->appendImageFormatExtension(format);
        media->setTypeValue(IMAGE);
        media->setData(bytes);
        media->setOriginalName(QFileInfo(path).fileName());
        media->setOwner(owner);
        return media;
    }
    if (mediaType == AUDIO || mediaType == VIDEO) {
        auto media = std::make_unique<ZRXML_Media>();
        media->setTypeValue(mediaType);
        media->setOriginalName(QFileInfo(path).fileName());
        media->setOwner(owner);
        if (!copyIntoMediaFolder(path, media->mediaName())) {
            return nullptr;
        }
        return media.release();
    }
    return nullptr;
}

void ZRXMLReader::processPendingTexts()
{
    int told = -1;
    auto tell = [this, &told](int textsDone) { reportProgress(textsDone, told); };
    tell(0);
    if (failed()) {
        // Nothing of the document is stored: its texts are not worth the page's time.
        m_pending.clear();
        return;
    }
    // A text that names no file has nothing for the page to find: it is set as read. The
    // others go through the page in batches; progress is told after every batchSize()
    // texts, up to the first text that still waits for the page.
    QVector<int> waiting;
    for (int i = 0; i < m_pending.size(); ++i) {
        const PendingText& pending = m_pending.at(i);
        if (ZRCardHtmlReferences::mayNameFile(pending.text)) {
            waiting.append(i);
            if (waiting.size() == m_batchSize) {
                processBatch(waiting);
                waiting.clear();
            }
        } else {
            setText(pending, pending.text);
        }
        if ((i + 1) % m_batchSize == 0) {
            tell(waiting.isEmpty() ? i + 1 : waiting.first());
        }
    }
    if (!waiting.isEmpty()) {
        processBatch(waiting);
    }
    tell(m_pending.size());
    m_pending.clear();
}

void ZRXMLReader::processBatch(const QVector<int>& batch)
{
    const int count = batch.size();
    QJsonArray texts;
    for (int index : batch) {
        texts.append(m_pending.at(index).text);
    }
    QJsonValue found;
    if (!ZRCardHtmlConverter::instance()->runCardTextScript(FindMediaScript, texts, found) ||
        found.toArray().size() != count) {
        m_failure = QStringLiteral("the card texts could not be read");
        return;
    }

    QList<QString> results;
    QJsonArray jobs;
    QList<int> jobOf;
    for (int i = 0; i < count; ++i) {
        const PendingText& pending = m_pending.at(batch.at(i));
        const QJsonObject entry = found.toArray().at(i).toObject();
        const QJsonArray elements = entry.value(QStringLiteral("elements")).toArray();
        results.append(entry.value(QStringLiteral("html")).toString());
        QJsonArray edits;
        // The image pass, then the object pass, then the embed pass.
        for (const char* pass : {"img", "object", "embed"}) {
            for (int index = 0; index < elements.size(); ++index) {
                const QJsonObject element = elements.at(index).toObject();
                if (element.value(QStringLiteral("tag")).toString() != QLatin1String(pass)) {
                    continue;
                }
                const QString ref = element.value(QStringLiteral("ref")).toString();
                const bool isImg = qstrcmp(pass, "img") == 0;
                if (isImg && isPlaceholder(ref)) {
                    continue;
                }
                const int type =
                    isImg ? int(IMAGE)
                          : mediaTypeOf(element.value(QStringLiteral("type")).toString());
                const QString path = ZRExchangePath::resolveInside(m_documentFolder, ref);
                ZRXML_Media* media = nullptr;
                if (type == INVALID) {
                    qDebug() << "ZRXMLReader: no media kind in type"
                             << element.value(QStringLiteral("type")).toString();
                } else if (path.isEmpty()) {
                    qDebug() << "not supported image format or no file found on path <" << ref
                             << ">";
                } else {
                    media = importMediaFile(path, type, pending.owner);
                }
                if (media == nullptr) {
                    edits.append(edit(index, "remove"));
                    continue;
                }
                m_topLevel[pending.top].media.append(media);
                edits.append(edit(index, isImg ? "src" : "img", placeholderFor(*media)));
            }
        }
        if (!edits.isEmpty()) {
            jobs.append(QJsonObject{{QStringLiteral("text"), pending.text},
                                    {QStringLiteral("edits"), edits}});
            jobOf.append(i);
        }
    }
    if (!jobs.isEmpty()) {
        QJsonValue edited;
        if (!ZRCardHtmlConverter::instance()->runCardTextScript(EditMediaScript, jobs, edited) ||
            edited.toArray().size() != jobs.size()) {
            m_failure = QStringLiteral("the card texts could not be rewritten");
            return;
        }
        for (int j = 0; j < jobOf.size(); ++j) {
            results[jobOf.at(j)] = edited.toArray().at(j).toString();
        }
    }

    for (int i = 0; i < count; ++i) {
        setText(m_pending.at(batch.at(i)), results.at(i));
    }
}

void ZRXMLReader::setText(const PendingText& pending, const QString& text)
{
    switch (pending.field) {
    case TextField::Question:
        static_cast<ZRFileCard*>(pending.object)->setQuestionHtml(text);
        break;
    case TextField::Answer:
        static_cast<ZRFileCard*>(pending.object)->setAnswerHtml(text);
        break;
    case TextField::Crib:
        static_cast<ZRFileCard*>(pending.object)->setCribHtml(text);
        break;
    case TextField::OptionAnswer:
        static_cast<ZRMultipleChoiceOption*>(pending.object)->setAnswerHtml(text);
        break;
    case TextField::OptionExplanation:
        static_cast<ZRMultipleChoiceOption*>(pending.object)->setExplanationHtml(text);
        break;
    }
}
