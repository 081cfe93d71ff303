#include "ZRAudioTextObject.h"
#include "ZRFakeMediaEngine.h"
#include "ZRFileCard.h"
#include "ZRIODevice.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRMediaPlayer2.h"
#include "ZRMediaPlayerOwner.h"
#include "ZRMediaplayerController.h"
#include "ZRSettingsService.h"
#include "ZRTestUsers.h"
#include "ZRTextEdit.h"
#include "ZRTextObject.h"
#include "ZRUserController.h"
#include "ZRVideoPlayerController.h"
#include "ZRVideoTextObject.h"
#include "ZRVideostreamer.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <memory>

// Stand-in of the card editor: players and pictures of vocabulary fields report
// their deletion requests to it.
class ZRFileCardEditView : public QWidget, public ZRMediaPlayerOwner
{
    Q_OBJECT
public:
    Kind mediaPlayerOwnerKind() const override { return Kind::CardEditor; }
    QList<ZRMedia*> deleted;
public slots:
    void slotDeleteAndUpdateVocabMedia(ZRMedia* media) { deleted.append(media); }
};

namespace {
const QString User = QStringLiteral("ines@example.org");
const QString UserId = QStringLiteral("0d3f6a2b-71c4-4e95-8b20-6a9e1f4c5d37");

QString objectTag(const QString& source, QSize size)
{
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
        .arg(source)
        .arg(size.width())
        .arg(size.height());
}

QSize characterSize(QTextDocument* document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    const QTextImageFormat format = cursor.charFormat().toImageFormat();
    return QSize(int(format.width()), int(format.height()));
}
} // namespace

class tst_MediaObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void audioObjectIsThePlayersSize();
    void startingASecondPlayerStopsTheFirst();
    void deletingAPlayingObjectStopsIt();
    void undoingAnInsertedPlayerStopsIt();
    void pointerOverAPlayer();
    void playerPlacement_data();
    void playerPlacement();
    void videoWithoutFileLoadsNothing();
    void videoFollowsItsWindowSize();

private:
    ZRMedia* addMedia(int type, const QString& name, const QString& original, bool withFile);
    void bind(ZRTextEdit* edit, const QString& html);
    void showEditor();
    QPushButton* playButton(ZRAudioTextObject* object) const;

    QString m_mediaFolder;
    std::unique_ptr<ZRFileCard> m_card;
    std::unique_ptr<ZRMediaContainer> m_container;
    std::unique_ptr<ZRTextEdit> m_edit;
    QList<ZRMedia*> m_media;
};

void tst_MediaObjects::initTestCase()
{
    QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()),
             "run through tests/sandbox-run (ctest does), not in the real home");
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(User, UserId);
    ZRUserController::instance()->getCurrentUser()->setUsername(User);
    m_mediaFolder = ZRSettingsService::getMediaDirectory();
}

void tst_MediaObjects::init()
{
    ZRFakeMediaEngine::install();
    m_card = std::make_unique<ZRFileCard>();
    m_container = std::make_unique<ZRMediaContainer>();
    m_container->setCurrentFilecard(m_card.get());
    m_edit = std::make_unique<ZRTextEdit>();
    m_edit->setTextEditType(ZRTextEdit::Question);
    m_edit->setMediaContainer(m_container.get());
    m_edit->resize(700, 400);
}

void tst_MediaObjects::cleanup()
{
    m_edit.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Objects and their players leave the controllers with the editor.
    QVERIFY(ZRMediaplayerController::instance()->players().isEmpty());
    QVERIFY(ZRVideoPlayerController::instance()->videostreamers().isEmpty());
    qDeleteAll(m_media);
    m_media.clear();
    m_container.reset();
    m_card.reset();
    ZRFakeMediaEngine::uninstall();
}

ZRMedia* tst_MediaObjects::addMedia(int type, const QString& name, const QString& original,
                                    bool withFile)
{
    auto media = new ZRMedia;
    media->setTypeValue(type);
    media->setMediaName(name);
    media->setOriginalName(original);
    if (withFile) {
        ZRIODevice device(m_mediaFolder + QStringLiteral("/") + name, nullptr,
                          ZRIODevice::Enciphered);
        if (!device.open(QIODevice::WriteOnly) || device.write("klang") != 5)
            qWarning("could not store the media file %s", qPrintable(name));
    }
    m_container->addMedia(media);
    m_media.append(media);
    return media;
}

void tst_MediaObjects::bind(ZRTextEdit* edit, const QString& html)
{
    edit->setHtml(html);
    edit->bindTextObjects(0, edit->document()->characterCount());
}

void tst_MediaObjects::showEditor()
{
    m_edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
    m_edit->viewport()->repaint();
}

QPushButton* tst_MediaObjects::playButton(ZRAudioTextObject* object) const
{
    return object->player()->findChild<QPushButton*>(QStringLiteral("toolButtonPlayPause"));
}

void tst_MediaObjects::audioObjectIsThePlayersSize()
{
    ZRMedia* sound = addMedia(3, QStringLiteral("s1.ogg"), QStringLiteral("Haus.ogg"), true);
    bind(m_edit.get(), QStringLiteral("Haus ") + objectTag("zraudio_s1.ogg", QSize(10, 10)));
    auto object = qobject_cast<ZRAudioTextObject*>(m_edit->documentObjects().value(0));
    QVERIFY(object);
    QCOMPARE(object->media(), sound);
    QCOMPARE(object->placeholderName(), QStringLiteral("zraudio_s1.ogg"));
    QVERIFY(object->player()->size().isValid());
    QCOMPARE(object->size(), object->player()->size());
    QCOMPARE(object->widget()->size(), object->player()->size());
    // The tag's own size does not count: the character takes the player's.
    QCOMPARE(characterSize(m_edit->document(), object->position()), object->size());
    QCOMPARE(ZRMediaplayerController::instance()->players(),
             QList<ZRMediaPlayer2*>{object->player()});
    QCOMPARE(sound->usageCount(), 1);
    showEditor();
    QVERIFY(object->player()->isVisible());
    QCOMPARE(object->player()->cursor().shape(), Qt::PointingHandCursor);
}

void tst_MediaObjects::startingASecondPlayerStopsTheFirst()
{
    addMedia(3, QStringLiteral("s1.ogg"), QStringLiteral("Eins.ogg"), true);
    addMedia(3, QStringLiteral("s2.ogg"), QStringLiteral("Zwei.ogg"), true);
    bind(m_edit.get(), objectTag("zraudio_s1.ogg", QSize()) + QStringLiteral("<br>") +
                           objectTag("zraudio_s2.ogg", QSize()));
    QCOMPARE(m_edit->documentObjects().size(), 2);
    auto first = qobject_cast<ZRAudioTextObject*>(m_edit->documentObjects().at(0));
    auto second = qobject_cast<ZRAudioTextObject*>(m_edit->documentObjects().at(1));
    showEditor();
    QTest::mouseClick(playButton(first), Qt::LeftButton);
    QCOMPARE(first->player()->engine()->state(), ZRMediaEngine::PlayingState);
    QTest::mouseClick(playButton(second), Qt::LeftButton);
    QCOMPARE(first->player()->engine()->state(), ZRMediaEngine::StoppedState);
    QVERIFY(!playButton(first)->isChecked());
    QCOMPARE(second->player()->engine()->state(), ZRMediaEngine::PlayingState);
}

void tst_MediaObjects::deletingAPlayingObjectStopsIt()
{
    addMedia(3, QStringLiteral("s1.ogg"), QStringLiteral("Eins.ogg"), true);
    addMedia(2, QStringLiteral("v1.webm"), QStringLiteral("Film.webm"), true);
    bind(m_edit.get(), QStringLiteral("a") + objectTag("zraudio_s1.ogg", QSize()) +
                           QStringLiteral("b") + objectTag("zrvideo_v1.webm", QSize(420, 300)));
    auto audio = qobject_cast<ZRAudioTextObject*>(m_edit->documentObjects().value(0));
    auto video = qobject_cast<ZRVideoTextObject*>(m_edit->documentObjects().value(1));
    QVERIFY(audio && video);
    showEditor();
    QTest::mouseClick(playButton(audio), Qt::LeftButton);
    video->streamer()->on_toolButtonPlayPause_clicked();
    QCOMPARE(audio->player()->engine()->state(), ZRMediaEngine::PlayingState);
    QCOMPARE(video->streamer()->engine()->state(), ZRMediaEngine::PlayingState);

    // Both characters in one deletion.
    m_edit->setFocus();
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // The editor drops a first selection across a player; the second one stands.
    m_edit->setTextCursor(cursor);
    m_edit->setTextCursor(cursor);
    QTest::keyClick(m_edit.get(), Qt::Key_Delete);
    QVERIFY(m_edit->documentObjects().isEmpty());
    QCOMPARE(audio->player()->engine()->state(), ZRMediaEngine::StoppedState);
    QCOMPARE(video->streamer()->engine()->state(), ZRMediaEngine::StoppedState);
    QVERIFY(!audio->widget()->isVisible());
    QVERIFY(!video->widget()->isVisible());
    // Kept for the undo: the player stays registered, the window too.
    QVERIFY(ZRMediaplayerController::instance()->players().contains(audio->player()));
    QVERIFY(ZRVideoPlayerController::instance()->videostreamers().contains(video->streamer()));

    QTest::keySequence(m_edit.get(), QKeySequence::Undo);
    QCOMPARE(m_edit->documentObjects().size(), 2);
    QVERIFY(audio->isAtPosition() && video->isAtPosition());
    QCOMPARE(audio->media()->statusValue(), 2);
    QCOMPARE(video->media()->statusValue(), 2);
    m_edit->viewport()->repaint();
    QVERIFY(audio->widget()->isVisible());
    QTest::mouseClick(playButton(audio), Qt::LeftButton);
    QCOMPARE(audio->player()->engine()->state(), ZRMediaEngine::PlayingState);
}

void tst_MediaObjects::undoingAnInsertedPlayerStopsIt()
{
    ZRMedia* sound = addMedia(3, QStringLiteral("s1.ogg"), QStringLiteral("Eins.ogg"), true);
    m_edit->setPlainText(QStringLiteral("Text"));
    showEditor();
    auto object = qobject_cast<ZRAudioTextObject*>(m_edit->createTextObject(sound, QSize()));
    QVERIFY(object);
    m_edit->registerTextObject(object);
    m_edit->viewport()->repaint();
    QTest::mouseClick(playButton(object), Qt::LeftButton);
    QCOMPARE(object->player()->engine()->state(), ZRMediaEngine::PlayingState);
    m_edit->document()->undo();
    // A hidden player nobody can reach any more must not play on.
    QCOMPARE(m_edit->toPlainText(), QStringLiteral("Text"));
    QCOMPARE(object->player()->engine()->state(), ZRMediaEngine::StoppedState);
    QCOMPARE(sound->statusValue(), 1);
}

void tst_MediaObjects::pointerOverAPlayer()
{
    addMedia(3, QStringLiteral("s1.ogg"), QStringLiteral("Eins.ogg"), true);
    bind(m_edit.get(), objectTag("zraudio_s1.ogg", QSize()));
    auto object = qobject_cast<ZRAudioTextObject*>(m_edit->documentObjects().value(0));
    showEditor();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(object->player(), &enter);
    QVERIFY(m_edit->isPlayerHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(object->player(), &leave);
    QVERIFY(!m_edit->isPlayerHovered());
}

void tst_MediaObjects::playerPlacement_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("learnView");
    QTest::addColumn<bool>("deleteVisible");
    QTest::addColumn<bool>("reported");
    QTest::newRow("answer text") << int(ZRTextEdit::Answer) << false << false << false;
    QTest::newRow("question text") << int(ZRTextEdit::Question) << false << false << false;
    QTest::newRow("kind 2") << 2 << false << false << false;
    QTest::newRow("question picture") << int(ZRTextEdit::QuestionPicture) << false << true << true;
    QTest::newRow("question sound") << int(ZRTextEdit::QuestionSound) << false << true << true;
    QTest::newRow("answer picture") << int(ZRTextEdit::AnswerPicture) << false << true << true;
    QTest::newRow("answer sound") << int(ZRTextEdit::AnswerSound) << false << true << true;
    QTest::newRow("answer sound in the learn view")
        << int(ZRTextEdit::AnswerSound) << true << true << false;
}

void tst_MediaObjects::playerPlacement()
{
    QFETCH(int, kind);
    QFETCH(bool, learnView);
    QFETCH(bool, deleteVisible);
    QFETCH(bool, reported);
    ZRMedia* sound = addMedia(3, QStringLiteral("answer_s.ogg"), QStringLiteral("S.ogg"), true);
    ZRFileCardEditView cardEditor;
    cardEditor.resize(700, 400);
    auto edit = new ZRTextEdit(&cardEditor);
    edit->resize(700, 400);
    edit->setTextEditType(kind);
    edit->setLearnViewEditor(learnView);
    edit->setMediaContainer(m_container.get());
    bind(edit, objectTag("zraudio_answer_s.ogg", QSize()));
    auto object = qobject_cast<ZRAudioTextObject*>(edit->documentObjects().value(0));
    QVERIFY(object);
    cardEditor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cardEditor));
    edit->viewport()->repaint();
    QVERIFY(object->player()->isVisible());
    auto remove =
        object->player()->findChild<QPushButton*>(QStringLiteral("toolButtonDeleteMedia"));
    QVERIFY(remove);
    QCOMPARE(remove->isVisible(), deleteVisible);
    remove->click();
    QCOMPARE(cardEditor.deleted, reported ? QList<ZRMedia*>{sound} : QList<ZRMedia*>{});
}

void tst_MediaObjects::videoWithoutFileLoadsNothing()
{
    // No test stores a file under this name.
    addMedia(2, QStringLiteral("missing.webm"), QStringLiteral("Zellteilung.webm"), false);
    addMedia(6, QStringLiteral("v2.webm"), QStringLiteral("Mitose.webm"), true);
    bind(m_edit.get(), objectTag("zrvideo_missing.webm", QSize(420, 300)) +
                           objectTag("zrvideo_v2.webm", QSize(420, 300)));
    auto missing = qobject_cast<ZRVideoTextObject*>(m_edit->documentObjects().value(0));
    auto present = qobject_cast<ZRVideoTextObject*>(m_edit->documentObjects().value(1));
    QVERIFY(missing && present);
    QCOMPARE(missing->placeholderName(), QStringLiteral("zrvideo_missing.webm"));
    for (ZRVideoTextObject* object : {missing, present}) {
        const QString title = object->media()->originalName();
        bool titled = false;
        for (QLabel* label : object->streamer()->findChildren<QLabel*>())
            titled = titled || label->text() == title;
        QVERIFY2(titled, qPrintable(title));
        QCOMPARE(object->size(), QSize(420, 300));
        QVERIFY(ZRVideoPlayerController::instance()->videostreamers().contains(object->streamer()));
    }
    QVERIFY(missing->streamer()->streamUrl().isEmpty());
    QCOMPARE(present->streamer()->streamUrl(), m_mediaFolder + QStringLiteral("/v2.webm"));
    QVERIFY(static_cast<ZRFakeMediaEngine*>(missing->streamer()->engine())->loads.isEmpty());
    showEditor();
    QVERIFY(missing->streamer()->isVisible());
}

void tst_MediaObjects::videoFollowsItsWindowSize()
{
    addMedia(2, QStringLiteral("v1.webm"), QStringLiteral("Film.webm"), true);
    bind(m_edit.get(), objectTag("zrvideo_v1.webm", QSize(429, 293)) + QStringLiteral("Ende"));
    auto object = qobject_cast<ZRVideoTextObject*>(m_edit->documentObjects().value(0));
    QVERIFY(object);
    m_edit->resize(1000, 700);
    showEditor();
    ZRVideostreamer* streamer = object->streamer();
    QTextCursor end(m_edit->document());
    end.movePosition(QTextCursor::End);
    const QRect before = m_edit->cursorRect(end);

    // The window's own resize grip.
    auto grip = streamer->findChild<QLabel*>(QStringLiteral("labelResizeBottomRight"));
    QVERIFY(grip && grip->isVisible());
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, grip->rect().center());
    QMouseEvent drag(QEvent::MouseMove, QPointF(600, 400), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(streamer, &drag);
    QTest::mouseRelease(streamer, Qt::LeftButton, Qt::NoModifier, QPoint(600, 400));
    QCOMPARE(object->size(), QSize(600, 400));
    QCOMPARE(characterSize(m_edit->document(), object->position()), QSize(600, 400));
    // The text after the video moved along.
    m_edit->viewport()->repaint();
    QVERIFY(m_edit->cursorRect(end).x() > before.x());
}

QTEST_MAIN(tst_MediaObjects)
#include "tst_mediaobjects.moc"
