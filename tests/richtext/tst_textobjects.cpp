#include "ZRFileCard.h"
#include "ZRImageTextObject.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRModalResponder.h"
#include "ZRTestSupport.h"
#include "ZRTextEdit.h"
#include "ZRTextObject.h"
#include "ZRTextObjectInterface.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QRubberBand>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>
#include <QtTest>
#include <memory>

// Stand-in of the card editor: picture objects in vocabulary fields find it by
// class name and connect their delete request to its slot.
class ZRFileCardEditView : public QWidget
{
    Q_OBJECT
public:
    QList<ZRMedia*> deleted;
public slots:
    void slotDeleteAndUpdateVocabMedia(ZRMedia* media) { deleted.append(media); }
};

namespace {
constexpr int StatusRemoved = 1;
constexpr int StatusActive = 2;

QByteArray pngBytes(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString imageTag(const QString& source, QSize size)
{
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
        .arg(source)
        .arg(size.width())
        .arg(size.height());
}

// Records every attempt of the document to read a resource (a file or address).
class RecordingTextEdit : public ZRTextEdit
{
public:
    using ZRTextEdit::ZRTextEdit;
    QList<QUrl> loaded;
    QStringList sources;
    QVariant loadResource(int type, const QUrl& name) override
    {
        loaded.append(name);
        return ZRTextEdit::loadResource(type, name);
    }
    ZRMedia* mediaForSource(const QString& source, int* imageError, int mediaType) override
    {
        sources.append(source);
        return ZRTextEdit::mediaForSource(source, imageError, mediaType);
    }
};
} // namespace

class tst_TextObjects : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void plainPictureIsSizedButNotAnObject();
    void bindingTurnsPlaceholdersIntoObjects();
    void undoOfBindingMarksMediaRemovedAndRedoActive();
    void pictureUsedTwiceStaysActive();
    void backspaceUndoRedoKeys();
    void foreignSourcesBindNothing_data();
    void foreignSourcesBindNothing();
    void typingBeforeAnObjectMovesIt();
    void setSizeBeforePlacingChangesNoDocument();
    void resizePreviewKeepsRatio_data();
    void resizePreviewKeepsRatio();
    void pressOutsideCornersReachesEditor();
    void vocabularyPictureDeleteButton_data();
    void vocabularyPictureDeleteButton();
    void droppedInsertionRecordKeepsLiveObjects();
    void formulaDoubleClick_data();
    void formulaDoubleClick();
    void smallObjectsHaveNoMargin_data();
    void smallObjectsHaveNoMargin();
    void overlaysFollowScrolling();
    void replacedCharacterIsNotTheObjects();
    void screenshotOfHoveredPicture();

private:
    ZRMedia* addPicture(const QString& name, QSize pictureSize);
    ZRImageTextObject* objectAt(int index) const;
    void showEditor();

    std::unique_ptr<ZRFileCard> m_card;
    std::unique_ptr<ZRMediaContainer> m_container;
    std::unique_ptr<RecordingTextEdit> m_edit;
    QList<ZRMedia*> m_media;
};

void tst_TextObjects::init()
{
    m_card = std::make_unique<ZRFileCard>();
    m_container = std::make_unique<ZRMediaContainer>();
    m_container->setCurrentFilecard(m_card.get());
    m_edit = std::make_unique<RecordingTextEdit>();
    m_edit->setTextEditType(ZRTextEdit::Question);
    m_edit->setMediaContainer(m_container.get());
    m_edit->resize(600, 400);
}

void tst_TextObjects::cleanup()
{
    m_edit.reset();
    qDeleteAll(m_media);
    m_media.clear();
    m_container.reset();
    m_card.reset();
}

ZRMedia* tst_TextObjects::addPicture(const QString& name, QSize pictureSize)
{
    auto media = new ZRMedia;
    media->setMediaName(name);
    media->setTypeValue(1);
    media->setData(pngBytes(pictureSize));
    media->setChanged(false);
    m_container->addMedia(media);
    m_media.append(media);
    return media;
}

ZRImageTextObject* tst_TextObjects::objectAt(int index) const
{
    return qobject_cast<ZRImageTextObject*>(m_edit->documentObjects().value(index));
}

void tst_TextObjects::showEditor()
{
    m_edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
    m_edit->viewport()->repaint();
}

void tst_TextObjects::plainPictureIsSizedButNotAnObject()
{
    ZRTextObjectInterface handler;
    QTextImageFormat sized;
    sized.setName(QStringLiteral("zrimage_missing"));
    sized.setWidth(40);
    sized.setHeight(30);
    QCOMPARE(handler.intrinsicSize(nullptr, 0, sized), QSizeF(40, 30));
    QCOMPARE(handler.intrinsicSize(nullptr, 0, QTextImageFormat()), QSizeF(0, 0));
    QVERIFY(!ZRTextObject::fromFormat(sized));
    // Any other value in the property is not an object either.
    sized.setProperty(ZRTextObject::TextObjectProperty, 42);
    QVERIFY(!ZRTextObject::fromFormat(sized));
}

void tst_TextObjects::bindingTurnsPlaceholdersIntoObjects()
{
    ZRMedia* a = addPicture(QStringLiteral("a.png"), QSize(200, 100));
    addPicture(QStringLiteral("b.png"), QSize(50, 50));
    m_edit->setHtml(QStringLiteral("x") + imageTag("zrimage_a.png", QSize(217, 117)) +
                    QStringLiteral("y") + imageTag("zrimage_b.png", QSize(67, 67)) +
                    imageTag("zrimage_unknown", QSize(20, 20)));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());

    QCOMPARE(m_edit->documentObjects().size(), 2);
    QCOMPARE(m_edit->textObjects().size(), 2);
    QCOMPARE(objectAt(0)->position(), 1);
    QCOMPARE(objectAt(1)->position(), 3);
    QCOMPARE(objectAt(0)->size(), QSize(217, 117));
    QCOMPARE(objectAt(0)->pictureLabel()->size(), QSize(200, 100));
    QCOMPARE(objectAt(0)->placeholderName(), QStringLiteral("zrimage_a.png"));
    QVERIFY(objectAt(0)->isAtPosition());
    QCOMPARE(a->usageCount(), 1);
    // The unknown name stays a plain picture character.
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(5);
    QVERIFY(cursor.charFormat().isImageFormat());
    QVERIFY(!ZRTextObject::fromFormat(cursor.charFormat()));
    // The editor's HTML keeps the placeholder names and the sizes.
    const QString html = m_edit->document()->toHtml();
    QVERIFY(html.contains(QStringLiteral("zrimage_a.png")));
    QVERIFY(html.contains(QStringLiteral("width=\"217\"")));

    // A second pass binds nothing twice.
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    QCOMPARE(m_edit->textObjects().size(), 2);

    showEditor();
    QVERIFY(objectAt(0)->widget()->isVisible());
    const QRectF rect =
        m_edit->document()->documentLayout()->blockBoundingRect(m_edit->document()->begin());
    QVERIFY(rect.contains(objectAt(0)->widget()->geometry().topLeft()));
}

void tst_TextObjects::undoOfBindingMarksMediaRemovedAndRedoActive()
{
    ZRMedia* a = addPicture(QStringLiteral("a.png"), QSize(20, 10));
    ZRMedia* b = addPicture(QStringLiteral("b.png"), QSize(10, 10));
    // Pasted text: inserted as an undoable step, then bound.
    QTextCursor cursor(m_edit->document());
    cursor.beginEditBlock();
    cursor.insertHtml(imageTag("zrimage_a.png", QSize(37, 27)) + QStringLiteral(" and ") +
                      imageTag("zrimage_b.png", QSize(27, 27)));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    cursor.endEditBlock();
    QCOMPARE(m_edit->documentObjects().size(), 2);

    m_edit->document()->undo();
    QVERIFY(m_edit->documentObjects().isEmpty());
    for (ZRMedia* media : {a, b}) {
        QCOMPARE(media->statusValue(), StatusRemoved);
        QVERIFY(media->isChanged());
        QCOMPARE(media->usageCount(), 0);
    }
    QCOMPARE(m_edit->document()->toPlainText(), QString());

    m_edit->document()->redo();
    QCOMPARE(m_edit->documentObjects().size(), 2);
    for (ZRMedia* media : {a, b}) {
        QCOMPARE(media->statusValue(), StatusActive);
        QCOMPARE(media->usageCount(), 1);
    }
    for (int i = 0; i < 2; ++i)
        QVERIFY(objectAt(i)->isAtPosition());
}

void tst_TextObjects::pictureUsedTwiceStaysActive()
{
    ZRMedia* a = addPicture(QStringLiteral("a.png"), QSize(20, 10));
    // Pasted rather than loaded: the binding is an undo step of its own.
    m_edit->document()->setHtml(imageTag("zrimage_a.png", QSize(37, 27)) +
                                QStringLiteral(" text "));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    QTextCursor cursor = m_edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_edit->setTextCursor(cursor);
    m_edit->registerTextObject(m_edit->createTextObject(a, QSize(37, 27)));
    QCOMPARE(m_edit->documentObjects().size(), 2);
    QCOMPARE(a->usageCount(), 2);

    m_edit->document()->undo();
    QCOMPARE(m_edit->documentObjects().size(), 1);
    QCOMPARE(a->usageCount(), 1);
    QCOMPARE(a->statusValue(), StatusActive);

    m_edit->document()->undo();
    QCOMPARE(a->usageCount(), 0);
    QCOMPARE(a->statusValue(), StatusRemoved);
}

void tst_TextObjects::backspaceUndoRedoKeys()
{
    addPicture(QStringLiteral("a.png"), QSize(40, 20));
    m_edit->setHtml(QStringLiteral("ab") + imageTag("zrimage_a.png", QSize(57, 37)) +
                    QStringLiteral("cd"));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    showEditor();
    m_edit->setFocus();
    QPointer<ZRImageTextObject> object = objectAt(0);
    QVERIFY(object);
    QPointer<QWidget> overlay = object->widget();
    QVERIFY(overlay->isVisible());
    QSignalSpy saved(m_edit.get(), &ZRTextEdit::textMustBeSaved);

    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(3);
    m_edit->setTextCursor(cursor);
    QTest::keyClick(m_edit.get(), Qt::Key_Backspace);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("abcd"));
    QVERIFY(m_edit->documentObjects().isEmpty());
    QVERIFY(m_edit->textObjects().contains(object));
    QVERIFY(!overlay->isVisible());
    QCOMPARE(saved.count(), 1);

    QTest::keySequence(m_edit.get(), QKeySequence::Undo);
    QCOMPARE(m_edit->toPlainText(),
             QStringLiteral("ab") + ZRTextObject::ObjectCharacter + QStringLiteral("cd"));
    QCOMPARE(m_edit->documentObjects(), QList<ZRTextObject*>{object.data()});
    QVERIFY(object->isAtPosition());
    QCOMPARE(object->media()->statusValue(), StatusActive);
    m_edit->viewport()->repaint();
    QVERIFY(overlay->isVisible());

    QTest::keySequence(m_edit.get(), QKeySequence::Redo);
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("abcd"));
    QVERIFY(m_edit->documentObjects().isEmpty());
    QVERIFY(!overlay->isVisible());
    QCOMPARE(object->media()->usageCount(), 0);
    QVERIFY(object && overlay);
}

void tst_TextObjects::foreignSourcesBindNothing_data()
{
    QTest::addColumn<QString>("source");
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    QImage(10, 10, QImage::Format_RGB32).save(home + QStringLiteral("/picture.png"));
    QTest::newRow("absolute path") << home + QStringLiteral("/picture.png");
    QTest::newRow("file address")
        << QUrl::fromLocalFile(home + QStringLiteral("/picture.png")).toString();
    QTest::newRow("http address") << QStringLiteral("http://example.invalid/picture.png");
}

void tst_TextObjects::foreignSourcesBindNothing()
{
    QFETCH(QString, source);
    m_edit->setHtml(QStringLiteral("a") + imageTag(source, QSize(10, 10)) + QStringLiteral("b"));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    showEditor();
    QVERIFY(m_edit->textObjects().isEmpty());
    QVERIFY(m_edit->sources.isEmpty());
    QVERIFY2(m_edit->loaded.isEmpty(), qPrintable(m_edit->loaded.value(0).toString()));
}

void tst_TextObjects::typingBeforeAnObjectMovesIt()
{
    addPicture(QStringLiteral("a.png"), QSize(40, 20));
    m_edit->setHtml(QStringLiteral("ab") + imageTag("zrimage_a.png", QSize(57, 37)));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    showEditor();
    ZRImageTextObject* object = objectAt(0);
    const QPoint before = object->widget()->pos();
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("WWWW"));
    QCOMPARE(object->position(), 6);
    QVERIFY(object->isAtPosition());
    m_edit->viewport()->repaint();
    QVERIFY(object->widget()->pos().x() > before.x());
}

void tst_TextObjects::setSizeBeforePlacingChangesNoDocument()
{
    ZRMedia* a = addPicture(QStringLiteral("a.png"), QSize(40, 20));
    ZRTextObject* object = m_edit->createTextObject(a, QSize(57, 37));
    m_edit->setPlainText(QStringLiteral("text"));
    const int revision = m_edit->document()->revision();
    object->setSize(QSize(80, 60));
    QCOMPARE(object->widget()->size(), QSize(80, 60));
    QCOMPARE(m_edit->document()->revision(), revision);
    QVERIFY(!m_edit->document()->isUndoAvailable());
}

void tst_TextObjects::resizePreviewKeepsRatio_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QSize>("preview");
    QTest::newRow("ratio 2") << QSize(200, 100) << QPoint(100, 20) << QSize(40, 20);
    QTest::newRow("ratio 0.5") << QSize(100, 200) << QPoint(10, 100) << QSize(10, 20);
}

void tst_TextObjects::resizePreviewKeepsRatio()
{
    QFETCH(QSize, picture);
    QFETCH(QPoint, drag);
    QFETCH(QSize, preview);
    addPicture(QStringLiteral("a.png"), picture);
    const QSize objectSize = picture + QSize(ZRImageTextObject::Margin, ZRImageTextObject::Margin);
    m_edit->setHtml(QStringLiteral("a") + imageTag("zrimage_a.png", objectSize));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    showEditor();
    ZRImageTextObject* object = objectAt(0);
    QWidget* overlay = object->widget();
    QVERIFY(overlay->isVisible());

    // Driven through the window, as a real pointer: the press lands on the handle
    // in the bottom-right corner and reaches the object through its overlay. The
    // anchor is then the picture's top-left corner.
    QWindow* window = m_edit->windowHandle();
    const auto inWindow = [&](QPoint viewportPoint) {
        return m_edit->viewport()->mapTo(m_edit.get(), viewportPoint);
    };
    const QRect r(overlay->pos(), overlay->size());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier,
                      inWindow(r.bottomRight() - QPoint(3, 3)));
    const QPoint anchor = r.center() - QPoint(object->pictureLabel()->width() / 2,
                                              object->pictureLabel()->height() / 2);
    QTest::mouseMove(window, inWindow(anchor + drag));
    QRubberBand* band = m_edit->rubberBand();
    QVERIFY(band->isVisible());
    QCOMPARE(band->size(), preview);

    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow(anchor + drag));
    QVERIFY(!band->isVisible());
    QCOMPARE(object->size(), preview + QSize(ZRImageTextObject::Margin, ZRImageTextObject::Margin));
    QCOMPARE(object->pictureLabel()->size(), preview);
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(object->position() + 1);
    const QTextImageFormat format = cursor.charFormat().toImageFormat();
    QCOMPARE(QSize(int(format.width()), int(format.height())), object->size());
    // The resize is one undo step that restores the old size.
    m_edit->document()->undo();
    cursor.setPosition(object->position() + 1);
    QCOMPARE(int(cursor.charFormat().toImageFormat().width()), objectSize.width());
}

void tst_TextObjects::pressOutsideCornersReachesEditor()
{
    addPicture(QStringLiteral("a.png"), QSize(200, 100));
    m_edit->setHtml(QStringLiteral("a") + imageTag("zrimage_a.png", QSize(217, 117)) +
                    QStringLiteral("b"));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    showEditor();
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(0);
    m_edit->setTextCursor(cursor);
    QWidget* overlay = objectAt(0)->widget();
    // Right half of the picture: the editor puts its cursor behind the object.
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier,
                      QPoint(overlay->width() - 30, overlay->height() / 2));
    QCOMPARE(m_edit->textCursor().position(), 2);
    QVERIFY(!m_edit->rubberBand()->isVisible());
}

void tst_TextObjects::vocabularyPictureDeleteButton_data()
{
    QTest::addColumn<bool>("learnView");
    QTest::newRow("card editor") << false;
    QTest::newRow("learn view") << true;
}

void tst_TextObjects::vocabularyPictureDeleteButton()
{
    QFETCH(bool, learnView);
    ZRFileCardEditView cardEditor;
    cardEditor.resize(600, 400);
    auto edit = new ZRTextEdit(&cardEditor);
    edit->resize(600, 400);
    edit->setTextEditType(ZRTextEdit::AnswerPicture);
    edit->setLearnViewEditor(learnView);
    edit->setMediaContainer(m_container.get());
    ZRMedia* a = addPicture(QStringLiteral("answer_a.png"), QSize(200, 100));
    edit->setHtml(imageTag("zrimage_answer_a.png", QSize(217, 117)));
    edit->bindTextObjects(0, edit->document()->characterCount());
    cardEditor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cardEditor));
    edit->viewport()->repaint();
    auto object = qobject_cast<ZRImageTextObject*>(edit->documentObjects().value(0));
    QVERIFY(object);
    QVERIFY(object->isVocabularyMode());
    QVERIFY(object->resizeHandles().isEmpty());
    QCOMPARE(object->isDeletable(), !learnView);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(object->widget(), &enter);
    QCOMPARE(object->deleteButton()->isVisible(), !learnView);
    // The press in the top-right corner asks for the deletion in either case; in
    // the learn view the picture is not connected to any card editor.
    QTest::mouseClick(object->widget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(object->widget()->width() - 5, 5));
    QCOMPARE(cardEditor.deleted, QList<ZRMedia*>{a});
    QTest::mouseClick(object->widget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, object->widget()->height() - 5));
    QCOMPARE(cardEditor.deleted.size(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(object->widget(), &leave);
    QVERIFY(!object->deleteButton()->isVisible());
}

void tst_TextObjects::droppedInsertionRecordKeepsLiveObjects()
{
    addPicture(QStringLiteral("a.png"), QSize(20, 10));
    m_edit->setHtml(imageTag("zrimage_a.png", QSize(37, 27)));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    QPointer<ZRTextObject> object = m_edit->documentObjects().value(0);
    // Dropping the history must not free an object whose character is still there.
    m_edit->document()->clearUndoRedoStacks();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(object);
    QVERIFY(object->isAtPosition());

    // Once undone, the dropped record frees the object for good.
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    m_edit->setTextCursor(cursor);
    QPointer<ZRTextObject> inserted = m_edit->createTextObject(object->media(), QSize(37, 27));
    m_edit->registerTextObject(inserted);
    m_edit->document()->undo();
    QVERIFY(!m_edit->documentObjects().contains(inserted));
    m_edit->document()->clearUndoRedoStacks();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!inserted);
    QVERIFY(!m_edit->textObjects().contains(inserted.data()));
    QVERIFY(object);
}

void tst_TextObjects::formulaDoubleClick_data()
{
    QTest::addColumn<bool>("formula");
    QTest::addColumn<bool>("learning");
    QTest::addColumn<int>("requests");
    QTest::newRow("formula") << true << false << 1;
    QTest::newRow("formula while learning") << true << true << 0;
    QTest::newRow("plain picture") << false << false << 0;
}

void tst_TextObjects::formulaDoubleClick()
{
    QFETCH(bool, formula);
    QFETCH(bool, learning);
    QFETCH(int, requests);
    ZRMedia* media = addPicture(QStringLiteral("f.svg"), QSize(60, 20));
    if (formula) {
        media->setIsWebFormula(true);
        media->setLatexFormula(QStringLiteral("a^2+b^2"));
    }
    const QString name =
        formula ? QStringLiteral("zrformula_f.svg") : QStringLiteral("zrimage_f.svg");
    m_edit->setHtml(imageTag(name, QSize(77, 37)));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    showEditor();
    ZRImageTextObject* object = objectAt(0);
    QVERIFY(object);
    QCOMPARE(object->placeholderName(), name);
    // What the editor's formula slot receives.
    QList<QPair<ZRMedia*, ZRImageTextObject*>> received;
    connect(object, &ZRImageTextObject::signalEditLatexFormula, this,
            [&](ZRMedia* m, ZRImageTextObject* o) {
                received.append({m, o});
            });
    ZRTextEdit::setLearningModeActive(learning);
    // The editor opens its formula dialog for a request: cancel it.
    ZRModalResponder cancel([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QTest::mouseDClick(object->widget(), Qt::LeftButton, Qt::NoModifier,
                       object->widget()->rect().center());
    QTest::mouseDClick(object->widget(), Qt::RightButton, Qt::NoModifier,
                       object->widget()->rect().center());
    ZRTextEdit::setLearningModeActive(false);
    // A plain picture emits too, but nothing in the editor listens to it.
    const int emitted = formula ? requests : 1;
    QCOMPARE(received.size(), emitted);
    if (!received.isEmpty()) {
        QCOMPARE(received.first().first, media);
        QCOMPARE(received.first().second, object);
    }
}

void tst_TextObjects::smallObjectsHaveNoMargin_data()
{
    QTest::addColumn<QSize>("objectSize");
    QTest::addColumn<QSize>("pictureSize");
    QTest::newRow("large") << QSize(117, 67) << QSize(100, 50);
    QTest::newRow("17 wide") << QSize(17, 60) << QSize(17, 60);
    QTest::newRow("12 high") << QSize(80, 12) << QSize(80, 12);
}

void tst_TextObjects::smallObjectsHaveNoMargin()
{
    QFETCH(QSize, objectSize);
    QFETCH(QSize, pictureSize);
    ZRMedia* media = addPicture(QStringLiteral("a.png"), QSize(100, 50));
    auto object = qobject_cast<ZRImageTextObject*>(m_edit->createTextObject(media, objectSize));
    QVERIFY(object);
    QCOMPARE(object->size(), objectSize);
    QCOMPARE(object->pictureLabel()->size(), pictureSize);
}

void tst_TextObjects::overlaysFollowScrolling()
{
    addPicture(QStringLiteral("a.png"), QSize(40, 20));
    QString html;
    for (int i = 0; i < 40; ++i)
        html += QStringLiteral("<p>Zeile %1</p>").arg(i);
    html +=
        QStringLiteral("<p>") + imageTag("zrimage_a.png", QSize(57, 37)) + QStringLiteral("</p>");
    m_edit->resize(300, 200);
    m_edit->setHtml(html);
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    showEditor();
    ZRImageTextObject* object = objectAt(0);
    QScrollBar* bar = m_edit->verticalScrollBar();
    QVERIFY(bar->maximum() > 100);
    bar->setValue(bar->maximum());
    m_edit->viewport()->repaint();
    const QPoint before = object->widget()->pos();
    QVERIFY(object->widget()->isVisible());
    bar->setValue(bar->maximum() - 30);
    m_edit->viewport()->repaint();
    QCOMPARE(object->widget()->pos(), before + QPoint(0, 30));
}

void tst_TextObjects::replacedCharacterIsNotTheObjects()
{
    ZRMedia* a = addPicture(QStringLiteral("a.png"), QSize(40, 20));
    m_edit->setHtml(QStringLiteral("x") + imageTag("zrimage_a.png", QSize(57, 37)));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    ZRTextObject* first = m_edit->documentObjects().value(0);
    QVERIFY(first->isAtPosition());
    // Another object's character put in its place.
    ZRTextObject* second = m_edit->createTextObject(a, QSize(57, 37));
    second->setPosition(first->position());
    second->applyFormat();
    QVERIFY(second->isAtPosition());
    QVERIFY(!first->isAtPosition());
    // The first object's resize must not write over the second one's character.
    first->setSize(QSize(90, 90));
    QVERIFY(second->isAtPosition());
}

void tst_TextObjects::screenshotOfHoveredPicture()
{
    addPicture(QStringLiteral("a.png"), QSize(160, 80));
    m_edit->setHtml(QStringLiteral("<p>Die Hauptstadt von Portugal:</p><p>") +
                    imageTag("zrimage_a.png", QSize(177, 97)) + QStringLiteral(" Lissabon</p>"));
    m_edit->bindTextObjects(0, m_edit->document()->characterCount());
    showEditor();
    ZRImageTextObject* object = objectAt(0);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(object->widget(), &enter);
    QVERIFY(object->isHovered());
    for (QLabel* handle : object->resizeHandles()) {
        QVERIFY(handle->isVisible());
        QVERIFY(!handle->pixmap(Qt::ReturnByValue).isNull());
    }
    const QString folder = ZRTestSupport::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    QVERIFY(m_edit->grab().save(folder + QStringLiteral("/text-objects-picture.png")));
}

QTEST_MAIN(tst_TextObjects)
#include "tst_textobjects.moc"
