#include "ZRDatabase.h"
#include "ZRFileCard.h"
#include "ZRMedia.h"
#include "ZRMediaContainer.h"
#include "ZRMediaService.h"
#include "ZRSettingsService.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTestSupport.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kUser = QStringLiteral("ines@example.org");
const QString kRegistrationId = QStringLiteral("0f1e2d3c-4b5a-4697-8877-a6b5c4d3e2f1");
constexpr int kLesson = 1;
constexpr int kCard = 10;
constexpr int kOtherCard = 11;

// A media row of a card, stored through the facade.
ZRMedia* storedMedia(const QString& name, int type, int cardId, QObject* parent)
{
    auto media = new ZRMedia(parent);
    media->setMediaName(name);
    media->setTypeValue(type);
    media->setData(QByteArray("bytes of ") + name.toUtf8());
    media->setFilecardKey(cardId);
    if (!ZRTestDatabase::database()->storeMedia(*media)) {
        qWarning("could not store %s", qPrintable(name));
    }
    return media;
}

std::unique_ptr<ZRFileCard> card(int id, int type = FILECARD_TEXT)
{
    auto result = std::make_unique<ZRFileCard>();
    result->setId(id);
    result->setCloudID(7000 + id);
    result->setTypeValue(type);
    return result;
}

int rowsNamed(const QString& name)
{
    return ZRTestSql::count(
        QStringLiteral("SELECT COUNT(*) FROM ZRMedia WHERE mediaName = '%1'").arg(name));
}
} // namespace

class tst_MediaContainer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void loadsAllMediaOfTheCard();
    void vocabularyFinders();
    void findsMediaByName_data();
    void findsMediaByName();
    void deletedRowsAreNeverHandedOut_data();
    void deletedRowsAreNeverHandedOut();
    void cardThatIsGoneLeavesNothing();
    void storesPictures();
    void storesSoundWithItsFile();
    void refusedStoresLeaveNothing();
    void replacesNames_data();
    void replacesNames();
    void clearingDeletesOnlyOwnMedia();

private:
    ZRTestDatabase m_database;
    QObject m_fixtures;
};

void tst_MediaContainer::initTestCase()
{
    ZRTestUsers::installValues();
    ZRTestUsers::addUser(kUser, kRegistrationId);
    ZRUserController::instance()->getCurrentUser()->setUsername(kUser);
    QVERIFY(m_database.open());
}

void tst_MediaContainer::cleanupTestCase()
{
    m_database.close();
}

void tst_MediaContainer::init()
{
    QVERIFY(ZRTestDatabase::clearContent());
    QVERIFY(ZRTestSql::exec(QStringLiteral("DELETE FROM ZRMedia")));
    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_media")));
    QVERIFY(ZRTestDatabase::addLesson(kLesson, 1, 0));
    QVERIFY(ZRTestDatabase::addCard(kCard, kLesson, 7000 + kCard));
    QVERIFY(ZRTestDatabase::addCard(kOtherCard, kLesson, 7000 + kOtherCard));
}

void tst_MediaContainer::loadsAllMediaOfTheCard()
{
    storedMedia(QStringLiteral("a.png"), IMAGE, kCard, &m_fixtures);
    storedMedia(QStringLiteral("b.mp3"), AUDIO, kCard, &m_fixtures);
    storedMedia(QStringLiteral("c.png"), IMAGE, kOtherCard, &m_fixtures);
    auto shown = card(kCard);
    ZRMediaContainer container;
    container.setCurrentFilecard(shown.get());
    QCOMPARE(container.getCurrentFilecard(), shown.get());

    QStringList names;
    for (ZRMedia* media : container.mediaList())
        names << media->mediaName();
    names.sort();
    QCOMPARE(names, (QStringList{"a.png", "b.mp3"}));
    // Loaded media belong to the container, and a look-up hands out the loaded one.
    ZRMedia* picture = container.getMediaByName(QStringLiteral("a.png"));
    QVERIFY(picture);
    QCOMPARE(picture->parent(), &container);
    QCOMPARE(picture->data(), QByteArray("bytes of a.png"));

    // Setting the same card again keeps the media the editors show.
    container.setCurrentFilecard(shown.get());
    QCOMPARE(container.getMediaByName(QStringLiteral("a.png")), picture);

    container.setCurrentFilecard(nullptr);
    QVERIFY(!container.getCurrentFilecard());
    QVERIFY(container.mediaList().isEmpty());
    QVERIFY(!container.getMediaByName(QStringLiteral("a.png")));
}

void tst_MediaContainer::vocabularyFinders()
{
    storedMedia(QStringLiteral("question_1.png"), IMAGE, kCard, &m_fixtures);
    storedMedia(QStringLiteral("answer_2.mp3"), AUDIO, kCard, &m_fixtures);
    // Wrong type under a vocabulary prefix, and a bare prefix, are not found.
    storedMedia(QStringLiteral("question_3.mp3.png"), IMAGE, kOtherCard, &m_fixtures);
    storedMedia(QStringLiteral("answer_"), IMAGE, kCard, &m_fixtures);
    auto shown = card(kCard, FILECARD_VOCABULARY);
    ZRMediaContainer container;
    container.setCurrentFilecard(shown.get());

    ZRMedia* media = reinterpret_cast<ZRMedia*>(1);
    QVERIFY(container.getQuestionImageMedia(media));
    QCOMPARE(media->mediaName(), QStringLiteral("question_1.png"));
    QVERIFY(container.getAnswerAudioMedia(media));
    QCOMPARE(media->mediaName(), QStringLiteral("answer_2.mp3"));
    QVERIFY(!container.getQuestionAudioMedia(media));
    QVERIFY(!media);
    QVERIFY(!container.getAnswerImageMedia(media));
    QVERIFY(!media);
}

void tst_MediaContainer::findsMediaByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("copied"); // another card's medium, copied for this card

    QTest::newRow("this card's, stored after loading") << "late.png" << true << false;
    QTest::newRow("another card's picture") << "other.png" << true << true;
    QTest::newRow("another card's sound") << "other.mp3" << true << true;
    QTest::newRow("another card's video is not copied") << "other.mp4" << false << false;
    QTest::newRow("a path is no media name") << "../other.png" << false << false;
    QTest::newRow("unknown") << "nothing.png" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void tst_MediaContainer::findsMediaByName()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(bool, copied);
    auto shown = card(kCard);
    ZRMediaContainer container;
    container.setCurrentFilecard(shown.get());
    storedMedia(QStringLiteral("late.png"), IMAGE, kCard, &m_fixtures);
    storedMedia(QStringLiteral("other.png"), IMAGE, kOtherCard, &m_fixtures);
    storedMedia(QStringLiteral("other.mp3"), AUDIO, kOtherCard, &m_fixtures);
    storedMedia(QStringLiteral("other.mp4"), VIDEO, kOtherCard, &m_fixtures);
    // A row named like a path, as pasted text could name it.
    storedMedia(QStringLiteral("../other.png"), IMAGE, kOtherCard, &m_fixtures);

    ZRMedia* media = container.getMediaByName(name);
    QCOMPARE(media != nullptr, found);
    if (!media)
        return;
    QCOMPARE(media->mediaName(), name);
    QCOMPARE(media->data(), QByteArray("bytes of ") + name.toUtf8());
    if (copied) {
        QCOMPARE(media->id(), 0);
        QCOMPARE(media->fileCardKey(), kCard);
        QCOMPARE(media->card_ref(), qlonglong(7000 + kCard));
        QVERIFY(media->isChanged());
    } else {
        QVERIFY(media->id() > 0);
    }
    QCOMPARE(container.getMediaByName(name), media);
}

void tst_MediaContainer::deletedRowsAreNeverHandedOut_data()
{
    QTest::addColumn<bool>("byNumber");
    QTest::addColumn<bool>("liveElsewhere"); // another card holds a live row of the name
    QTest::newRow("by name") << false << false;
    QTest::newRow("by name, another card's live row") << false << true;
    QTest::newRow("by number") << true << false;
}

// A picture the card gave up stays given up: its row is marked deleted, and no look-up
// brings it back into the card's text.
void tst_MediaContainer::deletedRowsAreNeverHandedOut()
{
    QFETCH(bool, byNumber);
    QFETCH(bool, liveElsewhere);
    auto shown = card(kCard);
    ZRMediaContainer container;
    container.setCurrentFilecard(shown.get());
    ZRMedia* removed = storedMedia(QStringLiteral("gone.png"), IMAGE, kCard, &m_fixtures);
    QVERIFY(
        ZRTestSql::exec(QStringLiteral("UPDATE ZRMedia SET deleted = 1, changed = 1 WHERE id = %1")
                            .arg(removed->id())));
    if (liveElsewhere) {
        storedMedia(QStringLiteral("gone.png"), IMAGE, kOtherCard, &m_fixtures);
    }
    const QString name = byNumber ? QString::number(removed->id()) : QStringLiteral("gone.png");
    ZRMedia* media = container.getMediaByName(name);
    if (!liveElsewhere) {
        QVERIFY(media == nullptr);
        return;
    }
    // The other card's live medium comes as a copy for this card, not the deleted row.
    QVERIFY(media);
    QCOMPARE(media->statusValue(), int(ACTIVE));
    QVERIFY(media->id() != removed->id());
    QCOMPARE(media->fileCardKey(), kCard);
}

void tst_MediaContainer::cardThatIsGoneLeavesNothing()
{
    storedMedia(QStringLiteral("a.png"), IMAGE, kCard, &m_fixtures);
    auto shown = card(kCard);
    ZRMediaContainer container;
    container.setCurrentFilecard(shown.get());
    QPointer<ZRMedia> media = container.getMediaByName(QStringLiteral("a.png"));
    QVERIFY(media);

    shown.reset();
    QVERIFY(!container.getCurrentFilecard());
    QVERIFY(container.mediaList().isEmpty());
    QVERIFY(!container.getMediaByName(QStringLiteral("a.png")));
    ZRMedia fresh;
    QVERIFY(!container.storeMedia(&fresh, QString()));
    QVERIFY(!container.replaceMedia(QStringLiteral("a.png"), QStringLiteral("b.png")));
    QTRY_VERIFY(!media); // deleted later
    // A later card works as before.
    auto next = card(kCard);
    container.setCurrentFilecard(next.get());
    QVERIFY(container.getMediaByName(QStringLiteral("a.png")));
}

void tst_MediaContainer::storesPictures()
{
    auto shown = card(kCard);
    ZRMediaContainer container;
    container.setCurrentFilecard(shown.get());
    auto media = new ZRMedia();
    media->setMediaName(QStringLiteral("new.png"));
    media->setTypeValue(IMAGE);
    media->setData("png bytes");
    media->setChanged(false);
    QVERIFY(container.storeMedia(media, QString()));
    QCOMPARE(media->parent(), &container);
    QVERIFY(media->id() > 0);
    QCOMPARE(media->fileCardKey(), kCard);
    QCOMPARE(media->card_ref(), qlonglong(7000 + kCard));
    QCOMPARE(container.getMediaByName(QStringLiteral("new.png")), media);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT fk_filecard FROM ZRMedia WHERE "
                                             "mediaName = 'new.png' AND changed = 1")),
             kCard);
}

void tst_MediaContainer::storesSoundWithItsFile()
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("tone.mp3"));
    QVERIFY(ZRTestSupport::writeFile(source, QByteArray(40000, 'x')));

    auto shown = card(kCard);
    ZRMediaContainer container;
    container.setCurrentFilecard(shown.get());
    QSignalSpy saved(container.mediaService(), &ZRMediaService::signalFilesaved);
    auto media = new ZRMedia();
    media->setMediaName(QStringLiteral("sound.mp3"));
    media->setTypeValue(AUDIO);
    QVERIFY(container.storeMedia(media, source));
    QCOMPARE(saved.count(), 1);
    const QString stored = QDir(ZRSettingsService::getMediaDirectory()).filePath("sound.mp3");
    QVERIFY(QFile::exists(stored));
    QVERIFY(QFileInfo(stored).size() >= 40000); // enciphered
    QCOMPARE(rowsNamed(QStringLiteral("sound.mp3")), 1);
    QCOMPARE(media->parent(), &container);
    QCOMPARE(container.getMediaByName(QStringLiteral("sound.mp3")), media);
}

void tst_MediaContainer::refusedStoresLeaveNothing()
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("tone.mp3"));
    QVERIFY(ZRTestSupport::writeFile(source, QByteArray(1000, 'x')));
    auto shown = card(kCard);
    ZRMediaContainer container;
    const QString mediaFolder = ZRSettingsService::getMediaDirectory();

    ZRMedia media;
    media.setTypeValue(AUDIO);
    media.setMediaName(QStringLiteral("refused.mp3"));
    // No card.
    QVERIFY(!container.storeMedia(&media, source));
    QVERIFY(!container.storeMedia(nullptr, source));
    container.setCurrentFilecard(shown.get());
    // A source that cannot be read.
    QVERIFY(!container.storeMedia(&media, folder.filePath(QStringLiteral("missing.mp3"))));
    QCOMPARE(rowsNamed(QStringLiteral("refused.mp3")), 0);
    // A row the database refuses: the copied file goes again.
    QVERIFY(ZRTestSql::exec(QStringLiteral("CREATE TRIGGER fail_media BEFORE INSERT ON ZRMedia "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QVERIFY(!container.storeMedia(&media, source));
    QVERIFY(!QFile::exists(QDir(mediaFolder).filePath(QStringLiteral("refused.mp3"))));
    QVERIFY(!container.getMediaByName(QStringLiteral("refused.mp3")));
}

void tst_MediaContainer::replacesNames_data()
{
    QTest::addColumn<bool>("withCard");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("known") << true << "old.svg"
                           << "new.svg" << true;
    QTest::newRow("unknown") << true << "unknown.svg"
                             << "new.svg" << false;
    QTest::newRow("empty old") << true << ""
                               << "new.svg" << false;
    QTest::newRow("empty new") << true << "old.svg"
                               << "" << false;
    QTest::newRow("no card") << false << "old.svg"
                             << "new.svg" << false;
}

void tst_MediaContainer::replacesNames()
{
    QFETCH(bool, withCard);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    QFETCH(bool, replaced);
    auto shown = card(kCard);
    ZRMediaContainer container;
    container.setCurrentFilecard(shown.get());
    ZRMedia media;
    media.setMediaName(QStringLiteral("old.svg"));
    media.setTypeValue(IMAGE);
    container.addMedia(&media);
    if (!withCard)
        container.setCurrentFilecard(nullptr);
    container.addMedia(&media);

    QCOMPARE(container.replaceMedia(oldName, newName), replaced);
    if (!withCard)
        return;
    QCOMPARE(container.getMediaByName(QStringLiteral("new.svg")) == &media, replaced);
    QCOMPARE(container.getMediaByName(QStringLiteral("old.svg")) == &media, !replaced);
}

void tst_MediaContainer::clearingDeletesOnlyOwnMedia()
{
    storedMedia(QStringLiteral("a.png"), IMAGE, kCard, &m_fixtures);
    auto shown = card(kCard);
    ZRMediaContainer container;
    container.setCurrentFilecard(shown.get());
    QPointer<ZRMedia> loaded = container.getMediaByName(QStringLiteral("a.png"));
    ZRMedia own;
    own.setMediaName(QStringLiteral("own.png"));
    container.addMedia(&own);
    QCOMPARE(container.mediaList().size(), 2);

    container.clearMediaList();
    QVERIFY(container.mediaList().isEmpty());
    QCOMPARE(container.getCurrentFilecard(), shown.get());
    QTRY_VERIFY(!loaded);
    QCOMPARE(own.mediaName(), QStringLiteral("own.png"));
    // The card's media come back from the database on demand.
    QVERIFY(container.getMediaByName(QStringLiteral("a.png")));
}

QTEST_MAIN(tst_MediaContainer)
#include "tst_mediacontainer.moc"
