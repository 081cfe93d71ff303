#include "ZRFileCard.h"

#include "ZRAnswerInputItem.h"
#include "ZRCardHtmlConverter.h"
#include "ZRCardHtmlSafety.h"
#include "ZRCardPlainText.h"
#include "ZRDeviceEntity.h"
#include "ZREntityStore.h"
#include "ZREnumMapping.h"
#include "ZRException.h"
#include "ZRMedia.h"
#include "ZRMediaCopyRules.h"
#include "ZRModelClock.h"
#include "ZRModelFolders.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRSystemInformation.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTextDocumentFragment>

namespace {
const int KEY_QUESTION = 1;
const int KEY_ANSWER = 2;
const int KEY_CRIB = 3;
const int CACHED_PLAIN_LENGTH = 150;

} // namespace

QString ZRFileCard::plainTextOf(const QString& html)
{
    if (html.isEmpty()) {
        // Cribs and explanations are mostly empty: their plain text is the same every
        // time, whether the text is null or empty.
        static const QString plainOfNull = QTextDocumentFragment::fromHtml(QString()).toPlainText();
        static const QString plainOfEmpty =
            QTextDocumentFragment::fromHtml(QLatin1String("")).toPlainText();
        return html.isNull() ? plainOfNull : plainOfEmpty;
    }
    // The pages the editor, the importers and a download write are read directly; the
    // same plain text without building a document.
    QString plain;
    if (ZRCardPlainText::read(html, plain)) {
        return plain;
    }
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QString ZRFileCard::thisHardwareId()
{
    try {
        return ZRSystemInformation::instance()->getUniqueSystemIdentifierAsString();
    } catch (const ZRException& e) {
        qDebug() << "ZRFileCard: no hardware ID for the statistics record:" << e.what();
        return QString();
    }
}

ZRFileCard::ZRFileCard(QObject* parent) : ZRFileCard(parent, thisHardwareId()) {}

ZRFileCard::ZRFileCard(QObject* parent, const QString& hardwareId)
    : ZRBusinessLogicObject(parent), m_expirationDate(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{
    // One record per learning method, in box 1, never learned, unchanged; the list takes
    // copies of one record that only changes its method.
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    ZRFilecardLearningMethod record(1, epoch, ZRLearningMethod(), false);
    record.setLastModifiedDateTime(ZRModelClock::currentUtc());
    record.setChanged(false);
    record.setFilecardKey(id());
    const QList<ZRLearningMethod> methods = ZRLearningMethod::allLearningMethods();
    m_learningMethods.reserve(methods.size());
    for (const ZRLearningMethod& method : methods) {
        record.setLearningMethod(method);
        m_learningMethods.append(record);
    }
    ZRFilecardStatistics statistics;
    statistics.device().setHardwareID(hardwareId);
    statistics.setLastModifiedDateTime(epoch);
    statistics.setChanged(false);
    m_statistics.append(statistics);
}

ZRFileCard::~ZRFileCard()
{
    clear();
}

ZRStoredForm::Kind ZRFileCard::storedKind() const
{
    return m_type == FILECARD_VOCABULARY ? ZRStoredForm::VocabularyText : ZRStoredForm::CardText;
}

void ZRFileCard::collectStoredForms(QVector<ZRStoredForm::Pending>& pending) const
{
    m_storedQuestion.collect(m_question, storedKind(), pending);
    m_storedAnswer.collect(m_answer, storedKind(), pending);
    m_storedCrib.collect(m_crib, storedKind(), pending);
    for (const ZRMultipleChoiceOption* option : m_options) {
        option->collectStoredForms(pending);
    }
}

QString ZRFileCard::editorForm(const QString& text) const
{
    QString copy = text;
    ZRCardHtmlConverter::instance()->prepareHtmlForEditor(copy, m_type == FILECARD_VOCABULARY,
                                                          true);
    return copy;
}

QString ZRFileCard::question() const
{
    return m_storedQuestion.of(m_question, storedKind());
}

QString ZRFileCard::answer() const
{
    return m_storedAnswer.of(m_answer, storedKind());
}

QString ZRFileCard::crib() const
{
    return m_storedCrib.of(m_crib, storedKind());
}

void ZRFileCard::setQuestion(const QString& question)
{
    m_question = editorForm(question);
}

void ZRFileCard::setAnswer(const QString& answer)
{
    m_answer = editorForm(answer);
}

void ZRFileCard::setCrib(const QString& crib)
{
    m_crib = editorForm(crib);
}

void ZRFileCard::setQuestionHtml(const QString& html)
{
    m_question = html;
    m_plainCache.remove(KEY_QUESTION);
}

void ZRFileCard::setAnswerHtml(const QString& html)
{
    m_answer = html;
    m_plainCache.remove(KEY_ANSWER);
}

void ZRFileCard::setCribHtml(const QString& html)
{
    m_crib = html;
    m_plainCache.remove(KEY_CRIB);
}

void ZRFileCard::setQuestionHtml(const QString& html, const QString& plain)
{
    setQuestionHtml(html);
    m_handedPlain[KEY_QUESTION - 1].hand(html, plain);
}

void ZRFileCard::setAnswerHtml(const QString& html, const QString& plain)
{
    setAnswerHtml(html);
    m_handedPlain[KEY_ANSWER - 1].hand(html, plain);
}

void ZRFileCard::setCribHtml(const QString& html, const QString& plain)
{
    setCribHtml(html);
    m_handedPlain[KEY_CRIB - 1].hand(html, plain);
}

QString ZRFileCard::plainOf(int key, const QString& html) const
{
    QString plain;
    if (m_handedPlain[key - 1].answers(html, plain)) {
        return plain;
    }
    return plainTextOf(html);
}

bool ZRFileCard::makeTextsInert()
{
    bool changed = false;
    const struct
    {
        QString* text;
        int key;
    } texts[] = {{&m_question, KEY_QUESTION}, {&m_answer, KEY_ANSWER}, {&m_crib, KEY_CRIB}};
    for (const auto& entry : texts) {
        if (ZRCardHtmlSafety::makeInert(*entry.text)) {
            m_plainCache.remove(entry.key);
            changed = true;
        }
    }
    return changed;
}

QString ZRFileCard::cachedPlain(int key, const QString& html)
{
    if (!m_plainCache.contains(key)) {
        QString plain = plainOf(key, html);
        plain.replace(QChar(10), QChar(' '));
        m_plainCache.insert(key, plain.left(CACHED_PLAIN_LENGTH));
    }
    return m_plainCache.value(key);
}

QString ZRFileCard::cachedPlainQuestion()
{
    return cachedPlain(KEY_QUESTION, m_question);
}

QString ZRFileCard::cachedPlainAnswer()
{
    return cachedPlain(KEY_ANSWER, m_answer);
}

QString ZRFileCard::cachedPlainCrib()
{
    return cachedPlain(KEY_CRIB, m_crib);
}

QString ZRFileCard::plainQuestion() const
{
    return plainOf(KEY_QUESTION, m_question);
}

QString ZRFileCard::plainAnswer() const
{
    return plainOf(KEY_ANSWER, m_answer);
}

QString ZRFileCard::plainCrib() const
{
    return plainOf(KEY_CRIB, m_crib);
}

QString ZRFileCard::type() const
{
    return ZREnumMapping::instance().filecardTypeName(m_type);
}

void ZRFileCard::setType(const QString& name)
{
    m_type = ZREnumMapping::instance().filecardTypeValue(name);
}

void ZRFileCard::setExpirationDate(qlonglong ms)
{
    m_expirationDate = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QString ZRFileCard::displayType() const
{
    return ZREnumMapping::instance().displayTypeName(m_displayType);
}

void ZRFileCard::setDisplayTypeName(const QString& name)
{
    m_displayType = ZREnumMapping::instance().displayTypeValue(name);
}

void ZRFileCard::setVocabCard(bool vocabulary)
{
    if (vocabulary) {
        m_type = FILECARD_VOCABULARY;
    } else if (m_type == FILECARD_VOCABULARY) {
        m_type = FILECARD_TEXT;
    }
}

ZRMultipleChoiceOption* ZRFileCard::multipleChoiceOptionAt(int index) const
{
    if (index < 0 || index >= m_options.size()) {
        return nullptr;
    }
    return m_options.at(index);
}

ZRAnswerInputItem* ZRFileCard::answerInputItemByUuid(const QString& uuid) const
{
    for (ZRAnswerInputItem* item : m_inputItems) {
        if (item->uuid() == uuid) {
            return item;
        }
    }
    return nullptr;
}

ZRFilecardLearningMethod* ZRFileCard::recordFor(ZRLearningMethod method)
{
    for (ZRFilecardLearningMethod& record : m_learningMethods) {
        if (record.learningMethod() == method) {
            return &record;
        }
    }
    return nullptr;
}

const ZRFilecardLearningMethod* ZRFileCard::recordFor(ZRLearningMethod method) const
{
    for (const ZRFilecardLearningMethod& record : m_learningMethods) {
        if (record.learningMethod() == method) {
            return &record;
        }
    }
    return nullptr;
}

bool ZRFileCard::findLearningMethodRecord(ZRLearningMethod method,
                                          ZRFilecardLearningMethod*& record)
{
    ZRFilecardLearningMethod* found = recordFor(method);
    if (!found) {
        return false;
    }
    record = found;
    return true;
}

int ZRFileCard::currentBoxForLearningMethod(ZRLearningMethod method) const
{
    const ZRFilecardLearningMethod* record = recordFor(method);
    return record ? record->currentBox() : -1;
}

void ZRFileCard::setCurrentBoxForLearningMethod(int box, ZRLearningMethod method)
{
    if (ZRFilecardLearningMethod* record = recordFor(method)) {
        record->setCurrentBox(box);
        record->setChanged(true);
    }
}

void ZRFileCard::setLearningMethodActivated(bool activated, ZRLearningMethod method)
{
    if (ZRFilecardLearningMethod* record = recordFor(method)) {
        record->setActivated(activated);
    }
}

bool ZRFileCard::isLearningMethodActivated(ZRLearningMethod method) const
{
    const ZRFilecardLearningMethod* record = recordFor(method);
    return record && record->activated();
}

void ZRFileCard::setLastLearnedNow(ZRLearningMethod method)
{
    if (ZRFilecardLearningMethod* record = recordFor(method)) {
        record->setLastLearnedDateTime(ZRModelClock::currentUtc());
    }
}

void ZRFileCard::lastLearned(ZRLearningMethod method, QDateTime& out) const
{
    if (const ZRFilecardLearningMethod* record = recordFor(method)) {
        out = record->lastLearnedDateTime();
    }
}

bool ZRFileCard::findStatisticsForDevice(const ZRDeviceEntity& device,
                                         ZRFilecardStatistics*& record)
{
    for (ZRFilecardStatistics& statistics : m_statistics) {
        if (statistics.device().hardwareID() == device.hardwareID()) {
            record = &statistics;
            return true;
        }
    }
    return false;
}

void ZRFileCard::processDownloadedTexts(bool rowIsNew)
{
    if (m_type == FILECARD_VOCABULARY) {
        return;
    }
    ZRCardHtmlConverter* converter = ZRCardHtmlConverter::instance();
    if (!rowIsNew) {
        ZREntityStore::instance()->deleteFormulasFromFilecard(id());
    }

    QString question = m_question;
    converter->convertFormulasForLocalUse(question, this);
    setQuestionHtml(question);
    QString crib = m_crib;
    converter->convertFormulasForLocalUse(crib, this);
    setCribHtml(crib);

    if (m_type == FILECARD_MULTIPLECHOICE) {
        for (ZRMultipleChoiceOption* option : qAsConst(m_options)) {
            QString answer = option->answerHtml();
            converter->convertFormulasForLocalUse(answer, this);
            option->setAnswerHtml(answer);
            QString explanation = option->explanationHtml();
            converter->convertFormulasForLocalUse(explanation, this);
            option->setExplanationHtml(explanation);
        }
    } else {
        QString answer = m_answer;
        converter->convertFormulasForLocalUse(answer, this);
        setAnswerHtml(answer);
    }
}

void ZRFileCard::removeVideoPlaceholdersEverywhere()
{
    ZRCardHtmlConverter* converter = ZRCardHtmlConverter::instance();
    QString answer = m_answer;
    converter->removeVideoPlaceholders(answer);
    setAnswerHtml(answer);
    QString question = m_question;
    converter->removeVideoPlaceholders(question);
    setQuestionHtml(question);
    QString crib = m_crib;
    converter->removeVideoPlaceholders(crib);
    setCribHtml(crib);
    if (m_type == FILECARD_MULTIPLECHOICE) {
        for (ZRMultipleChoiceOption* option : qAsConst(m_options)) {
            QString optionAnswer = option->answerHtml();
            converter->removeVideoPlaceholders(optionAnswer);
            option->setAnswerHtml(optionAnswer);
            QString explanation = option->explanationHtml();
            converter->removeVideoPlaceholders(explanation);
            option->setExplanationHtml(explanation);
        }
    }
}

bool ZRFileCard::replaceInTexts(const ZRFileCard* source, const QString& oldName,
                                const QString& newName)
{
    bool replaced = false;
    if (source->m_question.contains(oldName)) {
        setQuestionHtml(QString(m_question).replace(oldName, newName));
        replaced = true;
    }
    if (source->m_crib.contains(oldName)) {
        setCribHtml(QString(m_crib).replace(oldName, newName));
        replaced = true;
    }
    if (m_type == FILECARD_MULTIPLECHOICE) {
        for (ZRMultipleChoiceOption* option : qAsConst(m_options)) {
            if (option->answerHtml().contains(oldName)) {
                option->setAnswerHtml(option->answerHtml().replace(oldName, newName));
                replaced = true;
            }
            if (option->explanationHtml().contains(oldName)) {
                option->setExplanationHtml(option->explanationHtml().replace(oldName, newName));
                replaced = true;
            }
        }
    } else if (source->m_answer.contains(oldName)) {
        setAnswerHtml(QString(m_answer).replace(oldName, newName));
        replaced = true;
    }
    return replaced;
}

bool ZRFileCard::copyFrom(ZRFileCard* source, int lessonKey)
{
    ZREntityStore* store = ZREntityStore::instance();
    ZRCardHtmlConverter* converter = ZRCardHtmlConverter::instance();

    setTitleHtml(source->m_title);
    setAnswerHtml(source->m_answer);
    setQuestionHtml(source->m_question);
    setCribHtml(source->m_crib);
    m_type = source->m_type;
    m_shareable = source->m_shareable;
    m_shared = source->m_shared;

    m_userdata.setIs_favourite(source->m_userdata.is_favourite());
    m_userdata.setChanged(true);

    if (m_type == FILECARD_CLOZE) {
        m_displayType = source->m_displayType;
        m_pretendPossibleAnswers = source->m_pretendPossibleAnswers;
        m_casesensitive = source->m_casesensitive;
        for (const ZRAnswerInputItem* sourceItem : qAsConst(source->m_inputItems)) {
            auto* item = new ZRAnswerInputItem(this);
            item->copyFrom(sourceItem);
            if (source->m_answer.contains(sourceItem->uuid())) {
                QString answer = m_answer;
                converter->replaceInputId(answer, sourceItem->uuid(), item->uuid());
                setAnswerHtml(answer);
            }
            m_inputItems.append(item);
        }
    }
    if (m_type == FILECARD_MULTIPLECHOICE) {
        for (const ZRMultipleChoiceOption* sourceOption : qAsConst(source->m_options)) {
            auto* option = new ZRMultipleChoiceOption(this);
            option->copyFrom(sourceOption);
            m_options.append(option);
        }
    }

    setChanged(true);
    if (!store->storeFilecard(this, lessonKey, false)) {
        // Without its row the card has no key for its user data and media; whatever of
        // it did reach the database goes, as after a failed copy of a sound.
        if (id() != 0) {
            store->deleteFilecard(this);
        }
        return false;
    }
    bool copied = store->storeFilecardUserdata(m_userdata, id());
    QMap<QString, ZRMedia*> sourceMedia;
    // False also for a card without media, so only what it found counts.
    if (copied) {
        store->loadAllMediaForFilecard(sourceMedia, *source);
    }
    // Whether the texts now name the copies of the media: the card then changed again.
    bool textsRenamed = false;
    for (ZRMedia* media : qAsConst(sourceMedia)) {
        if (!copied) {
            break;
        }
        if (ZRMediaCopyRules::isNonCopyableMediaType(media->typeValue())) {
            removeVideoPlaceholdersEverywhere();
            textsRenamed = true;
            continue;
        }
        ZRMedia copy;
        copy.copyFrom(media);
        copy.setLessonKey(lessonKey);
        copy.setFilecardKey(id());
        const QString sourceName = media->mediaName();
        const int dot = sourceName.lastIndexOf(QLatin1Char('.'));
        const QString extension =
            QStringLiteral(".") + (dot >= 0 ? sourceName.mid(dot + 1) : sourceName);
        QString newName;
        if (m_type == FILECARD_VOCABULARY) {
            newName = sourceName.section(QLatin1Char('_'), 0, 0) + QStringLiteral("_") +
                      copy.mediaName() + extension;
            copy.setMediaName(newName);
        } else {
            newName = copy.mediaName() + extension;
            copy.setMediaName(newName);
            textsRenamed = replaceInTexts(source, sourceName, newName) || textsRenamed;
        }
        if (!store->storeMedia(&copy)) {
            copied = false;
            break;
        }

        if (media->typeValue() == AUDIO) {
            // Only one plain file name may name a file of the media folder.
            if (!ZRMediaCopyRules::isPlainFileName(sourceName) ||
                !ZRMediaCopyRules::isPlainFileName(newName)) {
                qDebug() << "ZRFileCard::copyFrom: refusing the media name" << sourceName;
                copied = false;
            } else {
                const QString folder = ZRModelFolders::mediaDirectory();
                copied = !folder.isEmpty() && QFile::copy(folder + QStringLiteral("/") + sourceName,
                                                          folder + QStringLiteral("/") + newName);
            }
        }
    }
    qDeleteAll(sourceMedia);
    if (!copied) {
        store->deleteFilecard(this);
        return false;
    }
    // The first store cleared the card's changed flag in memory (its row keeps it); a
    // second one is needed only when the texts changed since, and then as a change.
    // Without it the copy shows the source's media, which the source's deletion would
    // take away.
    if (textsRenamed) {
        setChanged(true);
        if (!store->storeFilecard(this, lessonKey, true)) {
            store->deleteFilecard(this);
            return false;
        }
    }
    return true;
}

void ZRFileCard::clear()
{
    m_options.clear();
    m_inputItems.clear();
    m_learningMethods.clear();
    m_statistics.clear();
    m_userdata.clear();
}
