#include "ZRCheckServerURLService.h"
#include "ZRCloudClientTestSupport.h"
#include "ZRCloudTestServer.h"
#include "ZRCommunicationUserService.h"
#include "ZRModalResponder.h"
#include "ZRRestTestAccount.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServerView.h"
#include "ZRServerViewHandlers.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace ZRCloudClientTestSupport;
using ZRRestTestAccount::kUser;

namespace {

constexpr int kWait = 15000;

struct Box
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Answers the next message box with OK and tells what it showed.
std::shared_ptr<Box> answerNextBox()
{
    auto box = std::make_shared<Box>();
    new ZRModalResponder([box](QWidget* dialog) {
        auto* message = qobject_cast<QMessageBox*>(dialog);
        if (message == nullptr) {
            return;
        }
        box->title = message->windowTitle();
        box->text = message->text();
        box->icon = message->icon();
        box->buttons = message->buttons().size();
        message->button(QMessageBox::Ok)->click();
    });
    return box;
}

// A widget of the console by its object name.
template <typename T>
T* part(const ZRServerView& view, const char* name)
{
    T* found = view.findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qFatal("the console has no %s", name);
    }
    return found;
}

} // namespace

// The developer console and the server-address check, against the local test server:
// the security switch, what the buttons send, the result boxes and lists, and which
// answer or error ends a check.
class TestServerView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void securitySwitchFollowsTheButton();
    void updateButtonsNeedADownloadedMedia();
    void resultBoxesAndLists();
    void createButtonsSendTheTypedValues();
    void serverAddressCheck();

private:
    ZRCloudTestServer* m_pServer = nullptr;
    MapRegistrationIdSource m_registrations;
    ZRRestfulCommunicationService* m_pRest = nullptr;
};

void TestServerView::initTestCase()
{
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    ZRRegistrationIdSource::install(&m_registrations);
    m_pRest = ZRRestfulCommunicationService::instance();
}

void TestServerView::cleanupTestCase()
{
    ZRRegistrationIdSource::install(nullptr);
}

void TestServerView::init()
{
    QVERIFY(ZRRestTestAccount::startAsAccount(*m_pServer, m_registrations));
    ZRUserController::instance()->getCurrentUser()->setUserid(ZRRestTestAccount::kUserId);
}

void TestServerView::securitySwitchFollowsTheButton()
{
    ZRServerView view;
    QPushButton* button = part<QPushButton>(view, "pushButtonMindorraSecurity");
    QVERIFY(button->isCheckable());
    QVERIFY(button->isChecked());
    QCOMPARE(button->text(), QStringLiteral("ZRSec On"));
    button->click();
    QCOMPARE(button->text(), QStringLiteral("ZRSec Off"));
    QVERIFY(!m_pRest->isSecurityEnabled());
    button->click();
    QCOMPARE(button->text(), QStringLiteral("ZRSec On"));
    QVERIFY(m_pRest->isSecurityEnabled());

    // With the switch off from the start the caption waits for the first toggle.
    m_pRest->setSecurityEnabled(false);
    ZRServerView unchanged;
    QCOMPARE(part<QPushButton>(unchanged, "pushButtonMindorraSecurity")->text(),
             QStringLiteral("ZRSec: <State>"));
    m_pRest->setSecurityEnabled(true);
}

void TestServerView::updateButtonsNeedADownloadedMedia()
{
    ZRServerView view;
    const qlonglong before = m_pServer->nextRequestSeq();
    for (QPushButton* button : {part<QPushButton>(view, "pushButtonUpdateFCMediaOctet"),
                                part<QPushButton>(view, "pushButtonUpdateFCMediaJSON")}) {
        const std::shared_ptr<Box> box = answerNextBox();
        button->click();
        QCOMPARE(box->title, QStringLiteral("error"));
        QCOMPARE(box->text, QStringLiteral("you need to download a media object first before you "
                                           "can perform this action"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, 1);
    }
    QCoreApplication::processEvents();
    QVERIFY(m_pServer->requests(before).isEmpty());
}

void TestServerView::resultBoxesAndLists()
{
    ZRServerView view;
    ZRServerViewHandlers* handlers = view.handlers();
    ZRMedia media;
    media.setData("Inhalt");

    std::shared_ptr<Box> box = answerNextBox();
    handlers->slotMediaDownloaded(&media);
    QCOMPARE(box->title, QStringLiteral("Media Entity gedownloaded"));
    QCOMPARE(box->text, QStringLiteral("Der Inhalt der heruntergeladenen MediaEntity: \n\nInhalt"));
    QCOMPARE(box->icon, QMessageBox::Information);
    QCOMPARE(handlers->currentMedia(), &media);

    // The JSON update changes the local object only.
    const qlonglong before = m_pServer->nextRequestSeq();
    part<QPlainTextEdit>(view, "plainTextEditPlainData")->setPlainText(QStringLiteral("neu"));
    part<QPushButton>(view, "pushButtonUpdateFCMediaJSON")->click();
    QCOMPARE(media.content().toByteArray(), QByteArray("neu"));
    QCoreApplication::processEvents();
    QVERIFY(m_pServer->requests(before).isEmpty());

    box = answerNextBox();
    handlers->slotMediaDownloaded(nullptr);
    QCOMPARE(box->title, QStringLiteral("fehler"));
    QCOMPARE(box->text, QStringLiteral("mediaentity is null!"));
    QCOMPARE(handlers->currentMedia(), &media);
    box = answerNextBox();
    handlers->slotMediaUpdated(&media);
    QCOMPARE(box->title, QStringLiteral("Media Entity geupdated"));
    box = answerNextBox();
    handlers->slotMediaDownloadedAsOctet("Bytes");
    QCOMPARE(box->title, QStringLiteral("Media Entity als Bytestream gedownloaded"));
    QCOMPARE(box->text, QStringLiteral("Der Inhalt der heruntergeladenen MediaEntity: \n\nBytes"));

    ZRCategory category;
    category.setId(4);
    category.setCloudID(1012);
    category.setTitle(QStringLiteral("Biologie"));
    handlers->slotCategoriesDownloaded({&category});
    QCOMPARE(part<QListWidget>(view, "listWidgetCategories")->item(0)->text(),
             QStringLiteral("1012,4,Biologie"));
    QCOMPARE(handlers->currentMedia(), nullptr);

    ZRLesson lesson;
    lesson.setCloudID(1013);
    lesson.setTitle(QStringLiteral("Zelle"));
    handlers->slotLessonsDownloadedForCategory({&lesson}, 4);
    QCOMPARE(part<QListWidget>(view, "listWidgetLessons")->item(0)->text(),
             QStringLiteral("1013,Zelle"));

    ZRFileCard card;
    card.setCloudID(1020);
    card.setQuestion(QStringLiteral("<p>Wo entsteht <b>ATP</b>?</p>"));
    card.setAnswer(QStringLiteral("<p>Im Mitochondrium &lt;innen&gt;</p>"));
    handlers->slotFileCardsDownloadedForLesson({&card}, 1013);
    const QString shown = part<QTextBrowser>(view, "textBrowserAllFileCards")->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("{1020}")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Q: Wo entsteht ATP?")), qPrintable(shown));
    // Card text is shown as text, never as markup.
    QVERIFY2(shown.contains(QStringLiteral("A: Im Mitochondrium <innen>")), qPrintable(shown));

    view.slotAuthenticationError(202, QStringLiteral("BAD_CREDENTIALS"));
    QCOMPARE(part<QLabel>(view, "labelResponse")->text(), QStringLiteral("202 : BAD_CREDENTIALS"));
    view.slotAnotherError(ZRServiceAccessCodeContentNotFound, QStringLiteral("weg"));
    QCOMPARE(part<QLabel>(view, "labelResponse")->text(), QStringLiteral("203 : weg"));
}

void TestServerView::createButtonsSendTheTypedValues()
{
    // The console calls the creation operations by name; they come with the REST
    // service's upload operations.
    if (m_pRest->metaObject()->indexOfSignal("signalCategoriesCreatedOrUpdated(ZRCategoryList)") <
        0) {
        QSKIP("the REST service has no creation operations yet");
    }
    ZRServerView view;
    QSignalSpy categories(m_pRest, SIGNAL(signalCategoriesCreatedOrUpdated(ZRCategoryList)));
    QVERIFY(categories.isValid());
    part<QLineEdit>(view, "lineEditCategoryTitle")->setText(QStringLiteral("Konsole"));
    qlonglong before = m_pServer->nextRequestSeq();
    part<QPushButton>(view, "pushButtonCreateCatOnline")->click();
    QVERIFY(categories.wait(kWait));
    const ZRCategoryList created = categories.first().first().value<ZRCategoryList>();
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.first()->title(), QStringLiteral("Konsole"));
    QCOMPARE(created.first()->user_ref(), QStringLiteral("1000001"));
    const qlonglong categoryId = created.first()->cloudID();
    QVERIFY(categoryId > 0);
    QJsonArray logged = m_pServer->requests(before);
    QCOMPARE(logged.first().toObject().value("function").toInt(), 14);

    // A reference that is not a number becomes 0, which the server refuses for a lesson.
    part<QLineEdit>(view, "lineEditLessonName")->setText(QStringLiteral("Lektion"));
    part<QLineEdit>(view, "lineEditLessonParent")->setText(QString::number(categoryId));
    QSignalSpy lessons(m_pRest, SIGNAL(signalLessonsCreatedOrUpdated(ZRLessonList)));
    before = m_pServer->nextRequestSeq();
    part<QPushButton>(view, "pushButtonCreateLessonInCat")->click();
    QVERIFY(lessons.wait(kWait));
    const ZRLessonList lesson = lessons.first().first().value<ZRLessonList>();
    QCOMPARE(lesson.first()->category_ref(), categoryId);

    part<QLineEdit>(view, "lineEditLessonCloudId")
        ->setText(QString::number(lesson.first()->cloudID()));
    part<QLineEdit>(view, "lineEditFileCardTitle")->setText(QStringLiteral("Karte"));
    part<QPlainTextEdit>(view, "plainTextEditFileCardQuestion")
        ->setPlainText(QStringLiteral("Frage?"));
    part<QPlainTextEdit>(view, "plainTextEditFileCardAnswer")
        ->setPlainText(QStringLiteral("Antwort"));
    QSignalSpy cards(m_pRest, SIGNAL(signalFilecardsCreatedOrUpdated(ZRFilecardList)));
    part<QPushButton>(view, "pushButtonCreateFileCardOnline")->click();
    QVERIFY(cards.wait(kWait));
    const ZRFilecardList card = cards.first().first().value<ZRFilecardList>();
    QCOMPARE(card.first()->question(), QStringLiteral("Frage?"));
    QCOMPARE(card.first()->lesson_ref(), lesson.first()->cloudID());

    part<QLineEdit>(view, "lineEditFCRef")->setText(QStringLiteral("kein"));
    part<QPlainTextEdit>(view, "plainTextEditPlainData")->setPlainText(QStringLiteral("Daten"));
    QSignalSpy media(m_pRest, SIGNAL(signalMediaUpdatedOrCreated(ZRMediaList)));
    before = m_pServer->nextRequestSeq();
    part<QPushButton>(view, "pushButtonUploadFCMedia")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_pServer->requests(before).isEmpty(), kWait);
    QCOMPARE(m_pServer->requests(before).first().toObject().value("function").toInt(), 29);
}

void TestServerView::serverAddressCheck()
{
    ZRCheckServerURLService check;
    QSignalSpy finished(&check, &ZRCheckServerURLService::signalCheckFinished);
    check.startCheck();
    QVERIFY(check.isRunning());
    QVERIFY(finished.wait(kWait));
    QCOMPARE(finished.takeFirst().first().toBool(), true);
    QVERIFY(check.isUserIdReceived());
    QVERIFY(!check.isRunning());

    // A wrong password: the error of its own request ends the check, on its reply alone;
    // an error of another request does not, and goes to the whole service.
    ZRCommunicationUserService::instance()->setAccountData(kUser, QStringLiteral("falsch"));
    QList<QString> handledBy;
    QObject late;
    check.startCheck();
    // Sees only the errors nobody watches on their reply.
    connect(ZRErrorService::instance(), &ZRErrorService::signalErrorOccured, &late,
            [&](ErrorObject* error) {
                handledBy.append(error->getHandledBy());
                error->setHandledBy("TestServerView", "late", true);
            });
    ZRCloudReply::serialOf(m_pRest->downloadUser());
    QVERIFY(finished.wait(kWait));
    QCOMPARE(finished.takeFirst().first().toBool(), false);
    QVERIFY(!check.isUserIdReceived());
    QTRY_COMPARE_WITH_TIMEOUT(handledBy.size(), 1, kWait);
    QCOMPARE(handledBy.count(QStringLiteral("ZRMainView::slotHandleError")), 0);
    QCOMPARE(finished.size(), 0);
}

QTEST_MAIN(TestServerView)
#include "tst_serverview.moc"
