#include "ZRAudioTextObject.h"
#include "ZRClozeLineEdit.h"
#include "ZRDatabase.h"
#include "ZRDesktopUrlRecorder.h"
#include "ZRDialog.h"
#include "ZREnumMapping.h"
#include "ZRFakeMediaEngine.h"
#include "ZRFileCard.h"
#include "ZRHtmlProcessor.h"
#include "ZRIODevice.h"
#include "ZRImageTextObject.h"
#include "ZRInputTextObject.h"
#include "ZRLatexFormulaDialog.h"
#include "ZRLatexSvgRenderer.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRMediaObjectInserter.h"
#include "ZRModalResponder.h"
#include "ZRMultipleChoiceOption.h"
#include "ZRPopupResponder.h"
#include "ZRSettingsService.h"
#include "ZRTestDatabase.h"
#include "ZRTestLog.h"
#include "ZRTestMpeg.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRTextEdit.h"
#include "ZRTextObject.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRVideoTextObject.h"
#include "ZRWebEngineTestMain.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {
const QString kUser = QStringLiteral("mara@example.org");
constexpr int kLesson = 1;
constexpr int kCard = 20;
constexpr int kOtherCard = 21;

QByteArray pictureBytes(QSize size, const char* format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString imageTag(const QString& source, QSize size = QSize(37, 27))
{
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" />")
        .arg(source)
        .arg(size.width())
        .arg(size.height());
}

// MPEG audio frames with an ID3v1 tag that names a title.
QByteArray taggedMp3()
{
    QByteArray tag("TAG");
    tag += QByteArray("Herzschlag").leftJustified(30, '\0');
    tag += QByteArray(30 + 30 + 4 + 30, '\0');
    tag += char(0);
    return ZRTestMpeg::mpegFrames(40) + tag;
}

int mediaRows()
{
    return ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia"));
}

// Answers every message box that comes while it lives and keeps their titles.
class BoxRecorder
{
public:
    BoxRecorder()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            auto dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            auto title = dialog->findChild<QLabel*>(QStringLiteral("title"));
            titles << (title ? title->text() : dialog->windowTitle());
            dialog->reject();
        });
        m_timer.start();
    }
    QStringList titles;

private:
    QTimer m_timer;
};

class RecordingTextEdit : public ZRTextEdit
{
public:
    using ZRTextEdit::ZRTextEdit;
    QList<QUrl> loaded;
    QVariant loadResource(int type, const QUrl& name) override
    {
        loaded.append(name);
        return ZRTextEdit::loadResource(type, name);
    }
    using ZRTextEdit::insertFromMimeData;
};

// The owner's answer: the video import's upward call, as the media service makes it.
void insertThroughInterface(ZRMediaObjectInserter* inserter, ZRMedia* media)
{
    inserter->insertMediaObject(media, QSize());
}
} // namespace

class tst_TextEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void loadingLeavesNoUndoStep();
    void handsBackTheEditorForm();
    void mediaFieldSizes_data();
    void mediaFieldSizes();
    void dropsPictureAndDocument();
    void dropsSound();
    void backspaceAfterSound();
    void cutKeepsPlayers();
    void refusalsStopTheDrop_data();
    void refusalsStopTheDrop();
    void sizeLimit_data();
    void sizeLimit();
    void importImageFileFailures_data();
    void importImageFileFailures();
    void undoOfPastedPictures();
    void foreignRichTextStaysText();
    void pastedNamesReadNoFile_data();
    void pastedNamesReadNoFile();
    void vocabularyCardRefusesMedia();
    void copyLeavesPlayersOut();
    void boldWithoutSelection();
    void fontSizes_data();
    void fontSizes();
    void links_data();
    void links();
    void linksShowBlue();
    void listToggledTwice();
    void returnInEmptyListItem();
    void superscriptAndSubscriptKeys();
    void deletingWords();
    void undoAndRedoKeys();
    void ctrlClickOpensLinks_data();
    void ctrlClickOpensLinks();
    void formulaInsertedAsOneStep();
    void changedFormulaIsRenamed();
    void mediaInsertedFromBelow();
    void videoInsertedFromBelow();
    void linkToolTips_data();
    void linkToolTips();
    void newCardKey();
    void contextMenus_data();
    void contextMenus();
    void removeRequest();
    void newGap();
    void gapFontSizes_data();
    void gapFontSizes();
    void clozeHtmlCarriesGapLooks();
    void typedGapTexts();
    void arrowsStepIntoGaps();
    void vocabularyMargins();

private:
    ZRMedia* storedPicture(const QString& name, QSize size, int cardId = kCard);
    void showEditor();
    ZRImageTextObject* pictureAt(int index) const;
    QString writeFile(const QString& name, const QByteArray& bytes);
    QMimeData* fileDrop(const QStringList& paths);

    ZRTestDatabase m_database;
    QTemporaryDir m_files;
    std::unique_ptr<ZRLatexSvgRenderer> m_pRenderer;
    std::unique_ptr<ZRFileCard> m_card;
    std::unique_ptr<ZRMediaContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    RecordingTextEdit* m_edit = nullptr;
};

void tst_TextEdit::initTestCase()
{
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, QStringLiteral("6d5c4b3a-2918-4f7e-8d6c-5b4a39281706"));
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    QVERIFY(m_database.open());
    QVERIFY(m_files.isValid());
    ZRFakeMediaEngine::install();
    ZRHtmlProcessor::instance();
    m_pRenderer = std::make_unique<ZRLatexSvgRenderer>();
    QTRY_VERIFY_WITH_TIMEOUT(m_pRenderer->isReady(), 30000);
    ZRLatexSvgRenderer* renderer = m_pRenderer.get();
    ZRTextEdit::setFormulaDialogFactory([renderer](QWidget* parent, Qt::WindowFlags flags) {
        auto dialog = new ZRLatexFormulaDialog(parent, flags);
        dialog->setRenderer(renderer);
        return dialog;
    });
}

void tst_TextEdit::cleanupTestCase()
{
    ZRTextEdit::setFormulaDialogFactory({});
    ZRFakeMediaEngine::uninstall();
    m_pRenderer.reset();
    ZRHtmlProcessor::deleteInstance();
    m_database.close();
}

void tst_TextEdit::init()
{
    QVERIFY(ZRTestDatabase::clearContent());
    QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM ZRMedia")));
    QVERIFY(ZRTestDatabase::addLesson(kLesson, 1, 0));
    QVERIFY(ZRTestDatabase::addCard(kCard, kLesson, 9000 + kCard));
    QVERIFY(ZRTestDatabase::addCard(kOtherCard, kLesson, 9000 + kOtherCard));
    m_card = std::make_unique<ZRFileCard>();
    m_card->setId(kCard);
    m_card->setCloudID(9000 + kCard);
    m_container = std::make_unique<ZRMediaContainer>();
    m_container->setCurrentFilecard(m_card.get());
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 420);
    m_edit = new RecordingTextEdit(m_window.get());
    m_edit->setGeometry(10, 10, 620, 400);
    m_edit->setTextEditType(ZRTextEdit::Question);
    m_edit->setMediaProgressSource(m_container.get());
    m_edit->setFileCard(m_card.get());
}

void tst_TextEdit::cleanup()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_container.reset();
    m_card.reset();
    QApplication::clipboard()->clear();
}

ZRMedia* tst_TextEdit::storedPicture(const QString& name, QSize size, int cardId)
{
    auto media = std::make_unique<ZRMedia>();
    media->setMediaName(name);
    media->setTypeValue(IMAGE);
    media->setData(pictureBytes(size));
    media->setFilecardKey(cardId);
    if (!ZRTestDatabase::database()->storeMedia(*media))
        return nullptr;
    return cardId == kCard ? m_container->getMediaByName(name) : nullptr;
}

void tst_TextEdit::showEditor()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_edit->setFocus();
}

ZRImageTextObject* tst_TextEdit::pictureAt(int index) const
{
    if (index >= m_edit->documentObjects().size())
        return nullptr;
    return qobject_cast<ZRImageTextObject*>(m_edit->documentObjects().at(index));
}

QString tst_TextEdit::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

QMimeData* tst_TextEdit::fileDrop(const QStringList& paths)
{
    auto mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

// ---- Loading and handing back -------------------------------------------------------------

void tst_TextEdit::loadingLeavesNoUndoStep()
{
    storedPicture(QStringLiteral("a.png"), QSize(40, 20));
    m_edit->setHtml(QStringLiteral("<p>Hund ") + imageTag("zrimage_a.png") +
                    QStringLiteral(" und <b>Katze</b></p>"));
    QCOMPARE(m_edit->documentObjects().size(), 1);
    QVERIFY(!m_edit->document()->isUndoAvailable());
    QVERIFY(!m_edit->document()->isModified());
    QVERIFY(m_edit->isUndoRedoEnabled());
    QSignalSpy merged(m_edit, &ZRTextEdit::formatMerged);
    m_edit->setHtml(QStringLiteral("neu"));
    QCOMPARE(merged.count(), 1);
    QVERIFY(m_edit->documentObjects().isEmpty());
    QVERIFY(!m_edit->document()->isUndoAvailable());
    QVERIFY(!m_edit->document()->isModified());
}

void tst_TextEdit::handsBackTheEditorForm()
{
    ZRMedia* media = storedPicture(QStringLiteral("a.png"), QSize(40, 20));
    QVERIFY(media);
    m_edit->setHtml(QStringLiteral("<p>Hund ") + imageTag("zrimage_a.png", QSize(57, 37)) +
                    QStringLiteral("</p>"));
    const QString html = m_edit->toHtml();
    QVERIFY(html.contains(QLatin1String("<!DOCTYPE HTML")));
    QVERIFY2(html.contains(QLatin1String("src=\"zrimage_a.png\"")), qPrintable(html));
    // The card keeps the editor form and hands out the stored form.
    m_card->setAnswerHtml(html);
    QCOMPARE(m_card->answerHtml(), html);
    const QString stored = m_card->property("answer").toString();
    QVERIFY2(stored.contains(QLatin1String("src=\"a.png\"")), qPrintable(stored));
    QVERIFY(!stored.contains(QLatin1String("zrimage_")));
    QVERIFY(!stored.contains(QLatin1String("<!DOCTYPE")));

    // A plain cloze card hands back the body alone.
    m_card->setTypeValue(FILECARD_CLOZE);
    m_card->setDisplayType(DISPLAY_CLOZE);
    const QString body = m_edit->toHtml();
    QVERIFY(!body.contains(QLatin1String("<body")));
    QVERIFY(!body.contains(QLatin1String("</html>")));
    QVERIFY(body.contains(QLatin1String("Hund")));
}

void tst_TextEdit::mediaFieldSizes_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("enlarged to the height") << QSize(100, 50) << QSize(264, 132);
    QTest::newRow("reduced to the width") << QSize(1230, 132) << QSize(615, 66);
    QTest::newRow("fits exactly") << QSize(615, 132) << QSize(615, 132);
}

void tst_TextEdit::mediaFieldSizes()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    ZRMedia* media = storedPicture(QStringLiteral("field.png"), picture);
    QVERIFY(media);
    m_edit->setTextEditType(ZRTextEdit::QuestionPicture);
    m_edit->setMediaHtml(media);
    const QString html = m_edit->ZRPlaceHolderTextEdit::toHtml();
    QVERIFY2(
        html.contains(
            QStringLiteral("width=\"%1\" height=\"%2\"").arg(shown.width()).arg(shown.height())),
        qPrintable(html));
    QCOMPARE(m_edit->documentObjects().size(), 1);
    QCOMPARE(m_edit->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    m_edit->setMediaHtml(nullptr);
    QVERIFY(m_edit->toPlainText().isEmpty());
}

// ---- Paste, drop and import ------------------------------------------------------------------

void tst_TextEdit::dropsPictureAndDocument()
{
    const QString picture = writeFile(QStringLiteral("photo.dat"), pictureBytes(QSize(80, 40)));
    const QString document = writeFile(QStringLiteral("notes.pdf"), QByteArray("%PDF-1.4 x"));
    QSignalSpy save(m_edit, &ZRTextEdit::textMustBeSaved);
    const qint64 logStart = ZRTestLog::size();
    std::unique_ptr<QMimeData> drop(fileDrop({picture, document}));
    m_edit->insertFromMimeData(drop.get());

    // The picture is recognised by its content, whatever its suffix.
    QCOMPARE(m_edit->documentObjects().size(), 1);
    ZRImageTextObject* object = pictureAt(0);
    QVERIFY(object);
    QCOMPARE(object->media()->originalName(), QStringLiteral("photo.dat"));
    QVERIFY(object->media()->mediaName().endsWith(QLatin1String(".png")));
    QCOMPARE(object->media()->fileCardKey(), kCard);
    QCOMPARE(mediaRows(), 1);
    // The document made no media: an ERROR line names it.
    const QString log = ZRTestLog::since(logStart);
    QVERIFY2(log.contains(QLatin1String("ERROR")) && log.contains(document), qPrintable(log));
    QCOMPARE(save.count(), 2); // the picture's insertion, then the end of the drop
}

void tst_TextEdit::refusalsStopTheDrop_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("title");
    QTest::newRow("e-book") << "book.epub" << qint64(15132);
    QTest::newRow("video") << "clip.mp4" << qint64(15132);
    QTest::newRow("unlisted suffix") << "data.xyz" << qint64(32418);
}

void tst_TextEdit::refusalsStopTheDrop()
{
    QFETCH(QString, file);
    QFETCH(qint64, title);
    const QString refused = writeFile(file, QByteArray("not a picture"));
    const QString picture = writeFile(QStringLiteral("after.png"), pictureBytes(QSize(10, 10)));
    QSignalSpy save(m_edit, &ZRTextEdit::textMustBeSaved);
    BoxRecorder boxes;
    std::unique_ptr<QMimeData> drop(fileDrop({refused, picture}));
    m_edit->insertFromMimeData(drop.get());
    QCOMPARE(boxes.titles, QStringList{ZRTextTable::text(title)});
    QVERIFY(m_edit->documentObjects().isEmpty());
    QCOMPARE(save.count(), 0);
    QCOMPARE(mediaRows(), 0);
}

void tst_TextEdit::sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("refused");
    QTest::newRow("at the limit") << qint64(524288000) << false;
    QTest::newRow("one byte more") << qint64(524288001) << true;
}

void tst_TextEdit::sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, refused);
    // A sparse document file: the size test decides before anything is read.
    const QString large = writeFile(QStringLiteral("large.pdf"), QByteArray());
    QVERIFY(QFile::resize(large, size));
    const QString picture = writeFile(QStringLiteral("after.png"), pictureBytes(QSize(10, 10)));
    const qint64 logStart = ZRTestLog::size();
    BoxRecorder boxes;
    std::unique_ptr<QMimeData> drop(fileDrop({large, picture}));
    m_edit->insertFromMimeData(drop.get());
    QCOMPARE(boxes.titles, refused ? QStringList{ZRTextTable::text(18137)} : QStringList());
    // Passing the size test, the document goes on to the import (which makes no media).
    QCOMPARE(ZRTestLog::since(logStart).contains(large), !refused);
    // The following file of the same drop is processed either way.
    QCOMPARE(m_edit->documentObjects().size(), 1);
    QFile::remove(large);
}

void tst_TextEdit::importImageFileFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("withCard");
    QTest::addColumn<qint64>("title");
    QTest::newRow("a TIFF picture") << pictureBytes(QSize(8, 8), "TIFF") << true << qint64(3145);
    QTest::newRow("not a picture") << QByteArray("text") << true << qint64(3145);
    QTest::newRow("cannot be stored") << pictureBytes(QSize(8, 8)) << false << qint64(687);
}

void tst_TextEdit::importImageFileFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, withCard);
    QFETCH(qint64, title);
    if (QByteArray(QTest::currentDataTag()).contains("TIFF") &&
        !QImageReader::supportedImageFormats().contains("tiff"))
        QSKIP("Qt reads no TIFF here");
    const QString path = writeFile(QStringLiteral("picture.img"), bytes);
    if (!withCard)
        m_container->setCurrentFilecard(nullptr);
    BoxRecorder boxes;
    QVERIFY(!m_edit->importImageFile(path));
    QCOMPARE(boxes.titles, QStringList{ZRTextTable::text(title)});
    QVERIFY(m_edit->documentObjects().isEmpty());
    QCOMPARE(mediaRows(), 0);
}

void tst_TextEdit::undoOfPastedPictures()
{
    // Card text copied from another card: each picture gets a copy for this card.
    QVERIFY(!storedPicture(QStringLiteral("p.png"), QSize(20, 10), kOtherCard));
    QVERIFY(!storedPicture(QStringLiteral("q.png"), QSize(30, 10), kOtherCard));
    QMimeData mime;
    mime.setHtml(QStringLiteral("<html><body>") + imageTag("zrimage_p.png") +
                 QStringLiteral(" und ") + imageTag("zrimage_q.png") +
                 QStringLiteral("</body></html>"));
    mime.setText(QString(QChar(0xFFFC)) + QStringLiteral(" und ") + QChar(0xFFFC));
    m_edit->insertFromMimeData(&mime);
    QCOMPARE(m_edit->documentObjects().size(), 2);
    QList<ZRMedia*> media;
    for (ZRTextObject* object : m_edit->documentObjects())
        media << object->media();
    for (ZRMedia* copy : qAsConst(media)) {
        QVERIFY(copy->mediaName() != QLatin1String("p.png") &&
                copy->mediaName() != QLatin1String("q.png"));
        QCOMPARE(copy->fileCardKey(), kCard);
    }
    QCOMPARE(mediaRows(), 4);

    m_edit->document()->undo();
    QVERIFY(m_edit->documentObjects().isEmpty());
    for (ZRMedia* copy : qAsConst(media))
        QCOMPARE(copy->statusValue(), int(REMOVED));
    m_edit->document()->redo();
    QCOMPARE(m_edit->documentObjects().size(), 2);
    for (ZRMedia* copy : qAsConst(media))
        QCOMPARE(copy->statusValue(), int(ACTIVE));
}

void tst_TextEdit::foreignRichTextStaysText()
{
    QMimeData mime;
    mime.setHtml(QStringLiteral("<html><body><p style=\"color:red\">a &lt; b</p></body></html>"));
    mime.setText(QStringLiteral("a < b"));
    m_edit->insertFromMimeData(&mime);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("a < b"));
    // Plain text alone arrives as it is too.
    QMimeData plain;
    plain.setText(QStringLiteral(" <i>x</i>"));
    m_edit->insertFromMimeData(&plain);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("a < b <i>x</i>"));
}

void tst_TextEdit::pastedNamesReadNoFile_data()
{
    QTest::addColumn<QString>("source");
    const QString home = QDir::homePath() + QStringLiteral("/secret.png");
    QTest::newRow("absolute path") << home;
    QTest::newRow("placeholder with a path") << QStringLiteral("zrimage_") + home;
    QTest::newRow("placeholder leaving the folder") << QStringLiteral("zrimage_../x.png");
}

void tst_TextEdit::pastedNamesReadNoFile()
{
    QFETCH(QString, source);
    QVERIFY(QFile(QDir::homePath()).exists());
    QVERIFY(ZRTestSupport::writeFile(QDir::homePath() + QStringLiteral("/secret.png"),
                                     pictureBytes(QSize(5, 5))));
    // A row of that name in the database must not be copied either.
    auto row = std::make_unique<ZRMedia>();
    row->setMediaName(QStringLiteral("../x.png"));
    row->setTypeValue(IMAGE);
    row->setData(pictureBytes(QSize(5, 5)));
    row->setFilecardKey(kOtherCard);
    QVERIFY(ZRTestDatabase::database()->storeMedia(*row));

    QMimeData mime;
    mime.setHtml(QStringLiteral("<html><body>a") + imageTag(source) +
                 QStringLiteral("b</body></html>"));
    mime.setText(QStringLiteral("a") + QChar(0xFFFC) + QStringLiteral("b"));
    m_edit->insertFromMimeData(&mime);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCoreApplication::processEvents();
    QVERIFY(m_edit->documentObjects().isEmpty());
    QCOMPARE(mediaRows(), 1);
    for (const QUrl& url : qAsConst(m_edit->loaded))
        QVERIFY2(!url.toString().contains(QLatin1String("secret")), qPrintable(url.toString()));
}

void tst_TextEdit::vocabularyCardRefusesMedia()
{
    m_card->setTypeValue(FILECARD_VOCABULARY);
    const QString picture = writeFile(QStringLiteral("v.png"), pictureBytes(QSize(10, 10)));
    std::unique_ptr<QMimeData> drop(fileDrop({picture}));
    m_edit->insertFromMimeData(drop.get());
    QMimeData bitmap;
    bitmap.setImageData(QImage(10, 10, QImage::Format_RGB32));
    m_edit->insertFromMimeData(&bitmap);
    QVERIFY(m_edit->documentObjects().isEmpty());
    QCOMPARE(mediaRows(), 0);
    QMimeData plain;
    plain.setText(QStringLiteral("Wort"));
    m_edit->insertFromMimeData(&plain);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("Wort"));
}

void tst_TextEdit::copyLeavesPlayersOut()
{
    storedPicture(QStringLiteral("a.png"), QSize(20, 10));
    // The sound's placeholder stays an unbound character here; what the copy makes of
    // its tag is the same.
    m_edit->setHtml(QStringLiteral("x") + imageTag("zrimage_a.png") + QStringLiteral("y") +
                    imageTag("zraudio_s.mp3") + QStringLiteral("z"));
    // A first selection across a player is dropped; the next one stands.
    m_edit->selectAll();
    QVERIFY(!m_edit->textCursor().hasSelection());
    m_edit->selectAll();
    QVERIFY(m_edit->textCursor().hasSelection());
    std::unique_ptr<QMimeData> mime(m_edit->mimeDataWithoutPlayers(nullptr));
    QVERIFY2(mime->html().contains(QLatin1String("zrimage_a.png")), qPrintable(mime->html()));
    QVERIFY(!mime->html().contains(QLatin1String("zraudio_")));
    QVERIFY(mime->html().contains(QLatin1String("z")));
    QStringList tags;
    std::unique_ptr<QMimeData> cut(m_edit->mimeDataWithoutPlayers(&tags));
    QCOMPARE(tags.size(), 1);
    QVERIFY(tags.first().contains(QLatin1String("zraudio_s.mp3")));
    QVERIFY(!tags.first().contains(QLatin1String("zrimage_")));
}

// ---- Formatting, keys and mouse -------------------------------------------------------------

void tst_TextEdit::boldWithoutSelection()
{
    showEditor();
    QTest::keyClicks(m_edit, QStringLiteral("hello world"));
    QSignalSpy locked(m_edit, &ZRTextEdit::signalDisableTypeChange);
    m_edit->setSelectionBold(true);
    QVERIFY(!m_edit->textCursor().hasSelection());
    QCOMPARE(locked.count(), 1);
    QTest::keyClicks(m_edit, QStringLiteral("er"));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("hello worlder"));
    QTextCursor probe(m_edit->document());
    auto weightAt = [&](int position) {
        probe.setPosition(position + 1);
        return probe.charFormat().fontWeight();
    };
    QCOMPARE(weightAt(0), int(QFont::Normal));
    QCOMPARE(weightAt(6), int(QFont::Bold));
    QCOMPARE(weightAt(10), int(QFont::Bold));
    QCOMPARE(weightAt(12), int(QFont::Bold)); // typed after the command
}

void tst_TextEdit::fontSizes_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("points");
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("half") << "10.5" << 10.5;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("text") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void tst_TextEdit::fontSizes()
{
    QFETCH(QString, size);
    QFETCH(double, points);
    m_edit->setHtml(QStringLiteral("<p style=\"font-size:9pt\">Wort</p>"));
    m_edit->selectAll();
    QSignalSpy locked(m_edit, &ZRTextEdit::signalDisableTypeChange);
    m_edit->setSelectionFontSize(size);
    QTextCursor probe(m_edit->document());
    probe.setPosition(2);
    QCOMPARE(probe.charFormat().fontPointSize(), points > 0 ? points : 9.0);
    QCOMPARE(locked.count(), points > 0 ? 1 : 0);
}

void tst_TextEdit::links_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("href");
    QTest::newRow("bare address") << "example.com" << true << "http://example.com";
    QTest::newRow("https kept") << "https://example.org/a" << true << "https://example.org/a";
    QTest::newRow("mail") << "mailto:a@example.org" << true << "mailto:a@example.org";
    QTest::newRow("only a beginning") << "http://" << true << "";
    QTest::newRow("cancelled") << "example.com" << false << "";
}

void tst_TextEdit::links()
{
    QFETCH(QString, answer);
    QFETCH(bool, confirm);
    QFETCH(QString, href);
    showEditor();
    QTest::keyClicks(m_edit, QStringLiteral("Siehe "));
    ZRModalResponder responder([&](QWidget* dialog) {
        auto line = dialog->findChild<QLineEdit*>(QStringLiteral("text"));
        QVERIFY(line);
        line->setText(answer);
        dialog
            ->findChild<QAbstractButton*>(confirm ? QStringLiteral("yes")
                                                  : QStringLiteral("cancel"))
            ->click();
    });
    m_edit->insertLink();
    QVERIFY(responder.answered());
    if (href.isEmpty()) {
        QCOMPARE(m_edit->toPlainText(), QStringLiteral("Siehe "));
        return;
    }
    // Without a selection the address itself becomes the link text.
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("Siehe ") + href);
    QTextCursor probe(m_edit->document());
    probe.setPosition(8);
    QVERIFY(probe.charFormat().isAnchor());
    QCOMPARE(probe.charFormat().anchorHref(), href);
    // Typing at the link's end does not lengthen it.
    QTest::keyClicks(m_edit, QStringLiteral(" ok"));
    probe.setPosition(m_edit->document()->characterCount() - 1);
    QVERIFY(!probe.charFormat().isAnchor());
}

void tst_TextEdit::linksShowBlue()
{
    m_edit->setHtml(QStringLiteral("<p>vor <a href=\"http://example.com\" "
                                   "style=\"color:#ff0000; text-decoration:none\">Link</a></p>"));
    const QTextBlock block = m_edit->document()->begin();
    bool shown = false;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.start == 4 && range.length == 4) {
            shown = range.format.foreground().color() == QColor(Qt::blue) &&
                    range.format.underlineStyle() == QTextCharFormat::SingleUnderline;
        }
    }
    QVERIFY(shown);
    // The document keeps its own format.
    QTextCursor probe(m_edit->document());
    probe.setPosition(6);
    QCOMPARE(probe.charFormat().foreground().color(), QColor(Qt::red));
}

void tst_TextEdit::listToggledTwice()
{
    showEditor();
    QTest::keyClicks(m_edit, QStringLiteral("Punkt"));
    m_edit->toggleList(QTextListFormat::ListDecimal);
    QTextBlock block = m_edit->document()->begin();
    QVERIFY(block.textList());
    QCOMPARE(block.textList()->format().style(), QTextListFormat::ListDecimal);
    // The other style makes a new list of that style.
    m_edit->toggleList(QTextListFormat::ListDisc);
    QCOMPARE(m_edit->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
    m_edit->toggleList(QTextListFormat::ListDisc);
    block = m_edit->document()->begin();
    QVERIFY(!block.textList());
    QCOMPARE(block.blockFormat().indent(), 0);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("Punkt"));
    m_edit->indentLeft();
    QCOMPARE(m_edit->document()->begin().blockFormat().indent(), 0);
}

void tst_TextEdit::returnInEmptyListItem()
{
    showEditor();
    m_edit->toggleList(QTextListFormat::ListDisc);
    QTest::keyClicks(m_edit, QStringLiteral("eins"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    QVERIFY(m_edit->textCursor().currentList());
    QCOMPARE(m_edit->textCursor().currentList()->count(), 2);
    QTest::keyClick(m_edit, Qt::Key_Return);
    QVERIFY(!m_edit->textCursor().currentList());
    QCOMPARE(m_edit->textCursor().blockFormat().indent(), 0);
    QCOMPARE(m_edit->document()->blockCount(), 2);
    QTest::keyClicks(m_edit, QStringLiteral("danach"));
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("eins\ndanach"));
}

void tst_TextEdit::superscriptAndSubscriptKeys()
{
    showEditor();
    auto alignmentOfLast = [this]() {
        QTextCursor probe(m_edit->document());
        probe.movePosition(QTextCursor::End);
        return probe.charFormat().verticalAlignment();
    };
    QTest::keyClicks(m_edit, QStringLiteral("x"));
    QTest::keyClick(m_edit, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClicks(m_edit, QStringLiteral("2"));
    QCOMPARE(alignmentOfLast(), QTextCharFormat::AlignSuperScript);
    QTest::keyClick(m_edit, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClicks(m_edit, QStringLiteral("i"));
    QCOMPARE(alignmentOfLast(), QTextCharFormat::AlignSubScript);
    QTest::keyClick(m_edit, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClicks(m_edit, QStringLiteral("n"));
    QCOMPARE(alignmentOfLast(), QTextCharFormat::AlignNormal);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("x2in"));
}

void tst_TextEdit::deletingWords()
{
    showEditor();
    QTest::keyClicks(m_edit, QStringLiteral("eins zwei drei"));
    QTest::keyClick(m_edit, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("eins zwei "));
    QTest::keyClick(m_edit, Qt::Key_Home);
    QTest::keyClick(m_edit, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("zwei "));
}

void tst_TextEdit::undoAndRedoKeys()
{
    showEditor();
    QTest::keyClicks(m_edit, QStringLiteral("ab"));
    m_edit->selectAll();
    m_edit->setSelectionItalic(true);
    auto italic = [this]() {
        QTextCursor probe(m_edit->document());
        probe.setPosition(1);
        return probe.charFormat().fontItalic();
    };
    QVERIFY(italic());
    // The formatting is one step, each typed key one more.
    QTest::keySequence(m_edit, QKeySequence::Undo);
    QVERIFY(!italic());
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("ab"));
    QTest::keySequence(m_edit, QKeySequence::Undo);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("a"));
    QTest::keySequence(m_edit, QKeySequence::Undo);
    QCOMPARE(m_edit->toPlainText(), QString());
    QVERIFY(!m_edit->document()->isUndoAvailable());
    QTest::keySequence(m_edit, QKeySequence::Redo);
    QTest::keySequence(m_edit, QKeySequence::Redo);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("ab"));
    QVERIFY(!italic());
    QTest::keySequence(m_edit, QKeySequence::Redo);
    QVERIFY(italic());
    QVERIFY(!m_edit->document()->isRedoAvailable());
}

void tst_TextEdit::ctrlClickOpensLinks_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("releaseOnLink");
    QTest::addColumn<bool>("opened");
    QTest::newRow("ctrl+click") << "http://example.com/x" << true << true << true;
    QTest::newRow("moved off") << "http://example.com/x" << true << false << false;
    QTest::newRow("plain click") << "http://example.com/x" << false << true << false;
    QTest::newRow("file link") << "file:///etc/passwd" << true << true << false;
}

void tst_TextEdit::ctrlClickOpensLinks()
{
    QFETCH(QString, href);
    QFETCH(bool, ctrl);
    QFETCH(bool, releaseOnLink);
    QFETCH(bool, opened);
    ZRDesktopUrlRecorder recorder;
    m_edit->setHtml(QStringLiteral("<p><a href=\"%1\">Verweis</a></p><p>&nbsp;</p><p>weiter "
                                   "unten</p>")
                        .arg(href));
    showEditor();
    QTextCursor probe(m_edit->document());
    probe.setPosition(3);
    const QPoint onLink = m_edit->cursorRect(probe).center();
    probe.movePosition(QTextCursor::End);
    const QPoint offLink = m_edit->cursorRect(probe).center();
    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    QWidget* viewport = m_edit->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, onLink);
    if (!releaseOnLink)
        QTest::mouseMove(viewport, offLink);
    QCOMPARE(recorder.urls.size(), 0); // nothing opens on the press
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, releaseOnLink ? onLink : offLink);
    QCOMPARE(recorder.urls.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(recorder.urls.first(), QUrl(href));
    QCOMPARE(m_edit->pressState(), int(ZRTextEdit::NothingPressed));
}

void tst_TextEdit::formulaInsertedAsOneStep()
{
    showEditor();
    QTest::keyClicks(m_edit, QStringLiteral("Bruch: "));
    ZRModalResponder responder([](QWidget* widget) {
        auto dialog = qobject_cast<ZRLatexFormulaDialog*>(widget);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->formulaLine(), QStringLiteral("\\frac{a}{b}"));
        dialog->buttons()->button(QDialogButtonBox::Ok)->click();
    });
    m_edit->slotInsertLatexFormula();
    QVERIFY(responder.answered());
    QCOMPARE(m_edit->documentObjects().size(), 1);
    ZRImageTextObject* formula = pictureAt(0);
    QVERIFY(formula);
    ZRMedia* media = formula->media();
    QCOMPARE(media->latexFormula(), QStringLiteral("\\frac{a}{b}"));
    QVERIFY(media->data().startsWith("<svg"));
    QVERIFY(media->mediaName().endsWith(QLatin1String(".svg")));
    QCOMPARE(media->originalName(), QStringLiteral("latex-generated-image.svg"));
    QCOMPARE(formula->size().height(), 40 + ZRImageTextObject::Margin);
    QCOMPARE(mediaRows(), 1);
    m_edit->document()->undo();
    QVERIFY(m_edit->documentObjects().isEmpty());
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("Bruch: "));
}

void tst_TextEdit::changedFormulaIsRenamed()
{
    showEditor();
    auto typeFormula = [](const QString& text) {
        return ZRModalResponder([text](QWidget* widget) {
            auto dialog = qobject_cast<ZRLatexFormulaDialog*>(widget);
            dialog->formulaLine()->clear();
            QTest::keyClicks(dialog->formulaLine(), text);
            dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        });
    };
    {
        auto responder = typeFormula(QStringLiteral("a^2"));
        m_edit->slotInsertLatexFormula();
    }
    ZRImageTextObject* formula = pictureAt(0);
    QVERIFY(formula);
    ZRMedia* media = formula->media();
    const QString firstName = media->mediaName();
    const QByteArray firstSvg = media->data();

    // The same text again changes nothing.
    {
        QString shown;
        ZRModalResponder responder([&shown](QWidget* widget) {
            auto dialog = qobject_cast<ZRLatexFormulaDialog*>(widget);
            shown = dialog->formulaLine()->text();
            dialog->buttons()->button(QDialogButtonBox::Ok)->click();
        });
        m_edit->slotInsertLatexFormula(media, formula);
        QCOMPARE(shown, QStringLiteral("a^2"));
    }
    QCOMPARE(media->mediaName(), firstName);

    {
        auto responder = typeFormula(QStringLiteral("\\frac{a}{b}"));
        m_edit->slotInsertLatexFormula(media, formula);
    }
    QCOMPARE(formula->media(), media);
    QVERIFY(media->mediaName() != firstName);
    QVERIFY(media->mediaName().endsWith(QLatin1String(".svg")));
    QCOMPARE(media->latexFormula(), QStringLiteral("\\frac{a}{b}"));
    QVERIFY(media->data() != firstSvg);
    QCOMPARE(m_container->getMediaByName(media->mediaName()), media);
    QVERIFY(!m_container->getMediaByName(firstName));
    QCOMPARE(formula->size().height(), 40 + ZRImageTextObject::Margin);
    QVERIFY(m_edit->toHtml().contains(QStringLiteral("zrimage_") + media->mediaName()));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia WHERE mediaName = "
                                             "'%1' AND latexFormula = '\\frac{a}{b}'")
                                  .arg(media->mediaName())),
             1);
}

void tst_TextEdit::mediaInsertedFromBelow()
{
    // The caller's media (a stored row) stays the caller's; the object shows the
    // container's own media of that row.
    ZRMedia media;
    media.setMediaName(QStringLiteral("below.png"));
    media.setTypeValue(IMAGE);
    media.setData(pictureBytes(QSize(30, 20)));
    media.setFilecardKey(kCard);
    QVERIFY(ZRTestDatabase::database()->storeMedia(media));
    QSignalSpy save(m_edit, &ZRTextEdit::textMustBeSaved);
    insertThroughInterface(m_edit, &media);
    QCOMPARE(m_edit->documentObjects().size(), 1);
    ZRTextObject* object = m_edit->documentObjects().first();
    QVERIFY(object->media() != &media);
    QCOMPARE(object->media(), m_container->getMediaByName(QStringLiteral("below.png")));
    QCOMPARE(object->size(), QSize(30, 20) + QSize(17, 17));
    QCOMPARE(save.count(), 1);

    // A media no container holds is copied for the editor.
    m_container->setCurrentFilecard(nullptr);
    ZRMedia loose;
    loose.setMediaName(QStringLiteral("loose.png"));
    loose.setTypeValue(IMAGE);
    loose.setData(pictureBytes(QSize(10, 10)));
    insertThroughInterface(m_edit, &loose);
    QCOMPARE(m_edit->documentObjects().size(), 2);
    QCOMPARE(m_edit->documentObjects().last()->media()->mediaName(), QStringLiteral("loose.png"));
    QVERIFY(m_edit->documentObjects().last()->media() != &loose);
}

void tst_TextEdit::videoInsertedFromBelow()
{
    // As the video import stores it: a row of the card, then the upward call.
    ZRMedia media;
    media.setMediaName(QStringLiteral("clip.webm"));
    media.setTypeValue(STREAMINGVIDEO);
    media.setOriginalName(QStringLiteral("Ausflug.webm"));
    media.setFilecardKey(kCard);
    QVERIFY(ZRTestDatabase::database()->storeMedia(media));
    showEditor();
    QTest::keyClicks(m_edit, QStringLiteral("Film: "));
    insertThroughInterface(m_edit, &media);
    QCOMPARE(m_edit->documentObjects().size(), 1);
    auto video = qobject_cast<ZRVideoTextObject*>(m_edit->documentObjects().first());
    QVERIFY(video);
    QCOMPARE(video->media(), m_container->getMediaByName(QStringLiteral("clip.webm")));
    QCOMPARE(video->position(), 6);
    QVERIFY(m_edit->toHtml().contains(QLatin1String("zrvideo_clip.webm")));
    m_edit->document()->undo();
    QVERIFY(m_edit->documentObjects().isEmpty());
}

void tst_TextEdit::linkToolTips_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("tip");
    QTest::newRow("editable") << false << "<p>http://example.com\n<i>(strg+click)</i></p>";
    QTest::newRow("read-only") << true << "http://example.com";
}

void tst_TextEdit::linkToolTips()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, tip);
    m_edit->setReadOnly(readOnly);
    m_edit->setHtml(QStringLiteral("<p><a href=\"http://example.com\">Verweis</a></p>"));
    showEditor();
    QTextCursor probe(m_edit->document());
    probe.setPosition(3);
    const QPoint onLink = m_edit->cursorRect(probe).center();
    const QPoint at = m_edit->viewport()->mapTo(m_edit, onLink);
    QHelpEvent help(QEvent::ToolTip, at, m_edit->mapToGlobal(at));
    QVERIFY(QApplication::sendEvent(m_edit, &help));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    QToolTip::hideText();
}

void tst_TextEdit::newCardKey()
{
    showEditor();
    QSignalSpy save(m_edit, &ZRTextEdit::textMustBeSaved);
    QSignalSpy add(m_edit, &ZRTextEdit::signalAddNewFilecard);
    QTest::keyClick(m_edit, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(add.count(), 1);
    QCOMPARE(save.count(), 0);
    QTest::keyClicks(m_edit, QStringLiteral("neu"));
    QTest::keyClick(m_edit, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(add.count(), 2);
    QCOMPARE(save.count(), 1);
}

void tst_TextEdit::contextMenus_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("entries");
    const QString add = ZRTextTable::text(29281);
    const QString remove = ZRTextTable::text(19762);
    const QString redo = ZRTextTable::text(25864);
    const QString undo = ZRTextTable::text(193);
    const QString copy = ZRTextTable::text(24473);
    const QString paste = ZRTextTable::text(3576);
    const QString cut = ZRTextTable::text(16218);
    const QString all = ZRTextTable::text(24101);
    QTest::newRow("read-only viewer")
        << true << "textEditQuestion" << 0 << QStringList{copy, "", all};
    QTest::newRow("card text") << false << "textEditQuestion" << 0
                               << QStringList{redo, undo, "", copy, paste, cut, "", all};
    QTest::newRow("answer, one option")
        << false << "textBrowserAnswer" << 1
        << QStringList{add, "", redo, undo, "", copy, paste, cut, "", all};
    QTest::newRow("explanation, two options")
        << false << "textBrowserComment" << 2
        << QStringList{add, remove, "", redo, undo, "", copy, paste, cut, "", all};
}

void tst_TextEdit::contextMenus()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, name);
    QFETCH(int, options);
    QFETCH(QStringList, entries);
    if (options > 0) {
        m_card->setTypeValue(FILECARD_MULTIPLECHOICE);
        for (int i = 0; i < options; ++i)
            m_card->multipleChoiceOptions().append(new ZRMultipleChoiceOption(m_card.get()));
    }
    m_edit->setObjectName(name);
    m_edit->setReadOnly(readOnly);
    m_edit->setHtml(QStringLiteral("Text"));
    showEditor();
    QSignalSpy add(m_edit, &ZRTextEdit::signalMCAdd);
    ZRPopupResponder responder([&](QMenu* menu) {
        QVERIFY(menu->testAttribute(Qt::WA_TranslucentBackground));
        if (options > 0)
            menu->actions().first()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), m_edit->mapToGlobal({5, 5}));
    QApplication::sendEvent(m_edit->viewport(), &event);
    QVERIFY(responder.shown());
    QCOMPARE(responder.texts(), entries);
    QCOMPARE(add.count(), options > 0 ? 1 : 0);
}

void tst_TextEdit::removeRequest()
{
    QSignalSpy removed(m_edit, &ZRTextEdit::signalMCRemove);
    QVERIFY(!m_edit->isRemoveRequested());
    m_edit->slotRemove();
    QVERIFY(m_edit->isRemoveRequested());
    QCOMPARE(removed.count(), 1);
}

void tst_TextEdit::dropsSound()
{
    const QString song = writeFile(QStringLiteral("song.mp3"), taggedMp3());
    const QString mediaFolder = ZRSettingsService::getMediaDirectory();
    QSignalSpy save(m_edit, &ZRTextEdit::textMustBeSaved);
    std::unique_ptr<QMimeData> drop(fileDrop({song}));
    m_edit->insertFromMimeData(drop.get());

    QCOMPARE(m_edit->documentObjects().size(), 1);
    auto audio = qobject_cast<ZRAudioTextObject*>(m_edit->documentObjects().first());
    QVERIFY(audio);
    ZRMedia* media = audio->media();
    QCOMPARE(media->typeValue(), int(AUDIO));
    QVERIFY(media->mediaName().endsWith(QLatin1String(".mp3")));
    QCOMPARE(media->originalName(), QStringLiteral("song.mp3"));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT COUNT(*) FROM ZRMedia WHERE type = 3 AND "
                                             "fk_filecard = %1")
                                  .arg(kCard)),
             1);
    // The media file is in the folder, enciphered and without the tag; the stripped
    // temporary copy is gone.
    ZRIODevice device(mediaFolder + QLatin1Char('/') + media->mediaName(), nullptr,
                      ZRIODevice::Enciphered);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const QByteArray stored = device.readAll();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains("Herzschlag"));
    QVERIFY(!QFile::exists(mediaFolder + QStringLiteral("/song.mp3")));
    QVERIFY(QFile::exists(song));
    QVERIFY(!m_edit->progressDialog()->isVisible());
    QCOMPARE(save.count(), 1);
}

void tst_TextEdit::backspaceAfterSound()
{
    auto media = new ZRMedia(m_container.get());
    media->setMediaName(QStringLiteral("s.mp3"));
    media->setTypeValue(AUDIO);
    m_container->addMedia(media);
    m_edit->setHtml(QStringLiteral("a") + imageTag("zraudio_s.mp3") + QStringLiteral("b"));
    QCOMPARE(m_edit->documentObjects().size(), 1);
    QCOMPARE(media->usageCount(), 1);
    showEditor();
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(2);
    m_edit->setTextCursor(cursor);
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QVERIFY(m_edit->documentObjects().isEmpty());
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("ab"));
    QCOMPARE(media->usageCount(), 0);
    QTest::keySequence(m_edit, QKeySequence::Undo);
    QCOMPARE(m_edit->documentObjects().size(), 1);
    QCOMPARE(media->usageCount(), 1);
}

void tst_TextEdit::cutKeepsPlayers()
{
    auto media = new ZRMedia(m_container.get());
    media->setMediaName(QStringLiteral("s.mp3"));
    media->setTypeValue(AUDIO);
    media->setChanged(false);
    m_container->addMedia(media);
    m_edit->setHtml(QStringLiteral("xy") + imageTag("zraudio_s.mp3") + QStringLiteral("z"));
    showEditor();
    m_edit->selectAll();
    m_edit->selectAll();
    QVERIFY(m_edit->textCursor().hasSelection());
    QSignalSpy save(m_edit, &ZRTextEdit::textMustBeSaved);
    QTest::keyClick(m_edit, Qt::Key_X, Qt::ControlModifier);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    QVERIFY(clip);
    QVERIFY(!clip->html().contains(QLatin1String("zraudio_")));
    QVERIFY(clip->html().contains(QLatin1String("xy")));
    // The player stays where the selection was.
    QCOMPARE(m_edit->toPlainText(), QString(ZRTextObject::ObjectCharacter));
    QCOMPARE(m_edit->documentObjects().size(), 1);
    QVERIFY(qobject_cast<ZRAudioTextObject*>(m_edit->documentObjects().first()));
    QCOMPARE(m_edit->documentObjects().first()->media(), media);
    QVERIFY(media->isChanged());
    QVERIFY(save.count() >= 1);
}

void tst_TextEdit::newGap()
{
    m_card->setTypeValue(FILECARD_CLOZE);
    showEditor();
    QTest::keyClicks(m_edit, QStringLiteral("Lisboa ist "));
    QSignalSpy save(m_edit, &ZRTextEdit::textMustBeSaved);
    m_edit->insertClozeGap();
    QVERIFY(save.count() >= 1);
    QCOMPARE(m_edit->documentObjects().size(), 1);
    auto gap = qobject_cast<ZRInputTextObject*>(m_edit->documentObjects().first());
    QVERIFY(gap);
    QCOMPARE(gap->id().size(), 36);
    QVERIFY(!gap->id().contains(QLatin1Char('{')) && !gap->id().contains(QLatin1Char('}')));
    QTRY_VERIFY(gap->lineEdit()->hasFocus());
    QCOMPARE(gap->lineEdit()->cursorPosition(), 0);
    QTest::keyClicks(gap->lineEdit(), QStringLiteral("Hauptstadt"));
    QVERIFY(m_edit->toHtml().contains(QStringLiteral("input_%1_Hauptstadt").arg(gap->id())));
    // One undo step takes the gap out again.
    m_edit->document()->undo();
    QVERIFY(m_edit->documentObjects().isEmpty());
}

void tst_TextEdit::gapFontSizes_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<double>("points");
    QTest::newRow("14 points") << " style=\"font-size: 14pt;\"" << 14.0;
    QTest::newRow("zero") << " style=\"font-size: 0pt;\"" << 0.0;
    QTest::newRow("no style") << "" << 0.0;
    QTest::newRow("style after the tag") << " /><span style=\"font-size: 20pt;\"" << 0.0;
}

void tst_TextEdit::gapFontSizes()
{
    QFETCH(QString, style);
    QFETCH(double, points);
    m_card->setTypeValue(FILECARD_CLOZE);
    m_card->setDisplayType(DISPLAY_CLOZE);
    const QString id = QStringLiteral("8d2f6c1e-3b4a-4c5d-9e8f-7a6b5c4d3e2f");
    m_edit->setHtml(QStringLiteral("<p style=\"font-size:9pt\">ab<img src=\"input_%1_Porto\" "
                                   "width=\"40\" height=\"20\"%2 />cd</p>")
                        .arg(id, style));
    QCOMPARE(m_edit->documentObjects().size(), 1);
    QTextCursor probe(m_edit->document());
    probe.setPosition(3);
    QCOMPARE(probe.charFormat().fontPointSize(), points > 0 ? points : 9.0);
    QVERIFY(!m_edit->document()->isModified());
    QVERIFY(!m_edit->document()->isUndoAvailable());
}

void tst_TextEdit::clozeHtmlCarriesGapLooks()
{
    m_card->setTypeValue(FILECARD_CLOZE);
    m_card->setDisplayType(DISPLAY_CLOZE);
    const QString id = QStringLiteral("8d2f6c1e-3b4a-4c5d-9e8f-7a6b5c4d3e2f");
    m_edit->setHtml(QStringLiteral("<p>ab<img src=\"input_%1_Porto\" width=\"40\" "
                                   "height=\"20\" />cd</p>")
                        .arg(id));
    const QString html = m_edit->toHtml();
    QVERIFY2(!html.contains(QLatin1String("<body")), qPrintable(html));
    const int tag = html.indexOf(QStringLiteral("<img src=\"input_%1_Porto\"").arg(id));
    QVERIFY(tag >= 0);
    const QString element = html.mid(tag, html.indexOf(QLatin1Char('>'), tag) - tag + 1);
    QVERIFY2(element.contains(QLatin1String("style=\"font-size: ")), qPrintable(element));
    QVERIFY(element.endsWith(QLatin1String("/>")));
    // Any other card gets the whole document and no gap styles.
    m_card->setDisplayType(DISPLAY_ORDER);
    QVERIFY(m_edit->toHtml().contains(QLatin1String("<body")));
    QVERIFY(!m_edit->toHtml().contains(QLatin1String("style=\"font-size: ")));
}

void tst_TextEdit::typedGapTexts()
{
    m_card->setTypeValue(FILECARD_CLOZE);
    m_edit->setHtml(QStringLiteral("<p><img src=\"input_a1_\" width=\"40\" height=\"20\" /> "
                                   "<img src=\"input_b2_\" width=\"40\" height=\"20\" /></p>"));
    QCOMPARE(m_edit->documentObjects().size(), 2);
    auto first = qobject_cast<ZRInputTextObject*>(m_edit->documentObjects().at(0));
    auto second = qobject_cast<ZRInputTextObject*>(m_edit->documentObjects().at(1));
    QVERIFY(first && second);
    first->lineEdit()->setText(QStringLiteral("eins"));
    m_edit->saveInputTexts();
    second->lineEdit()->setText(QStringLiteral("später"));
    first->lineEdit()->setText(QStringLiteral("anders"));
    m_edit->restoreInputTexts();
    QCOMPARE(first->lineEdit()->text(), QStringLiteral("eins"));
    QCOMPARE(second->lineEdit()->text(), QString());
}

void tst_TextEdit::arrowsStepIntoGaps()
{
    m_card->setTypeValue(FILECARD_CLOZE);
    m_edit->setHtml(QStringLiteral("<p>ab<img src=\"input_a1_Porto\" width=\"40\" "
                                   "height=\"20\" />cd</p>"));
    auto gap = qobject_cast<ZRInputTextObject*>(m_edit->documentObjects().value(0));
    QVERIFY(gap);
    showEditor();
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(2);
    m_edit->setTextCursor(cursor);
    QTest::keyClick(m_edit, Qt::Key_Right);
    QTRY_VERIFY(gap->lineEdit()->hasFocus());
    QCOMPARE(gap->lineEdit()->cursorPosition(), 0);

    m_edit->setFocus();
    QTRY_VERIFY(m_edit->hasFocus());
    cursor.setPosition(3);
    m_edit->setTextCursor(cursor);
    QTest::keyClick(m_edit, Qt::Key_Left);
    QTRY_VERIFY(gap->lineEdit()->hasFocus());
    QCOMPARE(gap->lineEdit()->cursorPosition(), 5);
}

void tst_TextEdit::vocabularyMargins()
{
    m_card->setTypeValue(FILECARD_VOCABULARY);
    m_edit->setTextEditType(ZRTextEdit::Question);
    // Laid out only once shown: a document without height is left alone.
    showEditor();
    m_edit->setHtml(QStringLiteral("Hund"));
    QCOMPARE(m_edit->document()->rootFrame()->frameFormat().topMargin(), 20.0);
    QCOMPARE(m_edit->document()->rootFrame()->frameFormat().border(), 1.0);

    // A picture field is centred vertically: the larger the field, the larger the margin.
    m_edit->setTextEditType(ZRTextEdit::QuestionPicture);
    m_edit->setFixedHeight(100);
    m_edit->setHtml(QStringLiteral("Hund"));
    const double small = m_edit->document()->rootFrame()->frameFormat().topMargin();
    m_edit->setFixedHeight(200);
    const double large = m_edit->document()->rootFrame()->frameFormat().topMargin();
    QVERIFY2(small > 2 && large - small >= 49 && large - small <= 51,
             qPrintable(QStringLiteral("%1 %2").arg(small).arg(large)));
    // A document higher than the field gets the least margin.
    m_edit->setHtml(QStringLiteral("<p>1</p><p>2</p><p>3</p><p>4</p><p>5</p><p>6</p><p>7</p>"
                                   "<p>8</p><p>9</p><p>10</p><p>11</p><p>12</p>"));
    QCOMPARE(m_edit->document()->rootFrame()->frameFormat().topMargin(), 2.0);
    // Text cards keep their frame.
    m_card->setTypeValue(FILECARD_TEXT);
    m_edit->setTextEditType(ZRTextEdit::Question);
    m_edit->setHtml(QStringLiteral("Hund"));
    QVERIFY(m_edit->document()->rootFrame()->frameFormat().topMargin() != 20.0);
}

ZR_WEBENGINE_TEST_MAIN(tst_TextEdit)
#include "tst_textedit.moc"
