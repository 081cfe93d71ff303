#include "PatchwellMainWindow.h"
#include "ZRApplicationIdentity.h"
#include "ZRLogger.h"
#include "ZRModalResponder.h"
#include "ZRPackageTestSupport.h"
#include "ZRPublicSystemRegistryDAO.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRTestSupport.h"
#include "ZRTextTable.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace ZRPackageTestSupport;

namespace {
// Long enough that no installation starts while a test looks at the window.
constexpr int kNoStart = 600000;

void storeLanguage(const QString& language)
{
    ZRPublicSystemRegistryDAO store;
    if (language.isNull()) {
        store.remove(ZRRegistryKeys::kLanguage);
    } else {
        store.writeToSystemRegistry(ZRRegistryKeys::kLanguage, language);
    }
}
} // namespace

class tst_PatchwellWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void texts_data();
    void texts();
    void form();
    void cannotBeCancelled();
    void failureShowsWarning();
    void successEndsWithoutBox();

private:
    std::unique_ptr<QTemporaryDir> m_installation;
};

void tst_PatchwellWindow::initTestCase()
{
    // As Patchwell does, so that Mindorra's settings are the ones read.
    ZRApplicationIdentity::apply();
    ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
}

void tst_PatchwellWindow::init()
{
    m_installation = std::make_unique<QTemporaryDir>();
    QVERIFY(m_installation->isValid());
    storeLanguage(QString());
}

void tst_PatchwellWindow::texts_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("language");
    QTest::newRow("none stored") << QString() << "EN";
    QTest::newRow("Portuguese") << "PT"
                                << "PT";
    QTest::newRow("German") << "DE"
                            << "DE";
    QTest::newRow("unknown, used as stored") << "XX"
                                             << "XX";
}

void tst_PatchwellWindow::texts()
{
    QFETCH(QString, stored);
    QFETCH(QString, language);
    storeLanguage(stored);

    PatchwellMainWindow window(nullptr, kNoStart);
    QCOMPARE(window.language(), language);
    const QString title = ZRTextTable::textForLanguage(13358, language);
    QCOMPARE(window.windowTitle(), title.arg(QStringLiteral("Mindorra")));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("label"))->text(),
             ZRTextTable::textForLanguage(3, language));
    if (language == QLatin1String("XX")) {
        QVERIFY(title.isEmpty());
    } else {
        QVERIFY(window.windowTitle().contains(QStringLiteral("Mindorra")));
    }
    if (language == QLatin1String("EN")) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Mindorra Update Installer"));
    }
}

void tst_PatchwellWindow::form()
{
    PatchwellMainWindow window(nullptr, kNoStart);
    QCOMPARE(window.objectName(), QStringLiteral("PatchwellMainWindow"));
    QCOMPARE(window.size(), QSize(300, 79));
    QCOMPARE(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);

    QLayout* layout = window.layout();
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QStringLiteral("verticalLayout"));
    QCOMPARE(layout->count(), 4);
    QCOMPARE(layout->itemAt(0)->widget(), window.findChild<QLabel*>(QStringLiteral("label")));
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QVERIFY(bar);
    QCOMPARE(layout->itemAt(2)->widget(), bar);
    // Maximum 0: the busy animation.
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 0);
    QVERIFY(!bar->isTextVisible());
    for (int index : {1, 3}) {
        QSpacerItem* spacer = layout->itemAt(index)->spacerItem();
        QVERIFY(spacer);
        QCOMPARE(spacer->sizeHint(), QSize(20, 40));
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }
}

void tst_PatchwellWindow::cannotBeCancelled()
{
    const QtMessageHandler previous = qInstallMessageHandler(zrMessageHandler);
    const int logStart = logText().size();
    PatchwellMainWindow window(nullptr, kNoStart);
    QSignalSpy rejected(&window, &QDialog::rejected);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    qInstallMessageHandler(previous);

    QCOMPARE(rejected.count(), 0);
    const QString log = logText().mid(logStart);
    QCOMPARE(log.count(QRegularExpression(
                 QStringLiteral(R"(\[DEBUG \]: Debug \[.*\]: Can't cancel this progress)"))),
             2);
}

void tst_PatchwellWindow::failureShowsWarning()
{
    // A package without its digest file is refused.
    QVERIFY(ZRTestSupport::writeFile(ZRSettingsService::getProgramUpdateFilePath(),
                                     record(QStringLiteral("/a.txt"), "a")));
    PatchwellMainWindow window(nullptr, 0);
    window.setInstallationDirectory(m_installation->path());
    QSignalSpy accepted(&window, &QDialog::accepted);
    window.show();

    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    ZRModalResponder responder([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), &window);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    QTRY_COMPARE(accepted.count(), 1);
    QVERIFY(responder.answered());
    QVERIFY(!responder.leftOpen());
    QCOMPARE(title, ZRTextTable::textForLanguage(30957, QStringLiteral("EN")));
    QCOMPARE(text, ZRTextTable::textForLanguage(14038, QStringLiteral("EN"))
                       .arg(ZRTextTable::textForLanguage(13466, QStringLiteral("EN"))
                                .arg(QStringLiteral("Mindorra"))));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!window.isVisible());
    QVERIFY(!QFileInfo::exists(ZRSettingsService::getProgramUpdateFilePath()));
}

void tst_PatchwellWindow::successEndsWithoutBox()
{
    PatchwellMainWindow window(nullptr, 0);
    window.setInstallationDirectory(m_installation->path());
    QSignalSpy accepted(&window, &QDialog::accepted);
    window.show();
    ZRModalResponder responder([](QWidget* dialog) { dialog->close(); }, 50);
    QTRY_COMPARE(accepted.count(), 1);
    QVERIFY(!responder.answered());
    QVERIFY(!window.isVisible());
    QVERIFY(logText().contains(
        infoLine(QStringLiteral("Update Package: '%1' Destination Directory: %2")
                     .arg(ZRSettingsService::getProgramUpdateFilePath(), m_installation->path()))));
}

QTEST_MAIN(tst_PatchwellWindow)
#include "tst_patchwellwindow.moc"
