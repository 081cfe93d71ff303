#include "ZRCSVImportDoneDialog.h"
#include "ZRFileImportDropArea.h"
#include "ZRTextTable.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <QtTest>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <unistd.h>

namespace {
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

// What is dropped in one case: the addresses, or a text without any.
struct Drop
{
    QList<QUrl> urls;
    QString text;
};
} // namespace

Q_DECLARE_METATYPE(Drop)
Q_DECLARE_METATYPE(const QMimeData*)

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

private:
    QTemporaryDir m_dir;
    QString m_first;
    QString m_second;
};

void tst_CsvImportDialogs::initTestCase()
{
    qRegisterMetaType<const QMimeData*>();
    QVERIFY(m_dir.isValid());
    m_first = m_dir.filePath(QStringLiteral("first.csv"));
    m_second = m_dir.filePath(QStringLiteral("second.csv"));
    for (const QString& path : {m_first, m_second}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Q;A\n");
    }
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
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
    QTest::newRow("several files: the first") << Drop{{local(m_second), local(m_first)}, {}}
                                              << m_second;
    QTest::newRow("a folder") << Drop{{local(m_dir.filePath(QStringLiteral("folder")))}, {}}
                              << QString();
    QTest::newRow("a folder first, then a file")
        << Drop{{local(m_dir.filePath(QStringLiteral("folder"))), local(m_first)}, {}}
        << QString();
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
    QTest::newRow("a web address") << Drop{{QUrl(QStringLiteral("https://example.org/a.csv"))}, {}}
                                   << QString();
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

QTEST_MAIN(tst_CsvImportDialogs)
#include "tst_csvimportdialogs.moc"
