#include "ZRTextEdit.h"

#include "ZRAnswerInputItem.h"
#include "ZRAudioTextObject.h"
#include "ZRFileCard.h"
#include "ZRImageTextObject.h"
#include "ZRInputTextObject.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRTextObject.h"
#include "ZRTextObjectInterface.h"
#include "ZRTextObjectUndoItem.h"
#include "ZRVideoTextObject.h"

#include <QAbstractTextDocumentLayout>
#include <QRubberBand>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace {
bool s_contentsChangeSuppressed = false;
bool s_learningModeActive = false;

enum MediaType
{
    MediaInvalid = -1,
    MediaImage = 1,
    MediaVideo = 2,
    MediaAudio = 3,
    MediaStreamingVideo = 6
};
} // namespace

ZRTextEdit::ZRTextEdit(QWidget* parent)
    : ZRPlaceHolderTextEdit(parent)
    , m_pTextObjectInterface(std::make_unique<ZRTextObjectInterface>())
    , m_pRubberBand(new QRubberBand(QRubberBand::Rectangle, viewport()))
{
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject,
                                                  m_pTextObjectInterface.get());
    connectContentsChange();
}

ZRTextEdit::~ZRTextEdit()
{
    // The undo records refer to this editor: drop them before the lists go.
    disconnect(document(), nullptr, this, nullptr);
    document()->clearUndoRedoStacks();
    // Detached gaps have no parent to delete them.
    const QList<ZRTextObject*> objects = m_textObjects;
    m_textObjects.clear();
    m_documentObjects.clear();
    for (ZRTextObject* object : objects) {
        if (!object->parent())
            delete object;
    }
}

QRubberBand* ZRTextEdit::rubberBand() const
{
    return m_pRubberBand;
}

void ZRTextEdit::connectContentsChange()
{
    connect(document(), &QTextDocument::contentsChange, this, &ZRTextEdit::contentsChange,
            Qt::UniqueConnection);
}

void ZRTextEdit::setSuppressContentsChange(bool suppress)
{
    s_contentsChangeSuppressed = suppress;
}

bool ZRTextEdit::contentsChangeSuppressed()
{
    return s_contentsChangeSuppressed;
}

void ZRTextEdit::setLearningModeActive(bool active)
{
    s_learningModeActive = active;
}

bool ZRTextEdit::learningModeActive()
{
    return s_learningModeActive;
}

ZRTextObject* ZRTextEdit::createTextObject(ZRMedia* media, QSize size)
{
    const int type = media ? media->typeValue() : MediaInvalid;
    switch (type) {
    case MediaInvalid:
    case MediaImage:
        return new ZRImageTextObject(this, media, size);
    case MediaAudio:
        return new ZRAudioTextObject(this, media);
    case MediaVideo:
    case MediaStreamingVideo:
        return new ZRVideoTextObject(this, media, size);
    default:
        return nullptr;
    }
}

void ZRTextEdit::connectPlayerSignals(ZRTextObject* object)
{
    connect(object, &ZRTextObject::signalPlayerEntered, this, &ZRTextEdit::slotPlayerEntered,
            Qt::UniqueConnection);
    connect(object, &ZRTextObject::signalPlayerLeft, this, &ZRTextEdit::slotPlayerLeft,
            Qt::UniqueConnection);
}

void ZRTextEdit::registerTextObject(ZRTextObject* object)
{
    if (!object)
        return;
    // One undo step: the record and the character it stands for.
    QTextCursor block(document());
    block.beginEditBlock();
    if (isUndoRedoEnabled())
        document()->appendUndoItem(
            new ZRTextObjectUndoItem(object, this, ZRTextObjectUndoItem::Inserted));
    if (ZRMedia* media = object->media())
        media->incrementUsageCount();
    QTextCursor cursor = textCursor();
    if (!shownPlaceHolderText().isEmpty())
        cursor.insertText(QString(QChar(0x2028)));
    object->insertAt(cursor.position());
    block.endEditBlock();
    m_documentObjects.append(object);
    if (!m_textObjects.contains(object))
        m_textObjects.append(object);
    emit formatMerged();
    emit signalDisableTypeChange();
}

bool ZRTextEdit::isMediaPlaceholderName(const QString& name)
{
    return name.startsWith(QLatin1String("zrimage_")) ||
           name.startsWith(QLatin1String("zrformula_")) ||
           name.startsWith(QLatin1String("zrvideo_")) || name.startsWith(QLatin1String("zraudio_"));
}

ZRMedia* ZRTextEdit::mediaForSource(const QString& source, int* imageError, int mediaType)
{
    Q_UNUSED(imageError)
    Q_UNUSED(mediaType)
    struct Kind
    {
        const char* prefix;
        const char* message;
        QList<int> types;
    };
    static const Kind kinds[] = {
        {"zrimage_", "loaded ZRImage is not of type Image: ", {MediaImage}},
        {"zrformula_", "loaded ZRImage is not of type Image: ", {MediaImage}},
        {"zrvideo_",
         "loaded ZRVideo is not of type Video or StreamingVideo: ",
         {MediaVideo, MediaStreamingVideo}},
        {"zraudio_", "loaded ZRAudio is not of type Audio: ", {MediaAudio}},
    };
    for (const Kind& kind : kinds) {
        const QString prefix = QString::fromLatin1(kind.prefix);
        if (!source.contains(prefix))
            continue;
        const QString name = source.mid(prefix.size());
        ZRMedia* media = m_pMediaContainer ? m_pMediaContainer->getMediaByName(name) : nullptr;
        if (!media || !kind.types.contains(media->typeValue())) {
            ZRLogger::instance()->debug(QString::fromLatin1(kind.message) + name);
            return nullptr;
        }
        return media;
    }
    // Reading media from file paths belongs to the import paths of the editor, which
    // never hand a name of loaded or pasted text here.
    return nullptr;
}

void ZRTextEdit::bindTextObjects(int from, int to)
{
    QTextDocument* doc = document();
    QTextCursor cursor(doc);
    cursor.setPosition(qBound(0, from, doc->characterCount() - 1));
    cursor.beginEditBlock();
    ZRTextObjectUndoItem* undoItem = nullptr;
    bool stop = false;
    for (QTextBlock block = cursor.block(); block.isValid() && !stop; block = block.next()) {
        if (to < block.position())
            break;
        // Binding rewrites fragments; collect the candidates of the block first.
        struct Candidate
        {
            int position;
            QString name;
            QSize size;
        };
        QList<Candidate> candidates;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            if (from >= fragment.position() + fragment.length())
                continue;
            if (to < fragment.position()) {
                stop = true;
                break;
            }
            const QTextCharFormat format = fragment.charFormat();
            if (fragment.length() != 1 || format.hasProperty(ZRTextObject::TextObjectProperty) ||
                !format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            candidates.append({fragment.position(), image.name(),
                               QSize(int(image.width()), int(image.height()))});
        }
        for (const Candidate& candidate : qAsConst(candidates)) {
            ZRTextObject* object = nullptr;
            if (candidate.name.startsWith(QLatin1String("input_"))) {
                if (!m_pFileCard)
                    continue;
                const QString id = candidate.name.section(QLatin1Char('_'), 1, 1);
                QString text = candidate.name.section(QLatin1Char('_'), 2);
                // The card's expected answer wins; ids match whatever their case.
                for (ZRAnswerInputItem* item : m_pFileCard->answerInputItems()) {
                    if (item->uuid().compare(id, Qt::CaseInsensitive) == 0) {
                        text = item->answer();
                        break;
                    }
                }
                object = new ZRInputTextObject(this, id, text);
            } else {
                if (!isMediaPlaceholderName(candidate.name))
                    continue;
                int imageError = 0;
                ZRMedia* media = mediaForSource(candidate.name, &imageError, MediaImage);
                if (!media)
                    continue;
                object = createTextObject(media, candidate.size);
                if (!object)
                    continue;
            }
            connectPlayerSignals(object);
            if (ZRMedia* objectMedia = object->media())
                objectMedia->incrementUsageCount();
            object->setPosition(candidate.position);
            m_documentObjects.append(object);
            m_textObjects.append(object);
            object->applyFormat();
            if (isUndoRedoEnabled()) {
                if (!undoItem) {
                    undoItem = new ZRTextObjectUndoItem(this, ZRTextObjectUndoItem::Inserted);
                    doc->appendUndoItem(undoItem);
                }
                undoItem->addObject(object);
            }
        }
    }
    cursor.endEditBlock();
}

void ZRTextEdit::contentsChange(int from, int charsRemoved, int charsAdded)
{
    if (s_contentsChangeSuppressed)
        return;
    const int delta = charsAdded - charsRemoved;
    ZRTextObjectUndoItem* undoItem = nullptr;
    bool removed = false;
    for (int i = m_documentObjects.size() - 1; i >= 0; --i) {
        ZRTextObject* object = m_documentObjects.at(i);
        const int p = object->position();
        if (p < from)
            continue;
        if (p >= from + charsAdded || !object->isAtPosition())
            object->setPosition(p + delta);
        if (p < from + charsRemoved && !object->isAtPosition()) {
            if (isUndoRedoEnabled()) {
                if (!undoItem) {
                    undoItem = new ZRTextObjectUndoItem(this, ZRTextObjectUndoItem::Removed);
                    QTextCursor cursor = textCursor();
                    cursor.joinPreviousEditBlock();
                    document()->appendUndoItem(undoItem);
                    cursor.endEditBlock();
                }
                undoItem->addObject(object);
            }
            object->setPosition(p);
            if (QWidget* widget = object->widget())
                widget->hide();
            retireObject(object);
            if (ZRMedia* media = object->media())
                media->decrementUsageCount();
            m_documentObjects.removeAt(i);
            removed = true;
        }
    }
    if (removed)
        emit textMustBeSaved();
}

void ZRTextEdit::retireObject(ZRTextObject* object)
{
    if (auto gap = qobject_cast<ZRInputTextObject*>(object))
        gap->detach();
    else if (auto audio = qobject_cast<ZRAudioTextObject*>(object))
        audio->stopPlayback();
    else if (auto video = qobject_cast<ZRVideoTextObject*>(object))
        video->stopVideo();
}

void ZRTextEdit::takeDocumentObject(ZRTextObject* object)
{
    if (m_documentObjects.removeOne(object))
        retireObject(object);
}

void ZRTextEdit::returnDocumentObject(ZRTextObject* object)
{
    if (m_documentObjects.contains(object))
        return;
    m_documentObjects.append(object);
    // A gap brought back follows its text and the format merges again.
    if (auto gap = qobject_cast<ZRInputTextObject*>(object))
        gap->reattach();
}

void ZRTextEdit::forgetTextObject(ZRTextObject* object)
{
    m_textObjects.removeOne(object);
    m_documentObjects.removeOne(object);
}

void ZRTextEdit::slotInsertLatexFormula(ZRMedia* media, ZRImageTextObject* imageTextObject)
{
    Q_UNUSED(media)
    Q_UNUSED(imageTextObject)
}

void ZRTextEdit::keyPressEvent(QKeyEvent* event)
{
    QTextCursor block(document());
    block.beginEditBlock();
    ZRPlaceHolderTextEdit::keyPressEvent(event);
    block.endEditBlock();
}

void ZRTextEdit::slotPlayerEntered()
{
    m_playerHovered = true;
}

void ZRTextEdit::slotPlayerLeft()
{
    m_playerHovered = false;
}
