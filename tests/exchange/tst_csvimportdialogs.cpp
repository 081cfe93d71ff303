#include "ZRCSVImportDoneDialog.h"
#include "ZRCSVImportView.h"
#include "ZRCategory.h"
#include "ZRException.h"
#include "ZRFileDialogHandler.h"
#include "ZRFileImportDropArea.h"
#include "ZRLesson.h"
#include "ZRModalResponder.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>
#include <QtTest>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <unistd.h>

namespace {

// The family cards are written in, or the built-in one that stands in for it here; never
// the first of the list, which is a formula font.
bool isCardFont(const QString& family)
{
    return family == QLatin1String("Arial") || family == QLatin1String("Liberation Sans");
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPoint local = widget->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found) {
        qWarning() << "no child" << name;
    }
    return found;
}

// What an error box showed.
struct Shown
{
    QString title;
    QString text;
};

// Answers the next error box with its button, recording what it showed.
std::unique_ptr<ZRModalResponder> answerError(Shown& shown)
{
    return std::make_unique<ZRModalResponder>(
        [&shown](QWidget* dialog) {
            shown.title = dialog->findChild<QLabel*>(QStringLiteral("title"))->text();
            shown.text = dialog->findChild<QLabel*>(QStringLiteral("label"))->text();
            dialog->findChild<QAbstractButton*>(QStringLiteral("yes"))->click();
        },
        100000);
}

void setUser(const QString& name)
{
    ZRUserController::instance()->getCurrentUser()->setUsername(name);
}

QString setting(const QString& user, const QString& key)
{
    return ZRRegistryDAOAccessor::instance()
        ->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->readFromSystemRegistry(
            ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(user), key), QVariant())
        .toString();
}

void setSetting(const QString& user, const QString& key, const QString& value)
{
    ZRRegistryDAOAccessor::instance()
        ->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO)
        ->writeToSystemRegistry(ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(user), key),
                                value);
}

void clickTab(QTabWidget* tabs, int index)
{
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                      tabs->tabBar()->tabRect(index).center());
}

// What is dropped in one case: the addresses, or a text without any.
struct Drop
{
    QList<QUrl> urls;
    QString text;
};
} // namespace

Q_DECLARE_METATYPE(Drop)
Q_DECLARE_METATYPE(const QMimeData*)
Q_DECLARE_METATYPE(const ZRLesson*)

// The result dialog of the delimited-text import and the file drop area, driven through
// their real widgets: clicks, mouse drags and drops through the window system.
class tst_CsvImportDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resultWithoutDetails();
    void detailsButtonShowsAndHidesTheList();
    void okAcceptsAndOnlyTheLeftButtonDrags();
    void panelIsTranslucentAndRounded();
    void dropEmitsTheFirstReadableFile_data();
    void dropEmitsTheFirstReadableFile();

    void init();
    void cleanup();
    void firstStartShowsTheDefaults();
    void choicesAreKeptPerLocalUser();
    void storedValuesOutsideTheirListsReadAsAbsent();
    void lessonNameCannotBeEmptied();
    void importThroughClicks();
    void emptyCustomDelimiterKeepsTheDialogOpen();
    void stoppedImportShowsItsMessage_data();
    void stoppedImportShowsItsMessage();
    void runningImportShowsProgressAndKeepsPainting();
    void scheduledImportCanBeCancelled();

private:
    QString writeCsv(const QString& name, const QByteArray& bytes);
    std::unique_ptr<ZRCSVImportView> makeView(const QString& filePath,
                                              ZRCategory* category = nullptr);

    ZRTestDatabase m_database;
    std::unique_ptr<ZRCategory> m_pCategory;
    QTemporaryDir m_dir;
    QString m_first;
    QString m_second;
};

void tst_CsvImportDialogs::initTestCase()
{
    qRegisterMetaType<const QMimeData*>();
    qRegisterMetaType<const ZRLesson*>();
    QVERIFY(m_dir.isValid());
    m_first = m_dir.filePath(QStringLiteral("first.csv"));
    m_second = m_dir.filePath(QStringLiteral("second.csv"));
    for (const QString& path : {m_first, m_second}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Q;A\n");
    }
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(m_database.open());
    ZRSettingsService::addUser(QStringLiteral("anna@example.org"), QUuid::createUuid());
    ZRSettingsService::addUser(QStringLiteral("ben@example.org"), QUuid::createUuid());
}

void tst_CsvImportDialogs::init()
{
    QVERIFY(m_database.clearContent());
    QVERIFY(ZRTestSql::exec(QStringLiteral("INSERT INTO ZRCategory (id, title) VALUES "
                                           "(1, 'Sprachen')")));
    m_pCategory = std::make_unique<ZRCategory>();
    m_pCategory->setId(1);
    m_pCategory->setTitle(QStringLiteral("Sprachen"));
    // Every test starts as a first start of both users.
    ZRSystemRegistryDAO* store =
        ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
    for (const QString& user :
         {QStringLiteral("anna@example.org"), QStringLiteral("ben@example.org")}) {
        for (const char* key : {"csvi_encoding", "csvi_fontsize", "csvi_font",
                                "csvi_delimiterselection", "csvi_customdelimiter"}) {
            QVERIFY(store->remove(ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(user),
                                                          QLatin1String(key))));
        }
    }
    setUser(QStringLiteral("anna@example.org"));
    ZRFileDialogHandler::clearNextFileNames();
}

void tst_CsvImportDialogs::cleanup()
{
    m_pCategory.reset();
    QVERIFY(ZRTestSql::exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_lesson")));
    QVERIFY(!ZRTestSql::inTransaction());
}

QString tst_CsvImportDialogs::writeCsv(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qWarning() << "cannot write" << path;
    }
    return path;
}

std::unique_ptr<ZRCSVImportView> tst_CsvImportDialogs::makeView(const QString& filePath,
                                                                ZRCategory* category)
{
    auto view = std::make_unique<ZRCSVImportView>(category ? category : m_pCategory.get(),
                                                  QStringLiteral("Vokabeln"), filePath);
    view->setScheduleDelay(0);
    return view;
}

void tst_CsvImportDialogs::resultWithoutDetails()
{
    ZRCSVImportDoneDialog dialog;
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(dialog.minimumSize(), QSize(500, 240));
    dialog.setContent(QStringLiteral("Import abgeschlossen"),
                      QStringLiteral("Erste Zeile<br/><br/>zweite"), QStringList());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Import abgeschlossen"));
    QCOMPARE(child<QLabel>(&dialog, "title")->text(), QStringLiteral("Import abgeschlossen"));
    auto* text = child<QLabel>(&dialog, "labelText");
    QCOMPARE(text->textFormat(), Qt::RichText);
    QVERIFY(text->wordWrap());
    QVERIFY(!child<QPushButton>(&dialog, "pushButtonShowHideDetails")->isVisible());
    QVERIFY(!child<QListWidget>(&dialog, "listWidgetDetails")->isVisible());
    QCOMPARE(child<QPushButton>(&dialog, "pushButtonOk")->text(), ZRTextTable::text(16234));
}

void tst_CsvImportDialogs::detailsButtonShowsAndHidesTheList()
{
    ZRCSVImportDoneDialog dialog;
    dialog.setContent(QStringLiteral("T"), QStringLiteral("M"), {QStringLiteral("old")});
    const QStringList report{QStringLiteral("Fehlerhafter Datensatz 3"),
                             QStringLiteral("Fehlerhafter Datensatz 9")};
    dialog.setContent(QStringLiteral("T"), QStringLiteral("M"), report);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* button = child<QPushButton>(&dialog, "pushButtonShowHideDetails");
    auto* list = child<QListWidget>(&dialog, "listWidgetDetails");
    QVERIFY(button->isVisible());
    QVERIFY(!list->isVisible());
    QCOMPARE(button->text(), ZRTextTable::text(11389));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), report.at(1));
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(list->isVisible());
    QCOMPARE(button->text(), ZRTextTable::text(11179));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!list->isVisible());
    QCOMPARE(button->text(), ZRTextTable::text(11389));
}

void tst_CsvImportDialogs::okAcceptsAndOnlyTheLeftButtonDrags()
{
    ZRCSVImportDoneDialog dialog;
    dialog.setContent(QStringLiteral("T"), QStringLiteral("M"), QStringList());
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.frameGeometry().topLeft();
    const QPoint grip = start + QPoint(200, 120);

    sendMouse(&dialog, QEvent::MouseButtonPress, grip, Qt::RightButton, Qt::RightButton);
    sendMouse(&dialog, QEvent::MouseMove, grip + QPoint(60, 30), Qt::NoButton, Qt::RightButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, grip + QPoint(60, 30), Qt::RightButton,
              Qt::NoButton);
    QCOMPARE(dialog.frameGeometry().topLeft(), start);

    sendMouse(&dialog, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, grip + QPoint(60, 30), Qt::NoButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, grip + QPoint(60, 30), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(dialog.frameGeometry().topLeft(), start + QPoint(60, 30));
    sendMouse(&dialog, QEvent::MouseMove, grip + QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(dialog.frameGeometry().topLeft(), start + QPoint(60, 30));

    QTest::mouseClick(child<QPushButton>(&dialog, "pushButtonOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void tst_CsvImportDialogs::panelIsTranslucentAndRounded()
{
    ZRCSVImportDoneDialog dialog;
    dialog.setContent(QStringLiteral("T"), QStringLiteral("M"), QStringList());
    dialog.resize(500, 240);
    QImage image(dialog.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    dialog.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // Black at 83 % inside, with rounded corners.
    const QColor inside = image.pixelColor(250, 200);
    QCOMPARE(inside.red(), 0);
    QVERIFY2(qAbs(inside.alpha() - 212) <= 2, qPrintable(QString::number(inside.alpha())));
    QVERIFY(image.pixelColor(0, 0).alpha() < inside.alpha());
    QVERIFY(dialog.styleSheet().contains(QLatin1String("rgba(0, 0, 0, 83%)")));
}

void tst_CsvImportDialogs::dropEmitsTheFirstReadableFile_data()
{
    QTest::addColumn<Drop>("drop");
    QTest::addColumn<QString>("emitted");
    auto local = [](const QString& path) { return QUrl::fromLocalFile(path); };
    QTest::newRow("one file") << Drop{{local(m_first)}, {}} << m_first;
    QTest::newRow("several files: the first")
        << Drop{{local(m_second), local(m_first)}, {}} << m_second;
    QTest::newRow("a folder") << Drop{{local(m_dir.filePath(QStringLiteral("folder")))}, {}}
                              << QString();
    QTest::newRow("a folder first, then a file")
        << Drop{{local(m_dir.filePath(QStringLiteral("folder"))), local(m_first)}, {}} << QString();
    QTest::newRow("a missing file")
        << Drop{{local(m_dir.filePath(QStringLiteral("gone.csv")))}, {}} << QString();
    // Root reads every file, so the unreadable file only stays unread for other users.
    const QString locked = m_dir.filePath(QStringLiteral("locked.csv"));
    if (!QFile::exists(locked)) {
        QFile file(locked);
        file.open(QIODevice::WriteOnly);
        file.write("Q;A\n");
        file.close();
        file.setPermissions(QFileDevice::Permissions());
    }
    if (geteuid() != 0) {
        QTest::newRow("an unreadable file") << Drop{{local(locked)}, {}} << QString();
    }
    QTest::newRow("a web address")
        << Drop{{QUrl(QStringLiteral("https://example.org/a.csv"))}, {}} << QString();
    QTest::newRow("text without addresses") << Drop{{}, QStringLiteral("Q;A")} << QString();
}

void tst_CsvImportDialogs::dropEmitsTheFirstReadableFile()
{
    QFETCH(Drop, drop);
    QFETCH(QString, emitted);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* area = new ZRFileImportDropArea(&window);
    area->setText(QStringLiteral("Datei hierher ziehen"));
    area->setMinimumSize(200, 100);
    layout->addWidget(area);
    QCOMPARE(area->alignment(), Qt::AlignCenter);
    QVERIFY(area->acceptDrops());
    QVERIFY(area->autoFillBackground());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy dropped(area, &ZRFileImportDropArea::signalFileDropped);
    QSignalSpy changed(area, &ZRFileImportDropArea::changed);
    QMimeData data;
    if (!drop.urls.isEmpty()) {
        data.setUrls(drop.urls);
    }
    if (!drop.text.isEmpty()) {
        data.setText(drop.text);
    }
    const QPoint inside = area->mapTo(&window, area->rect().center());
    // Through the window system, as a drag from another program arrives.
    const QPlatformDragQtResponse entered = QWindowSystemInterface::handleDrag(
        window.windowHandle(), &data, inside, Qt::CopyAction, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(entered.isAccepted());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<const QMimeData*>(), &data);
    const QPlatformDropQtResponse done = QWindowSystemInterface::handleDrop(
        window.windowHandle(), &data, inside, Qt::CopyAction, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(done.isAccepted());
    if (emitted.isEmpty()) {
        QCOMPARE(dropped.size(), 0);
    } else {
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.at(0).at(0).toString(), emitted);
    }
    // The text stays; a drag that leaves clears what the area was told.
    QCOMPARE(area->text(), QStringLiteral("Datei hierher ziehen"));
    QWindowSystemInterface::handleDrag(window.windowHandle(), &data, inside, Qt::CopyAction,
                                       Qt::LeftButton, Qt::NoModifier);
    QWindowSystemInterface::handleDrag(window.windowHandle(), nullptr, QPoint(), Qt::CopyAction,
                                       Qt::NoButton, Qt::NoModifier);
    QVERIFY(changed.size() >= 3);
    QCOMPARE(changed.last().at(0).value<const QMimeData*>(), nullptr);
    area->clear();
    QCOMPARE(changed.last().at(0).value<const QMimeData*>(), nullptr);
    QCOMPARE(area->text(), QStringLiteral("Datei hierher ziehen"));
}

void tst_CsvImportDialogs::firstStartShowsTheDefaults()
{
    auto view = makeView(QStringLiteral("/tmp/Vokabeln.csv"));
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QCOMPARE(view->windowTitle(), ZRTextTable::text(5037));
    auto* tabs = child<QTabWidget>(view.get(), "tabWidgetImportOptions");
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tabImportOptions"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("   %1   ").arg(ZRTextTable::text(31617)));
    QCOMPARE(tabs->tabText(1), QStringLiteral("   %1   ").arg(ZRTextTable::text(6187)));
    QCOMPARE(child<QLabel>(view.get(), "labelCurrentCat")->text(), QStringLiteral("\"Sprachen\""));
    QCOMPARE(child<QLineEdit>(view.get(), "lineEditLessonName")->text(),
             QStringLiteral("Vokabeln"));
    QCOMPARE(child<QLabel>(view.get(), "labelCaptionCategoryName")->text(), ZRTextTable::text(914));
    QCOMPARE(child<QLabel>(view.get(), "labelCaptionLessonName")->text(), ZRTextTable::text(9339));
    QCOMPARE(child<QPushButton>(view.get(), "pushButtonImport")->text(), ZRTextTable::text(29240));
    QCOMPARE(child<QPushButton>(view.get(), "pushButtonCancel")->text(), ZRTextTable::text(30805));
    // The base dialog's own buttons give way to the form's.
    QVERIFY(!child<QPushButton>(view.get(), "ok")->isVisible());
    QVERIFY(!child<QPushButton>(view.get(), "cancel")->isVisible());

    auto* encoding = child<QComboBox>(view.get(), "comboBoxEncoding");
    QCOMPARE(encoding->currentText(), QStringLiteral("UTF-8"));
    QCOMPARE(encoding->count(), 3);
    QCOMPARE(encoding->itemText(2), QStringLiteral("ISO 8859-1"));
    auto* size = child<QComboBox>(view.get(), "comboBoxFontSize");
    QCOMPARE(size->currentText(), QStringLiteral("12"));
    QCOMPARE(size->count(), QFontDatabase::standardSizes().size());
    QVERIFY(isCardFont(child<QFontComboBox>(view.get(), "fontComboBox")->currentText()));
    auto* yesNo = child<QComboBox>(view.get(), "comboBoxYesNo");
    QCOMPARE(yesNo->currentText(), ZRTextTable::text(2696));
    QCOMPARE(yesNo->itemText(1), ZRTextTable::text(24188));
    QVERIFY(child<QRadioButton>(view.get(), "radioButtonSemikolon")->isChecked());
    auto* custom = child<QLineEdit>(view.get(), "lineEditCustomDelimiter");
    QCOMPARE(custom->text(), QStringLiteral(";"));
    QVERIFY(!custom->isEnabled());
    QCOMPARE(custom->maxLength(), 1);
    QVERIFY(!child<QWidget>(view.get(), "widgetImportProgress")->isVisible());
}

void tst_CsvImportDialogs::choicesAreKeptPerLocalUser()
{
    {
        auto view = makeView(QString());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto* tabs = child<QTabWidget>(view.get(), "tabWidgetImportOptions");
        clickTab(tabs, 1);
        QCOMPARE(tabs->currentIndex(), 1);
        auto* customButton = child<QRadioButton>(view.get(), "radioButtonCustomDelimiter");
        QTest::mouseClick(customButton, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        auto* custom = child<QLineEdit>(view.get(), "lineEditCustomDelimiter");
        QVERIFY(customButton->isChecked());
        QVERIFY(custom->isEnabled());
        custom->selectAll();
        QTest::keyClicks(custom, QStringLiteral("|"));
        QCOMPARE(custom->text(), QStringLiteral("|"));
        child<QComboBox>(view.get(), "comboBoxEncoding")->setCurrentIndex(2);
        child<QComboBox>(view.get(), "comboBoxFontSize")->setCurrentIndex(3);
        child<QFontComboBox>(view.get(), "fontComboBox")->setCurrentIndex(1);
        QTest::mouseClick(child<QPushButton>(view.get(), "pushButtonCancel"), Qt::LeftButton);
        QCOMPARE(view->result(), int(QDialog::Rejected));
    }
    QCOMPARE(setting(QStringLiteral("anna@example.org"), QStringLiteral("csvi_delimiterselection")),
             QStringLiteral("4"));
    QCOMPARE(setting(QStringLiteral("anna@example.org"), QStringLiteral("csvi_customdelimiter")),
             QStringLiteral("|"));
    {
        auto view = makeView(QString());
        QVERIFY(child<QRadioButton>(view.get(), "radioButtonCustomDelimiter")->isChecked());
        QVERIFY(child<QLineEdit>(view.get(), "lineEditCustomDelimiter")->isEnabled());
        QCOMPARE(child<QLineEdit>(view.get(), "lineEditCustomDelimiter")->text(),
                 QStringLiteral("|"));
        QCOMPARE(child<QComboBox>(view.get(), "comboBoxEncoding")->currentIndex(), 2);
        QCOMPARE(child<QComboBox>(view.get(), "comboBoxFontSize")->currentIndex(), 3);
        QCOMPARE(child<QFontComboBox>(view.get(), "fontComboBox")->currentIndex(), 1);
    }
    // Another local user starts with the defaults.
    setUser(QStringLiteral("ben@example.org"));
    {
        auto view = makeView(QString());
        QVERIFY(child<QRadioButton>(view.get(), "radioButtonSemikolon")->isChecked());
        QVERIFY(!child<QLineEdit>(view.get(), "lineEditCustomDelimiter")->isEnabled());
        QCOMPARE(child<QLineEdit>(view.get(), "lineEditCustomDelimiter")->text(),
                 QStringLiteral(";"));
        QCOMPARE(child<QComboBox>(view.get(), "comboBoxEncoding")->currentText(),
                 QStringLiteral("UTF-8"));
        QCOMPARE(child<QComboBox>(view.get(), "comboBoxFontSize")->currentText(),
                 QStringLiteral("12"));
        QVERIFY(isCardFont(child<QFontComboBox>(view.get(), "fontComboBox")->currentText()));
    }
    // A user without settings group gets the defaults and keeps nothing.
    setUser(QStringLiteral("nobody@example.org"));
    {
        auto view = makeView(QString());
        QVERIFY(child<QRadioButton>(view.get(), "radioButtonSemikolon")->isChecked());
        child<QRadioButton>(view.get(), "radioButtonComma")->setChecked(true);
    }
    QCOMPARE(setting(QStringLiteral("anna@example.org"), QStringLiteral("csvi_delimiterselection")),
             QStringLiteral("4"));
    QCOMPARE(setting(QStringLiteral("ben@example.org"), QStringLiteral("csvi_delimiterselection")),
             QStringLiteral("1"));
}

void tst_CsvImportDialogs::storedValuesOutsideTheirListsReadAsAbsent()
{
    const QString anna = QStringLiteral("anna@example.org");
    setSetting(anna, QStringLiteral("csvi_encoding"), QStringLiteral("9"));
    setSetting(anna, QStringLiteral("csvi_fontsize"), QStringLiteral("500"));
    setSetting(anna, QStringLiteral("csvi_font"), QStringLiteral("-1"));
    setSetting(anna, QStringLiteral("csvi_delimiterselection"), QStringLiteral("7"));
    setSetting(anna, QStringLiteral("csvi_customdelimiter"), QStringLiteral("abc"));
    auto view = makeView(QString());
    QCOMPARE(child<QComboBox>(view.get(), "comboBoxEncoding")->currentText(),
             QStringLiteral("UTF-8"));
    QCOMPARE(child<QComboBox>(view.get(), "comboBoxFontSize")->currentText(), QStringLiteral("12"));
    QVERIFY(isCardFont(child<QFontComboBox>(view.get(), "fontComboBox")->currentText()));
    QVERIFY(child<QRadioButton>(view.get(), "radioButtonSemikolon")->isChecked());
    QCOMPARE(child<QLineEdit>(view.get(), "lineEditCustomDelimiter")->text(), QStringLiteral("a"));
}

void tst_CsvImportDialogs::lessonNameCannotBeEmptied()
{
    auto view = makeView(QString());
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    auto* name = child<QLineEdit>(view.get(), "lineEditLessonName");
    QCOMPARE(name->contextMenuPolicy(), Qt::NoContextMenu);
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(name->text(), QStringLiteral("Vokabeln"));
    QTest::keyClicks(name, QStringLiteral(" 2"));
    QCOMPARE(name->text(), QStringLiteral("Vokabeln 2"));
}

void tst_CsvImportDialogs::importThroughClicks()
{
    const QString path =
        writeCsv(QStringLiteral("komma.csv"), "Q1,A1\r\nnur ein Feld\r\nQ2,C2,1,1,R,E,W,F\r\n");
    ZRFileDialogHandler::setNextFileName(path);
    auto view = makeView(QString());
    QSignalSpy imported(view.get(), &ZRCSVImportView::signalImportComplete);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    auto* tabs = child<QTabWidget>(view.get(), "tabWidgetImportOptions");
    clickTab(tabs, 1);
    QTest::mouseClick(child<QRadioButton>(view.get(), "radioButtonComma"), Qt::LeftButton,
                      Qt::NoModifier, QPoint(6, 6));
    QVERIFY(child<QRadioButton>(view.get(), "radioButtonComma")->isChecked());

    QString title;
    QString message;
    QStringList details;
    int importedBefore = -1;
    ZRModalResponder result(
        [&](QWidget* dialog) {
            importedBefore = imported.size();
            title = child<QLabel>(dialog, "title")->text();
            message = child<QLabel>(dialog, "labelText")->text();
            QTest::mouseClick(child<QPushButton>(dialog, "pushButtonShowHideDetails"),
                              Qt::LeftButton);
            auto* list = child<QListWidget>(dialog, "listWidgetDetails");
            for (int i = 0; i < list->count(); ++i) {
                details << list->item(i)->text();
            }
            QTest::mouseClick(child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
        },
        100000);
    QTest::mouseClick(child<QPushButton>(view.get(), "pushButtonImport"), Qt::LeftButton);
    // The chooser asked for the file; the import follows on its own.
    const ZRFileDialogRequest request = ZRFileDialogHandler::lastRequest();
    QCOMPARE(request.key, 0);
    QCOMPARE(request.caption, ZRTextTable::text(22344));
    QCOMPARE(request.filter, ZRTextTable::text(16013) + QStringLiteral(" (*.csv *.txt)"));
    QCOMPARE(request.selectedFilter, QStringLiteral("*.csv"));
    QTRY_VERIFY(result.answered());
    QTRY_VERIFY(!view->isVisible());

    QCOMPARE(view->result(), int(QDialog::Accepted));
    QCOMPARE(importedBefore, 1);
    QCOMPARE(title, ZRTextTable::text(12012));
    QCOMPARE(message,
             ZRTextTable::text(19800) + QStringLiteral("<br/><br/>") + ZRTextTable::text(20959));
    QCOMPARE(details, QStringList{ZRTextTable::text(25519) + QStringLiteral(" 2")});
    QCOMPARE(m_pCategory->lessons().size(), 1);
    const ZRLesson* lesson = m_pCategory->lessons().first();
    QCOMPARE(view->importedLesson(), lesson);
    QCOMPARE(imported.at(0).at(0).value<const ZRLesson*>(), lesson);
    QCOMPARE(lesson->title(), QStringLiteral("Vokabeln"));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE "
                                             "fk_lesson_filecard = %1")
                                  .arg(lesson->id())),
             2);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRFileCardMC")), 2);
    // The chosen font reached the card texts.
    const QString font = child<QFontComboBox>(view.get(), "fontComboBox")->currentFont().family();
    QVERIFY(ZRTestSql::value(QStringLiteral("SELECT question FROM ZRFileCard LIMIT 1"))
                .toString()
                .contains(QStringLiteral("font-family:'%1'; font-size:12pt").arg(font)));
}

void tst_CsvImportDialogs::emptyCustomDelimiterKeepsTheDialogOpen()
{
    auto view = makeView(writeCsv(QStringLiteral("bar.csv"), "Q1|A1\nQ2|A2\n"));
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    child<QRadioButton>(view.get(), "radioButtonCustomDelimiter")->setChecked(true);
    auto* custom = child<QLineEdit>(view.get(), "lineEditCustomDelimiter");
    custom->selectAll();
    QTest::keyClick(custom, Qt::Key_Backspace);
    QVERIFY(custom->text().isEmpty());

    Shown shown;
    {
        auto error = answerError(shown);
        QTest::mouseClick(child<QPushButton>(view.get(), "pushButtonImport"), Qt::LeftButton);
        QVERIFY(error->answered());
    }
    QCOMPARE(shown.title, ZRTextTable::text(16993));
    QCOMPARE(shown.text, ZRTextTable::text(17324));
    QVERIFY(view->isVisible());
    QCOMPARE(m_pCategory->lessons().size(), 0);

    // Fixed, the import runs.
    QTest::keyClicks(custom, QStringLiteral("|"));
    ZRModalResponder result(
        [](QWidget* dialog) {
            QTest::mouseClick(child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
        },
        100000);
    QTest::mouseClick(child<QPushButton>(view.get(), "pushButtonImport"), Qt::LeftButton);
    QVERIFY(result.answered());
    QCOMPARE(view->result(), int(QDialog::Accepted));
    QCOMPARE(m_pCategory->lessons().size(), 1);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRFileCard")), 2);
}

void tst_CsvImportDialogs::stoppedImportShowsItsMessage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("withCategory");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const auto failed = [](ZRException::ErrorCode code, qint64 why) {
        return QStringLiteral("<br/>") + ZRTextTable::text(11363).arg(QStringLiteral("Mindorra")) +
               QStringLiteral("<br /><br />\n%1: %2<br/><br/>")
                   .arg(ZRException::messageForCode(code), ZRTextTable::text(why));
    };
    QTest::newRow("no delimiter") << QByteArray("Frage\tAntwort\n") << true << QString()
                                  << ZRTextTable::text(31833) << ZRTextTable::text(13267);
    QTest::newRow("count not a number, third record")
        << QByteArray("Q1;A1\n\nQ;C;x;1\nQ2;A2\n") << true << QString() << ZRTextTable::text(23504)
        << ZRTextTable::text(22410).arg(3);
    QTest::newRow("no category") << QByteArray("Q1;A1\n") << false << QString()
                                 << ZRTextTable::text(16993) << failed(ZRException::General, 2243);
    QTest::newRow("the lesson's store fails")
        << QByteArray("Q1;A1\nQ2;A2\n") << true
        << QStringLiteral("CREATE TRIGGER fail_lesson BEFORE INSERT ON ZRLesson "
                          "BEGIN SELECT RAISE(ABORT, 'forced'); END")
        << ZRTextTable::text(16993) << failed(ZRException::DatabaseQueryFailed, 21300);
}

void tst_CsvImportDialogs::stoppedImportShowsItsMessage()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, withCategory);
    QFETCH(QString, trigger);
    QFETCH(QString, title);
    QFETCH(QString, text);
    if (!trigger.isEmpty()) {
        QVERIFY(ZRTestSql::exec(trigger));
    }
    ZRCSVImportView view(withCategory ? m_pCategory.get() : nullptr, QStringLiteral("Vokabeln"),
                         writeCsv(QStringLiteral("stopped.csv"), file));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    Shown shown;
    auto error = answerError(shown);
    QTest::mouseClick(child<QPushButton>(&view, "pushButtonImport"), Qt::LeftButton);
    QVERIFY(error->answered());
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.text, text);
    QVERIFY(!view.isVisible());
    QCOMPARE(view.result(), int(QDialog::Rejected));
    QVERIFY(!view.importedLesson());
    QCOMPARE(m_pCategory->lessons().size(), 0);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRLesson")), 0);
}

void tst_CsvImportDialogs::runningImportShowsProgressAndKeepsPainting()
{
    QByteArray bytes;
    for (int i = 0; i < 1200; ++i) {
        bytes += QByteArray::number(i) + ";Antwort\n";
    }
    auto view = makeView(writeCsv(QStringLiteral("lang.csv"), bytes));
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));

    // Watches the window while the import runs, and tries to close it once.
    struct Watcher : QObject
    {
        ZRCSVImportView* view = nullptr;
        int paints = 0;
        QStringList texts;
        bool triedToClose = false;
        bool stayedOpen = false;
        bool timerFired = false;
        bool timerSawTransaction = true;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && view->isBusy()) {
                if (paints == 0) {
                    QTimer::singleShot(1, this, [this]() {
                        timerFired = true;
                        timerSawTransaction = ZRTestSql::inTransaction();
                    });
                }
                ++paints;
                texts << view->findChild<QLabel*>(QStringLiteral("labelImportProgress"))->text();
                if (!triedToClose) {
                    triedToClose = true;
                    view->reject();
                    view->findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
                    stayedOpen = view->isVisible();
                }
            }
            return false;
        }
    } watcher;
    watcher.view = view.get();
    view->installEventFilter(&watcher);

    bool busyAtTheEnd = true;
    ZRModalResponder result(
        [&](QWidget* dialog) {
            busyAtTheEnd = view->isBusy();
            QTest::mouseClick(child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
        },
        100000);
    QTest::mouseClick(child<QPushButton>(view.get(), "pushButtonImport"), Qt::LeftButton);
    QVERIFY(result.answered());
    // A timer that fell due meanwhile (an automatic synchronisation, say) waited until
    // the import's transaction had ended.
    QTRY_VERIFY(watcher.timerFired);
    QVERIFY(!watcher.timerSawTransaction);
    QVERIFY(watcher.paints > 0);
    QVERIFY(watcher.triedToClose);
    QVERIFY(watcher.stayedOpen);
    // Painted part-way, with the records done of all.
    bool partWay = false;
    for (int done = 1; done < 1200; ++done) {
        partWay = partWay || watcher.texts.contains(ZRTextTable::text(21301).arg(done).arg(1200));
    }
    QVERIFY2(partWay, qPrintable(watcher.texts.join(QLatin1Char('|'))));
    QVERIFY(!busyAtTheEnd);
    QCOMPARE(view->result(), int(QDialog::Accepted));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRFileCard")), 1200);
}

void tst_CsvImportDialogs::scheduledImportCanBeCancelled()
{
    auto view = makeView(QString());
    view->setScheduleDelay(200);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->slotFileDropped(writeCsv(QStringLiteral("spaeter.csv"), "Q;A\n"));
    QVERIFY(child<QWidget>(view.get(), "widgetImportProgress")->isVisible());
    QCOMPARE(child<QLabel>(view.get(), "labelImportProgress")->text(), ZRTextTable::text(21303));
    QVERIFY(!child<QPushButton>(view.get(), "pushButtonImport")->isEnabled());
    auto* cancel = child<QPushButton>(view.get(), "pushButtonCancel");
    QVERIFY(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!view->isVisible());
    QTest::qWait(300);
    QCOMPARE(m_pCategory->lessons().size(), 0);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM ZRLesson")), 0);
}

QTEST_MAIN(tst_CsvImportDialogs)
#include "tst_csvimportdialogs.moc"
