#include "ZRXMLWriter.h"

#include "ZRAnswerInputItem.h"
#include "ZRCardHtmlConverter.h"
#include "ZRCardHtmlReferences.h"
#include "ZRCategory.h"
#include "ZREnumMapping.h"
#include "ZRExchangePath.h"
#include "ZRFileCard.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaCopyRules.h"
#include "ZRMediaTransfer.h"
#include "ZRModelFolders.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRTextTable.h"
#include "ZRXMLTypes.h"
#include "ZRXML_AnswerInputItem.h"
#include "ZRXML_Category.h"
#include "ZRXML_FileCard.h"
#include "ZRXML_Lesson.h"
#include "ZRXML_MCAnswer.h"
#include "ZRXML_Media.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr qint64 DocumentTypeText = 4862;
constexpr qint64 ExportMediaScript = 19902;

// The exchange copy of a stored object, by the first kind it is; null for other objects.
std::unique_ptr<ZRBusinessLogicObject> toExchangeObject(ZRBusinessLogicObject* object)
{
    if (auto* category = qobject_cast<ZRCategory*>(object)) {
        return std::make_unique<ZRXML_Category>(*category);
    }
    if (auto* lesson = qobject_cast<ZRLesson*>(object)) {
        return std::make_unique<ZRXML_Lesson>(*lesson);
    }
    if (auto* card = qobject_cast<ZRFileCard*>(object)) {
        return std::make_unique<ZRXML_FileCard>(*card);
    }
    if (auto* media = qobject_cast<ZRMedia*>(object)) {
        return std::make_unique<ZRXML_Media>(*media, nullptr);
    }
    if (auto* option = qobject_cast<ZRMultipleChoiceOption*>(object)) {
        return std::make_unique<ZRXML_MCAnswer>(*option);
    }
    if (auto* item = qobject_cast<ZRAnswerInputItem*>(object)) {
        return std::make_unique<ZRXML_AnswerInputItem>(*item);
    }
    return nullptr;
}

// The exchange object a list element holds, or null.
ZRBusinessLogicObject* exchangeObjectOf(const QVariant& element)
{
    QObject* object = element.value<QObject*>();
    if (qobject_cast<ZRXML_Category*>(object) || qobject_cast<ZRXML_Lesson*>(object) ||
        qobject_cast<ZRXML_FileCard*>(object) || qobject_cast<ZRXML_Media*>(object) ||
        qobject_cast<ZRXML_MCAnswer*>(object) || qobject_cast<ZRXML_AnswerInputItem*>(object)) {
        return static_cast<ZRBusinessLogicObject*>(object);
    }
    return nullptr;
}

// The order of the children: these names first, in this order, then all others.
int childRank(const QString& name)
{
    static const QStringList first{QStringLiteral("lesson"),   QStringLiteral("cards"),
                                   QStringLiteral("question"), QStringLiteral("mcanswer"),
                                   QStringLiteral("answer"),   QStringLiteral("explanation"),
                                   QStringLiteral("crib")};
    const int rank = first.indexOf(name);
    return rank < 0 ? first.size() : rank;
}

bool isMediaLesson(const QObject* object)
{
    const auto* lesson = qobject_cast<const ZRLesson*>(object);
    return lesson != nullptr && lesson->mediaType();
}

// The held text of a card or option for an element name, compared without regard to case.
bool heldText(const ZRBusinessLogicObject* object, const QString& element, QString& text)
{
    const QString name = element.toLower();
    if (const auto* card = qobject_cast<const ZRFileCard*>(object)) {
        if (name == QLatin1String("question")) {
            text = card->questionHtml();
        } else if (name == QLatin1String("answer")) {
            text = card->answerHtml();
        } else if (name == QLatin1String("crib")) {
            text = card->cribHtml();
        } else {
            return false;
        }
        return true;
    }
    if (const auto* option = qobject_cast<const ZRMultipleChoiceOption*>(object)) {
        if (name == QLatin1String("answer")) {
            text = option->answerHtml();
        } else if (name == QLatin1String("explanation")) {
            text = option->explanationHtml();
        } else {
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

ZRXMLWriter::ZRXMLWriter(QIODevice* device)
    : QObject(nullptr)
    , m_pDevice(device)
    , m_writer(device)
    , m_mediaFolder(QDir::currentPath())
    , m_pMediaTransfer(std::make_unique<ZRMediaTransfer>(ZRMediaTransfer::ExportMode))
{
    m_writer.setAutoFormatting(true);
    m_writer.setAutoFormattingIndent(4);
    ZRXMLTypes::registerTypeNames();
}

ZRXMLWriter::~ZRXMLWriter()
{
    m_media.clear();
    m_fileNames.clear();
}

void ZRXMLWriter::setMediaFolder(const QString& folder)
{
    m_mediaFolder = QDir(folder).absolutePath();
}

void ZRXMLWriter::setMediaList(const QList<ZRMedia*>& media)
{
    m_media = media;
    for (const ZRMedia* medium : media) {
        // The file name is the last part of the original name: a stored path (one an
        // earlier import kept whole) leads nowhere beside the document.
        const QString original = ZRExchangePath::fileNamePart(medium->originalName());
        m_fileNames.insert(medium->mediaName(),
                           original.isEmpty() ? medium->mediaName() : original);
    }
}

void ZRXMLWriter::writeStart()
{
    for (ZRMedia* media : qAsConst(m_media)) {
        writeMedia(media);
    }
    m_writer.writeStartDocument(QStringLiteral("1.0"));
    m_writer.writeDTD(QLatin1Char('<') + ZRTextTable::systemText(DocumentTypeText) +
                      QLatin1Char('>'));
    m_writer.writeStartElement(QStringLiteral("ZRXML"));
}

void ZRXMLWriter::writeObject(ZRBusinessLogicObject* object)
{
    if (qobject_cast<ZRCategory*>(object) == nullptr &&
        qobject_cast<ZRLesson*>(object) == nullptr) {
        return;
    }
    const std::unique_ptr<ZRBusinessLogicObject> exchange = toExchangeObject(object);
    QStringList texts;
    QList<int> cardEnds;
    collectTexts(exchange.get(), texts, cardEnds);
    rewriteTexts(texts, cardEnds);
    writeElement(exchange.get());
    m_rewritten.clear();
}

void ZRXMLWriter::writeEnd()
{
    m_writer.writeEndElement();
    m_writer.writeEndDocument();
    m_fileNames.clear();
}

QString ZRXMLWriter::elementName(const ZRBusinessLogicObject* object, const QString& property)
{
    if (qobject_cast<const ZRCategory*>(object) != nullptr) {
        return property.isEmpty() ? QStringLiteral("Category") : QString();
    }
    if (qobject_cast<const ZRLesson*>(object) != nullptr) {
        return property.isEmpty() ? QStringLiteral("Lesson") : QString();
    }
    if (const auto* card = qobject_cast<const ZRFileCard*>(object)) {
        const int type = card->typeValue();
        if (property.isEmpty()) {
            switch (type) {
            case FILECARD_TEXT:
                return QStringLiteral("Textfilecard");
            case FILECARD_MULTIPLECHOICE:
                return QStringLiteral("Multiplechoicefilecard");
            case FILECARD_CLOZE:
                return QStringLiteral("Clozefilecard");
            default:
                return QString();
            }
        }
        if (property == QLatin1String("question") && type != FILECARD_CLOZE) {
            return QStringLiteral("Question");
        }
        if (property == QLatin1String("answer") &&
            (type == FILECARD_TEXT || type == FILECARD_CLOZE)) {
            return QStringLiteral("Answer");
        }
        if (property == QLatin1String("crib")) {
            return QStringLiteral("Crib");
        }
        if (property == QLatin1String("mcanswer") && type == FILECARD_MULTIPLECHOICE) {
            return QStringLiteral("MCAnswers");
        }
        if (property == QLatin1String("inputitems") && type == FILECARD_CLOZE) {
            return QStringLiteral("InputAnswers");
        }
        return QString();
    }
    if (qobject_cast<const ZRMultipleChoiceOption*>(object) != nullptr) {
        if (property.isEmpty()) {
            return QStringLiteral("MCAnswer");
        }
        if (property == QLatin1String("answer")) {
            return QStringLiteral("Answer");
        }
        if (property == QLatin1String("explanation")) {
            return QStringLiteral("Explanation");
        }
        return QString();
    }
    if (qobject_cast<const ZRAnswerInputItem*>(object) != nullptr) {
        return property.isEmpty() ? QStringLiteral("InputAnswer") : QString();
    }
    return QString();
}

bool ZRXMLWriter::isWrittenAttribute(const ZRBusinessLogicObject* object, const QString& name) const
{
    if (qobject_cast<const ZRCategory*>(object) != nullptr) {
        return name == QLatin1String("title") ||
               (m_writeUserIds && name == QLatin1String("userCategoryID"));
    }
    if (qobject_cast<const ZRLesson*>(object) != nullptr) {
        static const QStringList names{
            QStringLiteral("title"), QStringLiteral("orderID"), QStringLiteral("mediaType"),
            QStringLiteral("xmlUniqueMediaName"), QStringLiteral("originalMediaName")};
        return names.contains(name) || (m_writeUserIds && name == QLatin1String("userLessonID"));
    }
    if (qobject_cast<const ZRMultipleChoiceOption*>(object) != nullptr) {
        return name == QLatin1String("correct");
    }
    if (qobject_cast<const ZRAnswerInputItem*>(object) != nullptr) {
        return name == QLatin1String("answer") || name == QLatin1String("uuid") ||
               name == QLatin1String("orderID");
    }
    if (const auto* card = qobject_cast<const ZRFileCard*>(object)) {
        static const QStringList cloze{QStringLiteral("displayType"),
                                       QStringLiteral("pretendPossibleAnswers"),
                                       QStringLiteral("casesensitive")};
        return name == QLatin1String("orderID") ||
               (m_writeUserIds && name == QLatin1String("userCardID")) ||
               (card->typeValue() == FILECARD_CLOZE && cloze.contains(name));
    }
    return false;
}

void ZRXMLWriter::writeMedia(ZRMedia* media)
{
    QString name = m_fileNames.value(media->mediaName());
    if (!ZRMediaCopyRules::isPlainFileName(name)) {
        m_failures.append(QStringLiteral("no file name for the media %1").arg(media->mediaName()));
        return;
    }
    QDir folder(m_mediaFolder);
    if (!folder.exists() && !QDir().mkpath(m_mediaFolder)) {
        m_failures.append(QStringLiteral("the folder %1 cannot be made").arg(m_mediaFolder));
    }
    const QFileInfo first(name);
    const QString base = first.baseName();
    const QString suffix = first.completeSuffix();
    for (int n = 0; folder.exists(name); ++n) {
        name = suffix.isEmpty() ? QStringLiteral("%1_%2").arg(base).arg(n)
                                : QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix);
    }
    m_fileNames.insert(media->mediaName(), name);
    const QString target = folder.filePath(name);

    if (media->typeValue() == IMAGE) {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(media->data()) != media->data().size()) {
            m_failures.append(
                QStringLiteral("the image %1 was not written: %2").arg(target, file.errorString()));
        }
        return;
    }
    if (media->typeValue() != AUDIO && media->typeValue() != VIDEO) {
        return;
    }
    const QString mediaDirectory = ZRModelFolders::mediaDirectory();
    if (mediaDirectory.isEmpty()) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRXMLWriter::writeMedia: Could not get the default media directory path!"));
    }
    const QString source = mediaDirectory + QLatin1Char('/') + media->mediaName();
    bool copied = false;
    if (ZRMediaCopyRules::isPlainFileName(media->mediaName())) {
        try {
            m_pMediaTransfer->openSourceAndTarget(source, target, true);
            m_pMediaTransfer->startCopyInBackground();
            copied = m_pMediaTransfer->waitForCopyToEnd(m_copyTimeLimit);
        } catch (const std::runtime_error&) {
            qDebug() << "cant initialize ZRMediaTransfer" << source << target;
        }
    }
    if (!copied) {
        m_failures.append(QStringLiteral("the media file %1 was not written").arg(target));
    }
}

void ZRXMLWriter::writeElement(ZRBusinessLogicObject* object)
{
    const QString name = elementName(object, QString());
    if (name.isEmpty() || isMediaLesson(object)) {
        return;
    }
    m_writer.writeStartElement(name);
    writeAttributes(object);
    writeChildren(object);
    m_writer.writeEndElement();
}

const ZRXMLWriter::ClassProperties& ZRXMLWriter::classProperties(const QMetaObject* meta)
{
    auto known = m_classProperties.constFind(meta);
    if (known != m_classProperties.constEnd()) {
        return *known;
    }
    ClassProperties properties;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        properties.declared.append({property, QString::fromLatin1(property.name())});
    }
    properties.childOrder = properties.declared;
    std::stable_sort(properties.childOrder.begin(), properties.childOrder.end(),
                     [](const NamedProperty& a, const NamedProperty& b) {
                         return childRank(a.name) < childRank(b.name);
                     });
    return *m_classProperties.insert(meta, properties);
}

void ZRXMLWriter::writeAttributes(ZRBusinessLogicObject* object)
{
    for (const NamedProperty& named : classProperties(object->metaObject()).declared) {
        if (isWrittenAttribute(object, named.name)) {
            m_writer.writeAttribute(named.name, named.property.read(object).toString());
        }
    }
}

void ZRXMLWriter::writeChildren(ZRBusinessLogicObject* object)
{
    // A copy (shared, not copied): writing the children adds the classes below to the cache.
    const QVector<NamedProperty> properties = classProperties(object->metaObject()).childOrder;
    for (const NamedProperty& named : properties) {
        const QMetaProperty& property = named.property;
        const QString& name = named.name;
        const QString element = elementName(object, name);
        if (property.userType() == QMetaType::QVariantList) {
            // Lessons and cards stand directly in their parent; options and input items
            // only in their wrapper, on the card types that have one.
            const bool direct = name == QLatin1String("lesson") || name == QLatin1String("cards");
            if (!direct && element.isEmpty()) {
                continue;
            }
            if (!element.isEmpty()) {
                m_writer.writeStartElement(element);
            }
            const QVariantList children = property.read(object).toList();
            for (const QVariant& child : children) {
                ZRBusinessLogicObject* exchange = exchangeObjectOf(child);
                if (exchange == nullptr) {
                    qDebug() << "can't convert";
                    continue;
                }
                writeElement(exchange);
            }
            if (!element.isEmpty()) {
                m_writer.writeEndElement();
            }
            continue;
        }
        QString held;
        if (!element.isEmpty() && heldText(object, element, held)) {
            writeText(element, held);
        }
    }
}

void ZRXMLWriter::writeText(const QString& element, const QString& held)
{
    m_writer.writeStartElement(element);
    m_writer.writeCDATA(held.isEmpty() ? QString() : m_rewritten.value(held, held));
    m_writer.writeEndElement();
}

void ZRXMLWriter::collectTexts(ZRBusinessLogicObject* object, QStringList& texts,
                               QList<int>& cardEnds) const
{
    if (isMediaLesson(object) || elementName(object, QString()).isEmpty()) {
        return;
    }
    auto add = [&texts](const QString& text) {
        if (!text.isEmpty()) {
            texts.append(text);
        }
    };
    if (auto* category = qobject_cast<ZRCategory*>(object)) {
        for (ZRLesson* lesson : category->lessons()) {
            collectTexts(lesson, texts, cardEnds);
        }
    } else if (auto* lesson = qobject_cast<ZRLesson*>(object)) {
        for (ZRLesson* sublesson : lesson->sublessons()) {
            collectTexts(sublesson, texts, cardEnds);
        }
        for (ZRFileCard* card : lesson->filecards()) {
            collectTexts(card, texts, cardEnds);
        }
    } else if (auto* card = qobject_cast<ZRFileCard*>(object)) {
        for (const char* property : {"question", "answer", "crib"}) {
            QString held;
            if (!elementName(card, QLatin1String(property)).isEmpty() &&
                heldText(card, QLatin1String(property), held)) {
                add(held);
            }
        }
        if (card->typeValue() == FILECARD_MULTIPLECHOICE) {
            for (const ZRMultipleChoiceOption* option : card->multipleChoiceOptions()) {
                add(option->answerHtml());
                add(option->explanationHtml());
            }
        }
        cardEnds.append(texts.size());
    }
}

void ZRXMLWriter::rewriteTexts(const QStringList& texts, const QList<int>& cardEnds)
{
    QJsonObject files;
    for (auto it = m_fileNames.constBegin(); it != m_fileNames.constEnd(); ++it) {
        files.insert(it.key(), it.value());
    }
    int told = -1;
    auto reportProgress = [this, &cardEnds, &told](int textsDone) {
        const int done = int(std::upper_bound(cardEnds.cbegin(), cardEnds.cend(), textsDone) -
                             cardEnds.cbegin());
        if (done != told) {
            told = done;
            emit signalProgress(done, cardEnds.size());
        }
    };
    QStringList batch;
    // The position of the batch's first text: the texts before it are all rewritten.
    int firstWaiting = 0;
    auto runBatch = [&] {
        QJsonValue answer;
        const QJsonObject input{{QStringLiteral("files"), files},
                                {QStringLiteral("texts"), QJsonArray::fromStringList(batch)}};
        if (!ZRCardHtmlConverter::instance()->runCardTextScript(ExportMediaScript, input, answer) ||
            answer.toArray().size() != batch.size()) {
            m_failures.append(QStringLiteral("%1 card texts were not rewritten").arg(batch.size()));
        } else {
            for (int i = 0; i < batch.size(); ++i) {
                m_rewritten.insert(batch.at(i), answer.toArray().at(i).toString());
            }
        }
        batch.clear();
    };
    reportProgress(0);
    // A text that names no file has no placeholder to rewrite: it is written as held. The
    // others go through the page in batches of texts not seen before, in the order of the
    // cards; progress is told after every batchSize() texts, up to the first text that
    // still waits for the page.
    QSet<QString> seen;
    for (int i = 0; i < texts.size(); ++i) {
        const QString& text = texts.at(i);
        if (ZRCardHtmlReferences::mayNameFile(text) && !seen.contains(text)) {
            seen.insert(text);
            if (batch.isEmpty()) {
                firstWaiting = i;
            }
            batch.append(text);
            if (batch.size() == m_batchSize) {
                runBatch();
            }
        }
        if ((i + 1) % m_batchSize == 0) {
            reportProgress(batch.isEmpty() ? i + 1 : firstWaiting);
        }
    }
    if (!batch.isEmpty()) {
        runBatch();
    }
    reportProgress(texts.size());
}
