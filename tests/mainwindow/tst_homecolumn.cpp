#include "ZRDesktopUrlRecorder.h"
#include "ZRHomeHeaderView.h"
#include "ZRHomeHeaderViewHorizontal.h"
#include "ZRHomeStyleSheets.h"
#include "ZRHomeViewColumn.h"
#include "ZRHomeviewContentWidget.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"
#include "ZRWebEngineTestMain.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString kHover = QStringLiteral(":/images/editOrange");
const QString kNormal = QStringLiteral(":/images/editGrey");

QImage iconImage(const QIcon& icon, int size = 128)
{
    return icon.pixmap(QSize(size, size)).toImage();
}

QImage fileImage(const QString& path, int size = 128)
{
    return iconImage(QIcon(path), size);
}

// A page-like host: the home style sheet on a parent, as the home page sets it.
class Host : public QWidget
{
public:
    Host()
    {
        setStyleSheet(ZRStyleSheets::read(ZRHomeStyleSheets::kHome));
        resize(700, 700);
    }
};

void sendEnter(QWidget* widget)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

QColor textColour(QWidget* widget)
{
    widget->ensurePolished();
    return widget->palette().color(QPalette::WindowText);
}

ZRHomeviewContentWidget* newsEntry(QWidget* parent, const QString& title = QStringLiteral("T"))
{
    auto* item = new ZRHomeviewContentWidget(parent, title, QStringLiteral("Body"));
    item->setContentType(News);
    item->setMode(QStringLiteral("news"));
    return item;
}

} // namespace

// The columns of the home page with their entries, colours, busy state and hover image,
// the entries' arrangement, modes and clicks (apart from the news pop-up), and the two
// header widgets.
class TestHomeColumn : public QObject
{
    Q_OBJECT
private slots:
    void constructionSetsTextsAndSize();
    void alternatingColours_data();
    void alternatingColours();
    void clearItemsDeletesEveryEntry();
    void busyReachesEveryEntryOfItsColumnOnly();
    void controlButtonEmitsOncePerClick();
    void hoverImageFollowsEnterAndLeave();

    void contentTypeArrangesTheEntry_data();
    void contentTypeArrangesTheEntry();
    void showMoreClearedBeforeOrAfterTheType();
    void modesColourTheLabels_data();
    void modesColourTheLabels();
    void textsAreShownAsPlainText();
    void entriesWithoutPopupIgnoreClicks_data();
    void entriesWithoutPopupIgnoreClicks();
    void pictureEntryOpensOnlyWebAndMailLinks_data();
    void pictureEntryOpensOnlyWebAndMailLinks();

    void headerViewButtonAndHover();
    void horizontalHeaderShowsImageAndTitle();
};

void TestHomeColumn::constructionSetsTextsAndSize()
{
    Host host;
    auto* column =
        new ZRHomeViewColumn(QStringLiteral("Zu erledigen"), QStringLiteral("Bearbeiten"), &host);
    column->resize(500, 300);
    QCOMPARE(column->caption(), QStringLiteral("Zu erledigen"));
    QCOMPARE(column->buttonCaption(), QStringLiteral("Bearbeiten"));
    auto* button = column->findChild<QPushButton*>(QStringLiteral("pushButtonColumnControlButton"));
    QVERIFY(button);
    QVERIFY(button->text().isEmpty());
    QVERIFY(column->findChild<QLabel*>(QStringLiteral("labelColumnImage"))->text().isEmpty());
    QVERIFY(!column->findChild<QLabel*>(QStringLiteral("labelColumnCaption"))->wordWrap());
    QCOMPARE(column->minimumWidth(), 340);
    QCOMPARE(column->maximumWidth(), 340);
    QCOMPARE(column->contentSize(), QSize(294, 390));
    QVERIFY(!column->alternatesColors());

    column->setCaptionToolTips();
    const QString tip = QStringLiteral("<span>%1</span>").arg(ZRTextTable::text(10064));
    QVERIFY(!ZRTextTable::text(10064).isEmpty());
    QCOMPARE(column->findChild<QLabel*>(QStringLiteral("labelColumnCaption"))->toolTip(), tip);
    QCOMPARE(column->findChild<QLabel*>(QStringLiteral("labelColumnImage"))->toolTip(), tip);

    column->setColumnImage(QStringLiteral(":/images/todoIcon.png"));
    auto* image = column->findChild<QLabel*>(QStringLiteral("labelColumnImage"));
    QCOMPARE(image->pixmap(Qt::ReturnByValue).size(), QSize(36, 36));
    QCOMPARE(image->maximumSize(), QSize(42, 42));
}

void TestHomeColumn::alternatingColours_data()
{
    QTest::addColumn<int>("switchOnBefore");
    QTest::addColumn<QStringList>("modes");
    QTest::newRow("on from the start")
        << 0 << QStringList{"secondcolor", "firstcolor", "secondcolor"};
    QTest::newRow("off") << -1 << QStringList{"firstcolor", "firstcolor", "firstcolor"};
    QTest::newRow("on after two entries")
        << 2 << QStringList{"firstcolor", "firstcolor", "secondcolor"};
}

void TestHomeColumn::alternatingColours()
{
    QFETCH(int, switchOnBefore);
    QFETCH(QStringList, modes);
    Host host;
    auto* column = new ZRHomeViewColumn(QStringLiteral("C"), QStringLiteral("B"), &host);
    QList<ZRHomeviewContentWidget*> items;
    for (int i = 0; i < modes.size(); ++i) {
        if (i == switchOnBefore) {
            column->setAlternatingColors(true);
        }
        auto* item = new ZRHomeviewContentWidget(nullptr, QStringLiteral("T"), QStringLiteral("B"));
        item->setContentType(ToDo);
        item->setMode(QStringLiteral("todo"));
        column->addItem(item);
        items.append(item);
    }
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QMap<QString, QColor> colours{{"firstcolor", QColor("#f5f5f5")},
                                        {"secondcolor", QColor("#e6e6e6")}};
    for (int i = 0; i < modes.size(); ++i) {
        QCOMPARE(items.at(i)->property("mode").toString(), modes.at(i));
        // The frame and labels keep the mode the entry gave them.
        QCOMPARE(items.at(i)->findChild<QFrame*>(QStringLiteral("centralFrame"))->property("mode"),
                 QVariant(QStringLiteral("todo")));
        // The style sheet paints the entry in its colour.
        const QImage picture = items.at(i)->grab().toImage();
        QCOMPARE(QColor(picture.pixel(1, 1)), colours.value(modes.at(i)));
    }
    QCOMPARE(column->items(), items);
}

void TestHomeColumn::clearItemsDeletesEveryEntry()
{
    Host host;
    auto* column = new ZRHomeViewColumn(QStringLiteral("C"), QStringLiteral("B"), &host);
    column->clearItems();
    QVERIFY(column->items().isEmpty());
    QList<QPointer<ZRHomeviewContentWidget>> items;
    for (int i = 0; i < 3; ++i) {
        items.append(newsEntry(column));
        column->addItem(items.last());
    }
    QWidget* content = column->findChild<QWidget*>(QStringLiteral("contentWidget"));
    QCOMPARE(content->layout()->count(), 3);
    column->clearItems();
    for (const auto& item : items) {
        QVERIFY(item.isNull());
    }
    QCOMPARE(content->layout()->count(), 0);
    QVERIFY(column->items().isEmpty());
    QVERIFY(!column->hasVisiblePopup());
}

void TestHomeColumn::busyReachesEveryEntryOfItsColumnOnly()
{
    Host host;
    auto* left = new ZRHomeViewColumn(QStringLiteral("L"), QStringLiteral("B"), &host);
    auto* right = new ZRHomeViewColumn(QStringLiteral("R"), QStringLiteral("B"), &host);
    for (int i = 0; i < 3; ++i) {
        left->addItem(newsEntry(left));
        right->addItem(newsEntry(right));
    }
    emit left->items().at(1)->signalBusy();
    for (ZRHomeviewContentWidget* item : left->items()) {
        QVERIFY(item->isBusy());
    }
    for (ZRHomeviewContentWidget* item : right->items()) {
        QVERIFY(!item->isBusy());
    }
    emit left->items().at(2)->signalIdle();
    for (ZRHomeviewContentWidget* item : left->items()) {
        QVERIFY(!item->isBusy());
    }
}

void TestHomeColumn::controlButtonEmitsOncePerClick()
{
    Host host;
    auto* column = new ZRHomeViewColumn(QStringLiteral("C"), QStringLiteral("B"), &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy pressed(column, &ZRHomeViewColumn::signalButtonPressed);
    auto* button = column->findChild<QPushButton*>(QStringLiteral("pushButtonColumnControlButton"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(pressed.count(), 2);
    QTest::mouseClick(column->findChild<QLabel*>(QStringLiteral("labelPushButtonCaption")),
                      Qt::LeftButton);
    QTest::mouseClick(column, Qt::LeftButton, Qt::NoModifier, QPoint(5, 300));
    QCOMPARE(pressed.count(), 2);
}

void TestHomeColumn::hoverImageFollowsEnterAndLeave()
{
    Host host;
    auto* column = new ZRHomeViewColumn(QStringLiteral("C"), QStringLiteral("B"), &host);
    column->setButtonImagePaths(kHover, kNormal);
    auto* button = column->findChild<QPushButton*>(QStringLiteral("pushButtonColumnControlButton"));
    auto* caption = column->findChild<QLabel*>(QStringLiteral("labelPushButtonCaption"));
    QVERIFY(button->icon().isNull());
    QVERIFY(!caption->property("isHovered").isValid());
    QCOMPARE(textColour(caption), QColor("#767676"));

    sendEnter(column);
    QCOMPARE(iconImage(button->icon()), fileImage(kHover));
    QCOMPARE(caption->property("isHovered"), QVariant(true));
    QCOMPARE(textColour(caption), QColor("#6892c0"));

    sendLeave(column);
    QCOMPARE(iconImage(button->icon()), fileImage(kNormal));
    QCOMPARE(caption->property("isHovered"), QVariant(false));
    QCOMPARE(textColour(caption), QColor("#767676"));
    QVERIFY(fileImage(kHover) != fileImage(kNormal));
}

void TestHomeColumn::contentTypeArrangesTheEntry_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("news") << int(News);
    QTest::newRow("to-do") << int(ToDo);
    QTest::newRow("picture") << int(ImageLink);
    QTest::newRow("unknown") << 7;
}

void TestHomeColumn::contentTypeArrangesTheEntry()
{
    QFETCH(int, type);
    Host host;
    auto* item =
        new ZRHomeviewContentWidget(&host, QStringLiteral("Title"), QStringLiteral("Body"));
    item->setContentType(type);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto* icon = item->findChild<QLabel*>(QStringLiteral("iconLabel"));
    auto* title = item->findChild<QLabel*>(QStringLiteral("titleLabel"));
    auto* body = item->findChild<QLabel*>(QStringLiteral("bodyLabel"));
    auto* grid = item->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    QCOMPARE(item->contentType(), type);
    QCOMPARE(icon->isVisible(), type == ImageLink || type == 7);
    QCOMPARE(title->isVisible(), type != ImageLink);
    QCOMPARE(body->isVisible(), type != ImageLink);
    QCOMPARE(item->property("showMoreNewsOfCurrentItem").isValid(), type == News);
    QCOMPARE(item->cursor().shape(), type == News ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(icon->testAttribute(Qt::WA_SetCursor), type == ImageLink);
    if (type == ImageLink) {
        QCOMPARE(icon->cursor().shape(), Qt::PointingHandCursor);
    }
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(body), &row, &column, &rowSpan, &columnSpan);
    if (type == ToDo) {
        QCOMPARE(QPoint(column, row), QPoint(1, 0));
        grid->getItemPosition(grid->indexOf(title), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QPoint(column, row), QPoint(0, 0));
        QCOMPARE(item->height(), 59);
        QCOMPARE(body->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        // Both in one row: the body stands right of the title.
        QVERIFY(body->geometry().left() > title->geometry().left());
        QCOMPARE(body->geometry().center().y(), title->geometry().center().y());
    } else {
        QCOMPARE(QPoint(column, row), QPoint(2, 1));
    }
    if (type == News) {
        QCOMPARE(body->maximumWidth(), 280);
    }
}

void TestHomeColumn::showMoreClearedBeforeOrAfterTheType()
{
    ZRHomeviewContentWidget before(nullptr, QStringLiteral("T"), QStringLiteral("B"));
    before.disableShowMore();
    before.setContentType(News);
    QVERIFY(!before.property("showMoreNewsOfCurrentItem").isValid());
    QCOMPARE(before.cursor().shape(), Qt::ArrowCursor);

    ZRHomeviewContentWidget after(nullptr, QStringLiteral("T"), QStringLiteral("B"));
    after.setContentType(News);
    after.disableShowMore();
    QCOMPARE(after.cursor().shape(), Qt::PointingHandCursor);
    // Either way a click opens nothing.
    for (ZRHomeviewContentWidget* item : {&before, &after}) {
        QTest::mouseClick(item, Qt::LeftButton);
        QVERIFY(item->popup() == nullptr);
        QVERIFY(!item->isBusy());
    }
}

void TestHomeColumn::modesColourTheLabels_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QColor>("title");
    QTest::addColumn<QColor>("body");
    QTest::addColumn<bool>("boldBody");
    QTest::newRow("news") << "news" << QColor("#6892c0") << QColor(Qt::black) << false;
    QTest::newRow("to-do") << "todo" << QColor("#767676") << QColor("#6892c0") << true;
}

void TestHomeColumn::modesColourTheLabels()
{
    QFETCH(QString, mode);
    QFETCH(QColor, title);
    QFETCH(QColor, body);
    QFETCH(bool, boldBody);
    Host host;
    auto* item = new ZRHomeviewContentWidget(&host, QStringLiteral("T"), QStringLiteral("B"));
    item->setContentType(mode == QLatin1String("todo") ? ToDo : News);
    item->setMode(mode);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (const char* name : {"iconLabel", "bodyLabel", "titleLabel", "centralFrame"}) {
        QCOMPARE(item->findChild<QWidget*>(QLatin1String(name))->property("mode").toString(), mode);
    }
    auto* titleLabel = item->findChild<QLabel*>(QStringLiteral("titleLabel"));
    auto* bodyLabel = item->findChild<QLabel*>(QStringLiteral("bodyLabel"));
    QCOMPARE(textColour(titleLabel), title);
    QVERIFY(titleLabel->font().bold());
    QCOMPARE(textColour(bodyLabel), body);
    QCOMPARE(bodyLabel->font().bold(), boldBody);
    QCOMPARE(item->titleFont(), titleLabel->font());
    QCOMPARE(item->bodyFont(), bodyLabel->font());
}

void TestHomeColumn::textsAreShownAsPlainText()
{
    Host host;
    auto* item = new ZRHomeviewContentWidget(&host, QString(), QString());
    item->setContentType(News);
    const QString markup = QStringLiteral("<b>Neu</b> <a href=\"file:///etc/passwd\">hier</a>");
    item->setTitle(markup);
    item->setBody(markup);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (const char* name : {"titleLabel", "bodyLabel"}) {
        auto* label = item->findChild<QLabel*>(QLatin1String(name));
        QCOMPARE(label->text(), markup);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->openExternalLinks());
        // The tags take room as letters do.
        QVERIFY(label->sizeHint().width() >=
                    QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("<b>Neu</b>")) ||
                label->wordWrap());
    }
    QCOMPARE(item->title(), markup);
    QCOMPARE(item->body(), markup);
}

void TestHomeColumn::entriesWithoutPopupIgnoreClicks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::newRow("to-do, left") << int(ToDo) << int(Qt::LeftButton);
    QTest::newRow("news, right") << int(News) << int(Qt::RightButton);
    QTest::newRow("news, middle") << int(News) << int(Qt::MiddleButton);
    QTest::newRow("picture without link, left") << int(ImageLink) << int(Qt::LeftButton);
}

void TestHomeColumn::entriesWithoutPopupIgnoreClicks()
{
    QFETCH(int, type);
    QFETCH(int, button);
    ZRDesktopUrlRecorder desktop;
    Host host;
    auto* item = new ZRHomeviewContentWidget(&host, QStringLiteral("T"), QStringLiteral("Body"));
    item->setImage(QStringLiteral(":/images/Mindorra_Icon"), QString());
    item->setContentType(type);
    item->resize(300, 100);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy busy(item, &ZRHomeviewContentWidget::signalBusy);
    for (const char* name : {"iconLabel", "titleLabel", "bodyLabel"}) {
        auto* label = item->findChild<QLabel*>(QLatin1String(name));
        if (label->isVisible()) {
            QTest::mouseClick(label, Qt::MouseButton(button));
        }
    }
    QTest::mouseClick(item, Qt::MouseButton(button), Qt::NoModifier, QPoint(2, 2));
    // A press without release opens nothing either.
    QTest::mousePress(item, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(busy.count(), 0);
    QVERIFY(item->popup() == nullptr);
    QVERIFY(desktop.urls.isEmpty());
    item->disableShowMore();
    QTest::mouseRelease(item, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

void TestHomeColumn::pictureEntryOpensOnlyWebAndMailLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://www.halvoren.example/angebot" << true;
    QTest::newRow("mail") << "mailto:hallo@halvoren.example" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("other scheme") << "smb://server/share" << false;
}

void TestHomeColumn::pictureEntryOpensOnlyWebAndMailLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    ZRDesktopUrlRecorder desktop;
    Host host;
    auto* item = new ZRHomeviewContentWidget(&host, QString(), QString());
    item->setImage(QStringLiteral(":/images/Mindorra_Icon"), link);
    item->setContentType(ImageLink);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto* icon = item->findChild<QLabel*>(QStringLiteral("iconLabel"));
    QCOMPARE(icon->pixmap(Qt::ReturnByValue).width(), 300);
    QCOMPARE(item->property("open_url").toString(), link);
    // Only the picture reacts, and only to a left release.
    QTest::mouseClick(icon, Qt::RightButton);
    QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QVERIFY(desktop.urls.isEmpty());
    QTest::mouseClick(icon, Qt::LeftButton);
    QCOMPARE(desktop.urls, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>());
    QVERIFY(item->popup() == nullptr);
}

void TestHomeColumn::headerViewButtonAndHover()
{
    Host host;
    auto* header = new ZRHomeHeaderView(&host);
    header->setTitle(QStringLiteral("Lernen"));
    QCOMPARE(header->title(), QStringLiteral("Lernen"));
    auto* button = header->findChild<QPushButton*>(QStringLiteral("imageButton"));
    auto* title = header->findChild<QLabel*>(QStringLiteral("titleLabel"));
    QCOMPARE(title->property("isHovered"), QVariant(false));
    QVERIFY(button->isFlat());
    header->setButtonImage(kNormal);
    QCOMPARE(button->size(), QSize(160, 160));
    // Entering and leaving swap the two stored paths, empty ones too.
    sendEnter(header);
    QVERIFY(button->icon().isNull());
    QCOMPARE(title->property("isHovered"), QVariant(true));
    header->setButtonImagePaths(kHover, kNormal);
    sendEnter(header);
    QCOMPARE(iconImage(button->icon(), 160), fileImage(kHover, 160));
    sendLeave(header);
    QCOMPARE(iconImage(button->icon(), 160), fileImage(kNormal, 160));
    QCOMPARE(title->property("isHovered"), QVariant(false));
    // A release emits, a click emits once.
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy pressed(header, &ZRHomeHeaderView::signalButtonPressed);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(textColour(title), QColor("#6892c0"));
}

void TestHomeColumn::horizontalHeaderShowsImageAndTitle()
{
    ZRHomeHeaderViewHorizontal header;
    header.setTitle(QStringLiteral("Neuigkeiten"));
    header.setImage(QStringLiteral(":/images/recources/img/assets/homescreen/icon_news.png"));
    QCOMPARE(header.title(), QStringLiteral("Neuigkeiten"));
    auto* image = header.findChild<QLabel*>(QStringLiteral("imageLabel"));
    // Drawn within 40 x 40: the 36-pixel picture is not blown up.
    QCOMPARE(image->pixmap(Qt::ReturnByValue).size(), QSize(36, 36));
    QCOMPARE(image->maximumSize(), QSize(40, 40));
    header.setImage(QStringLiteral(":/images/no-such-picture.png"));
    QVERIFY(image->pixmap(Qt::ReturnByValue).isNull());
    auto* title = header.findChild<QLabel*>(QStringLiteral("titleLabel"));
    QCOMPARE(textColour(title), QColor("#6892c0"));
}

ZR_WEBENGINE_TEST_MAIN(TestHomeColumn)
#include "tst_homecolumn.moc"
