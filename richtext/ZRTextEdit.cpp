#include "ZRTextEdit.h"

#include "ZRAnswerInputItem.h"
#include "ZRAudioTextObject.h"
#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDialog.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRImageTextObject.h"
#include "ZRInputDialog.h"
#include "ZRInputTextObject.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRMediaCopyRules.h"
#include "ZRMediaService.h"
#include "ZRSyntaxHighlighter.h"
#include "ZRTextObject.h"
#include "ZRTextObjectInterface.h"
#include "ZRTextObjectUndoItem.h"
#include "ZRTextTable.h"
#include "ZRVideoTextObject.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QRegExp>
#include <QResizeEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextFrame>
#include <QVBoxLayout>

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

constexpr qint64 kImportingText = 23850;
constexpr qint64 kErrorTitle = 18137;
constexpr qint64 kImportFailedText = 27926;
constexpr qint64 kOkButton = 16234;
constexpr int kFormulaHeight = 40;
constexpr int kMediaFieldWidth = 615;
constexpr int kMediaFieldHeight = 132;
constexpr double kVocabularyPointSize = 22.5;

QString namePrefixForKind(int kind, int questionKind, int answerKind)
{
    if (kind == questionKind)
        return QStringLiteral("question_");
    if (kind == answerKind)
        return QStringLiteral("answer_");
    return QString();
}
} // namespace

ZRTextEdit::ZRTextEdit(QWidget* parent)
    : ZRPlaceHolderTextEdit(parent)
    , m_pTextObjectInterface(std::make_unique<ZRTextObjectInterface>())
    , m_pRubberBand(new QRubberBand(QRubberBand::Rectangle, viewport()))
    , m_pMediaService(std::make_unique<ZRMediaService>(ZRMediaService::ImportMode))
{
    new ZRSyntaxHighlighter(document());
    setFocusPolicy(Qt::StrongFocus);
    setLineWrapMode(QTextEdit::WidgetWidth);
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject,
                                                  m_pTextObjectInterface.get());
    connectContentsChange();
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ZRTextEdit::documentSizeChanged);

    m_pProgressDialog = std::make_unique<ZRDialog>(
        nullptr, QColor(Qt::white), Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_pProgressDialog->setFixedSize(300, 100);
    m_pProgressBar = new QProgressBar(m_pProgressDialog.get());
    m_pProgressBar->setTextVisible(false);
    auto label = new QLabel(ZRTextTable::text(kImportingText), m_pProgressDialog.get());
    auto layout = new QVBoxLayout(m_pProgressDialog->centralWidget());
    layout->addWidget(label);
    layout->addWidget(m_pProgressBar);

    connect(this, &QTextEdit::selectionChanged, this, &ZRTextEdit::slotSelectionChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &ZRTextEdit::slotCursorPositionChanged);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(&m_formatTimer, &QTimer::timeout, this, &ZRTextEdit::slotTimedOut);
    m_formatTimer.setInterval(100);
}

ZRTextEdit::~ZRTextEdit()
{
    // The undo records refer to this editor: drop them before the lists go. The
    // objects are children of the editor and go with it.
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

void ZRTextEdit::setMediaProgressSource(ZRMediaContainer* container)
{
    if (m_pMediaContainer) {
        if (ZRMediaService* service = m_pMediaContainer->mediaService()) {
            disconnect(service, nullptr, m_pProgressBar, nullptr);
            disconnect(service, nullptr, m_pProgressDialog.get(), nullptr);
        }
    }
    m_pMediaContainer = container;
    if (!container || !container->mediaService())
        return;
    ZRMediaService* service = container->mediaService();
    QProgressBar* bar = m_pProgressBar;
    connect(service, &ZRMediaService::signalBytesTotal, bar,
            [bar](qint64 total) { bar->setMaximum(int(qMin<qint64>(total, INT_MAX))); });
    connect(service, &ZRMediaService::signalBytesProcessed, bar,
            [bar](qint64 done) { bar->setValue(int(qMin<qint64>(done, INT_MAX))); });
    connect(service, &ZRMediaService::signalFilesaved, m_pProgressDialog.get(), &QDialog::accept);
}

bool ZRTextEdit::showsVocabularyCard() const
{
    if (!m_pMediaContainer)
        return false;
    const ZRFileCard* card = m_pMediaContainer->getCurrentFilecard();
    return card && card->typeValue() == FILECARD_VOCABULARY;
}

// ---- Content ------------------------------------------------------------------------

void ZRTextEdit::setHtml(const QString& text)
{
    clear();
    disconnect(document(), &QTextDocument::contentsChange, this, &ZRTextEdit::contentsChange);
    ZRPlaceHolderTextEdit::setHtml(text);
    const bool undoRedo = isUndoRedoEnabled();
    setUndoRedoEnabled(false);
    bindTextObjects(0, document()->characterCount());
    applyGapFontSizes(text);
    layoutVocabularyField();
    // Gaps take on their look now; that rewrites their characters, which is neither
    // an edit nor an undo step of the loaded text.
    emit formatMerged();
    setUndoRedoEnabled(undoRedo);
    document()->setModified(false);
    connectContentsChange();
}

bool ZRTextEdit::isPlainClozeCard() const
{
    return m_pFileCard && m_pFileCard->typeValue() == FILECARD_CLOZE &&
           m_pFileCard->displayTypeValue() == DISPLAY_CLOZE;
}

QString ZRTextEdit::toHtml() const
{
    QString html = ZRPlaceHolderTextEdit::toHtml();
    if (!isPlainClozeCard())
        return html;
    const int body = html.indexOf(QLatin1String("<body"));
    if (body >= 0) {
        const int close = html.indexOf(QLatin1Char('>'), body);
        if (close >= 0)
            html.remove(0, close + 1);
    }
    const int bodyEnd = html.indexOf(QLatin1String("</body>"));
    if (bodyEnd >= 0)
        html.truncate(bodyEnd);
    writeGapStyles(html);
    return html;
}

void ZRTextEdit::clear()
{
    disconnect(document(), &QTextDocument::contentsChange, this, &ZRTextEdit::contentsChange);
    const QList<ZRTextObject*> objects = m_textObjects;
    m_textObjects.clear();
    m_documentObjects.clear();
    m_pPressedObject = nullptr;
    m_pressState = NothingPressed;
    for (ZRTextObject* object : objects) {
        if (QWidget* widget = object->widget())
            widget->hide();
        releaseTextObject(object);
    }
    document()->clear();
    ZRPlaceHolderTextEdit::clear();
    document()->setModified(false);
    connectContentsChange();
}

void ZRTextEdit::setMediaHtml(ZRMedia* media)
{
    QString html;
    const QChar q = QLatin1Char('"');
    auto build = [&](const QString& prefix, int width, int height) {
        return QStringLiteral("<p align=") + q + QStringLiteral("center") + q +
               QStringLiteral(" style=") + q +
               QStringLiteral(" margin-top:0px; margin-bottom:0px; margin-left:0px; "
                              "margin-right:0px; -qt-block-indent:0; text-indent:0px;") +
               q + QStringLiteral("><img src=") + q + prefix + media->mediaName() + q +
               QStringLiteral(" width=") + q + QString::number(width) + q +
               QStringLiteral(" height=") + q + QString::number(height) + q +
               QStringLiteral(" /></p>");
    };
    if (media && media->typeValue() == MediaImage) {
        const QSize size = media->imageSize();
        if (size.width() > 0 && size.height() > 0) {
            const double f = qMax(double(size.height()) / kMediaFieldHeight,
                                  double(size.width()) / kMediaFieldWidth);
            html = build(QStringLiteral("zrimage_"), qRound(size.width() / f),
                         qRound(size.height() / f));
        }
    } else if (media && media->typeValue() == MediaAudio) {
        const QSize size = media->imageSize();
        html = build(QStringLiteral("zraudio_"), size.width(), size.height());
    }
    setHtml(html);
}

// ---- Vocabulary fields ----------------------------------------------------------------

void ZRTextEdit::prepareVocabField()
{
    QFont vocabularyFont(QStringLiteral("Helvetica Neue,Helvetica,Arial,sans-serif"));
    vocabularyFont.setPixelSize(28);
    setFont(vocabularyFont);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    markVocabularyWord();
    setHtml(QStringLiteral(" "));
    const QTextCursor before = textCursor();
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    all.mergeBlockFormat(block);
    setTextCursor(before);
}

void ZRTextEdit::slotFormatVocabCard()
{
    if (!showsVocabularyCard())
        return;
    if (m_learnViewEditor == 1) {
        if (m_textEditType != Answer)
            return;
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        QTextCharFormat look;
        look.setFontWeight(QFont::Normal);
        look.setFontPointSize(kVocabularyPointSize);
        all.mergeCharFormat(look);
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        all.mergeBlockFormat(block);
        layoutVocabularyField();
        return;
    }
    markVocabularyWord();
}

void ZRTextEdit::markVocabularyWord()
{
    // The first run of bold characters is the word; blanks neither start, extend
    // nor end it.
    QTextDocument* doc = document();
    int start = -1;
    int end = -1;
    QTextCursor probe(doc);
    for (int i = 0; i + 1 < doc->characterCount(); ++i) {
        probe.setPosition(i);
        probe.setPosition(i + 1, QTextCursor::KeepAnchor);
        if (probe.selectedText().trimmed().isEmpty())
            continue;
        const bool bold = probe.charFormat().fontWeight() == QFont::Bold;
        if (start < 0) {
            if (bold) {
                start = i;
                end = i + 1;
            }
        } else if (bold) {
            end = i + 1;
        } else {
            break;
        }
    }
    QTextCursor selection(doc);
    if (start >= 0) {
        selection.setPosition(start);
        selection.setPosition(end, QTextCursor::KeepAnchor);
    } else {
        selection.select(QTextCursor::Document);
    }
    formatVocabularyWord(selection);
}

void ZRTextEdit::layoutVocabularyField()
{
    if (s_contentsChangeSuppressed || !showsVocabularyCard())
        return;
    QTextDocument* doc = document();
    const int documentHeight = int(doc->size().height());
    if (documentHeight == 0)
        return;
    QTextFrame* root = doc->rootFrame();
    QTextFrameFormat frame = root->frameFormat();
    const bool fixedMargin = m_learnViewEditor == 0
                                 ? (m_textEditType == Question || m_textEditType == Answer)
                                 : m_textEditType == Answer;
    int top = 20;
    if (!fixedMargin) {
        const int content = documentHeight - int(frame.topMargin());
        top = height() > content ? (height() - content) / 2 - 2 : 2;
    }
    frame.setTopMargin(top);
    frame.setBorder(1);
    frame.setBorderBrush(QBrush(QColor(0xFFFFFF), Qt::SolidPattern));
    // Placing the text in the field is no edit of the card: the editors store a
    // modified document, and with it the card, its learning progress and a new change
    // time for the next synchronisation.
    const bool modified = doc->isModified();
    root->setFrameFormat(frame);
    doc->setModified(modified);
}

// ---- Objects and media ------------------------------------------------------------------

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
    struct SourceKind
    {
        const char* prefix;
        const char* message;
        QList<int> types;
    };
    static const SourceKind kinds[] = {
        {"zrimage_", "loaded ZRImage is not of type Image: ", {MediaImage}},
        {"zrformula_", "loaded ZRImage is not of type Image: ", {MediaImage}},
        {"zrvideo_",
         "loaded ZRVideo is not of type Video or StreamingVideo: ",
         {MediaVideo, MediaStreamingVideo}},
        {"zraudio_", "loaded ZRAudio is not of type Audio: ", {MediaAudio}},
    };
    for (const SourceKind& kind : kinds) {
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
    // Any other source is a file path the learner chose (a dropped file, a file
    // dialog): bindTextObjects hands placeholder names only.
    switch (mediaType) {
    case MediaImage:
        return imageMediaFromFile(source, imageError);
    case MediaAudio:
    case MediaVideo:
    case MediaStreamingVideo:
        return importMediaFile(source, mediaType);
    default:
        return nullptr;
    }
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

ZRMedia* ZRTextEdit::imageMediaFromFile(const QString& path, int* imageError)
{
    const QByteArray formatName = QImageReader(path).format();
    const int format = ZRMedia::imageFormatFromExtension(QString::fromLatin1(formatName));
    if (format == ZRMedia::UNKNOWN_FORMAT) {
        if (imageError)
            *imageError = QImageReader::UnsupportedFormatError;
        ZRLogger::instance()->error(
            QStringLiteral("The Image file's format \"%1\" is currently not supported by Mindorra.")
                .arg(QString::fromLatin1(formatName)));
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ZRLogger::instance()->error(QStringLiteral("Could not open Image-File from filesystem."));
        return nullptr;
    }
    return createImageMedia(format, file.readAll(), QFileInfo(path).fileName(), QString());
}

ZRMedia* ZRTextEdit::newMediaForCard(int questionKind, int answerKind) const
{
    if (showsVocabularyCard())
        return new ZRMedia(namePrefixForKind(m_textEditType, questionKind, answerKind));
    return new ZRMedia(QString());
}

ZRMedia* ZRTextEdit::createImageMedia(int imageFormat, const QByteArray& imageData,
                                      const QString& originalName, const QString& latexFormula)
{
    ZRMedia* media = newMediaForCard(QuestionPicture, AnswerPicture);
    media->appendImageFormatExtension(imageFormat);
    media->setTypeValue(MediaImage);
    media->setData(imageData);
    media->setOriginalName(originalName);
    media->setLatexFormula(latexFormula);
    media->setSyncState(0);
    if (m_pMediaContainer && m_pMediaContainer->storeMedia(media, QString()))
        return media;
    media->deleteLater();
    return nullptr;
}

ZRMedia* ZRTextEdit::createImageMediaFromImage(int imageFormat, const QImage& image,
                                               const QString& originalName,
                                               const QString& latexFormula)
{
    return createImageMedia(imageFormat, ZRMedia::imageBytes(image, imageFormat), originalName,
                            latexFormula);
}

ZRMedia* ZRTextEdit::importMediaFile(const QString& path, int mediaType)
{
    ZRMedia* media = newMediaForCard(QuestionSound, AnswerSound);
    media->setOriginalName(path.split(QLatin1Char('/')).last());
    media->appendExtension(QFileInfo(path).suffix().toLower());
    media->setTypeValue(mediaType);
    media->setSyncState(0);
    m_pProgressBar->setValue(0);
    m_pProgressDialog->show();
    if (m_pMediaContainer && m_pMediaContainer->storeMedia(media, path)) {
        m_pProgressDialog->accept();
        return media;
    }
    media->deleteLater();
    m_pProgressDialog->reject();
    ZRInputDialog::showError(nullptr, ZRTextTable::text(kErrorTitle),
                             ZRTextTable::text(kImportFailedText), ZRTextTable::text(kOkButton),
                             ZRErrorObj());
    return nullptr;
}

bool ZRTextEdit::isSupportedImageFile(const QString& path, QByteArray* format) const
{
    const QByteArray found = QImageReader::imageFormat(path);
    if (format)
        *format = found;
    return !found.isEmpty() && QImageReader::supportedImageFormats().contains(found);
}

ZRMedia* ZRTextEdit::heldMedia(ZRMedia* media)
{
    if (!media)
        return nullptr;
    if (m_pMediaContainer) {
        if (ZRMedia* held = m_pMediaContainer->getMediaByName(media->mediaName()))
            return held;
    }
    // A media nobody holds for this card: the editor keeps a copy of its own.
    auto copy = new ZRMedia(this);
    copy->copyProperties(*media);
    copy->setId(media->id());
    copy->setTypeValue(media->typeValue());
    copy->setData(media->data());
    copy->setFilecardKey(media->fileCardKey());
    copy->setLessonKey(media->lessonKey());
    copy->setSyncState(media->syncState());
    copy->setChanged(media->isChanged());
    return copy;
}

void ZRTextEdit::insertMediaObject(ZRMedia* media, const QSize& size)
{
    media = heldMedia(media);
    if (!media)
        return;
    setPlaceHolderActive(false);
    const bool image = media->typeValue() == MediaImage;
    ZRTextObject* object = createTextObject(media, image ? media->imageSize() : size);
    if (!object)
        return;
    if (image)
        fitImageObject(static_cast<ZRImageTextObject*>(object));
    connectPlayerSignals(object);
    registerTextObject(object);
    emit textMustBeSaved();
}

void ZRTextEdit::fitImageObject(ZRImageTextObject* object)
{
    if (!object || !object->media())
        return;
    ZRMedia* media = object->media();
    QImage image = media->imageVariant().value<QImage>();
    if (image.isNull())
        return;
    const QSize area = viewport()->size();
    if (!media->latexFormula().isEmpty()) {
        image = image.scaledToHeight(kFormulaHeight, Qt::SmoothTransformation);
    } else if (image.height() > image.width() && image.height() > area.height()) {
        image = image.scaledToHeight(area.height(), Qt::SmoothTransformation);
    } else if (image.width() >= image.height() && image.width() > area.width()) {
        image = image.scaledToWidth(area.width(), Qt::SmoothTransformation);
    }
    object->setPictureSize(image.size());
}

void ZRTextEdit::duplicateMediaOfHtml(const QString& prefix, QString& html)
{
    ZRFileCard* card = m_pMediaContainer ? m_pMediaContainer->getCurrentFilecard() : nullptr;
    ZRDatabase* db = getDatabase();
    if (!card || !db)
        return;
    const QString start = QStringLiteral("<img src=\"") + prefix;
    QRegExp pattern(QStringLiteral("(") + QRegExp::escape(prefix) +
                    QStringLiteral(")([\\S]*)(\\.)(\\w{3})"));
    for (int p = html.indexOf(start); p >= 0; p = html.indexOf(start, p + 1)) {
        if (pattern.indexIn(html, p) < 0)
            continue;
        const QString oldName = pattern.cap(0).split(QLatin1Char('_')).last();
        // Names come from pasted text: only a plain file name is looked up.
        if (!ZRMediaCopyRules::isPlainFileName(oldName))
            continue;
        const QString extension = oldName.split(QLatin1Char('.')).last();
        auto media = std::make_unique<ZRMedia>();
        const QString newName = media->mediaName() + QLatin1Char('.') + extension;
        if (!db->loadMediaByMediaName(*media, oldName, true) ||
            ZRMediaCopyRules::isNonCopyableMediaType(media->typeValue()))
            continue;
        media->setId(0);
        media->setCloudID(0);
        media->setSyncState(0);
        media->setMediaName(newName);
        html.replace(oldName, newName);
        media->setFilecardKey(card->id());
        media->setCard_ref(card->cloudID());
        media->setChanged(true);
        if (media->statusValue() == REMOVED)
            media->setStatusValue(ACTIVE);
        if (!db->storeMedia(*media))
            continue;
        ZRMedia* stored = media.release();
        stored->setParent(m_pMediaContainer);
        m_pMediaContainer->addMedia(stored);
    }
}

QMimeData* ZRTextEdit::mimeDataWithoutPlayers(QStringList* playerTags) const
{
    QMimeData* mime = ZRPlaceHolderTextEdit::createMimeDataFromSelection();
    QString html = mime->html();
    // One player tag at a time: the tag's start never reaches back over an earlier
    // picture's tag.
    QRegExp pattern(QStringLiteral("<img[^>]*src=[^>]*(zraudio_|zrvideo_)([^>]*/>|.*</img>)"));
    pattern.setMinimal(true);
    QStringList tags;
    for (int at = pattern.indexIn(html, 0); at >= 0;
         at = pattern.indexIn(html, at + pattern.matchedLength()))
        tags.append(pattern.cap(0));
    if (playerTags)
        playerTags->append(tags);
    for (const QString& tag : qAsConst(tags))
        html.remove(tag);
    if (!tags.isEmpty())
        mime->setHtml(html);
    return mime;
}

void ZRTextEdit::removeSelectionKeepingPlayers(const QStringList& playerTags, QTextCursor cursor)
{
    const QString joined = playerTags.join(QString());
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int p = cursor.position();
    if (!joined.isEmpty()) {
        cursor.insertHtml(QStringLiteral("<html><body>") + joined +
                          QStringLiteral("</body></html>"));
        bindTextObjects(p, p + playerTags.size());
    }
    cursor.endEditBlock();
    for (ZRTextObject* object : qAsConst(m_textObjects)) {
        ZRMedia* media = object->media();
        if (media && !joined.isEmpty() && joined.contains(media->mediaName()))
            media->setChanged(true);
    }
    emit textMustBeSaved();
}

void ZRTextEdit::cut()
{
    if (isReadOnly() || !textCursor().hasSelection())
        return;
    QStringList playerTags;
    QMimeData* mime = mimeDataWithoutPlayers(&playerTags);
    QApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    removeSelectionKeepingPlayers(playerTags, textCursor());
}

void ZRTextEdit::resetVerticalAlignment()
{
    m_superscript = false;
    m_subscript = false;
}

void ZRTextEdit::documentSizeChanged(const QSizeF& newSize)
{
    Q_UNUSED(newSize)
    const int cursorPosition = textCursor().position();
    for (ZRTextObject* object : qAsConst(m_documentObjects)) {
        if (object->position() > cursorPosition && object->widget())
            object->widget()->hide();
    }
}

void ZRTextEdit::slotTimedOut()
{
    m_formatTimer.stop();
    slotFormatVocabCard();
}

void ZRTextEdit::slotPlayerEntered()
{
    m_playerHovered = true;
}

void ZRTextEdit::slotPlayerLeft()
{
    m_playerHovered = false;
}

void ZRTextEdit::slotAdd()
{
    emit signalMCAdd();
}

void ZRTextEdit::slotRemove()
{
    setRemoveRequested(true);
    emit signalMCRemove();
}

void ZRTextEdit::focusOutEvent(QFocusEvent* event)
{
    if (document()->isModified())
        emit textMustBeSaved();
    ZRPlaceHolderTextEdit::focusOutEvent(event);
}
