#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRCustomTreeviewDropIndicator.h"
#include "ZRLesson.h"
#include "ZRProgramLanguagesModel.h"
#include "ZRTreeItemDelegate.h"
#include "ZRTreeviewHeaderView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

const QRect kRow(20, 0, 260, 22);
const QColor kGround(Qt::white);

bool isGround(QRgb pixel)
{
    return pixel == kGround.rgb();
}

// The leftmost column at or right of from with a pixel other than the ground; -1 for none.
int firstInkColumn(const QImage& image, int from)
{
    for (int x = from; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!isGround(image.pixel(x, y))) {
                return x;
            }
        }
    }
    return -1;
}

// The image an icon resource gives at 16 x 16 on the ground, as the delegate draws it.
QImage iconOnGround(const QString& path)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(kGround);
    QPainter painter(&image);
    painter.drawImage(0, 0,
                      QImage(path).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return image;
}

} // namespace

// The painting of the lesson trees: rows of the tree delegate, the drop indicator
// style and the header with its favourite switch; and the program languages model.
class tst_TreePainting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void mediaLessonsGetTheirIcon_data();
    void mediaLessonsGetTheirIcon();
    void backgroundOfSelectedAndHoveredRows();
    void countFollowsTheTitle_data();
    void countFollowsTheTitle();
    void titleIsShownOnOneLine();
    void rowsOfOtherModelsArePaintedAsUsual();

    void dropIndicatorBetweenRows();
    void dropIndicatorLeavesTheBaseStyleAlone();

    void headerSwitchesTheFavouriteFilter();

    void languagesModel();

private:
    QModelIndex indexOf(const QString& title);
    QImage paintRow(const QModelIndex& index, QStyle::State state, bool showCount = true);

    ZRCategory m_category;
    std::unique_ptr<ZRCategoryLessonModel> m_pModel;
};

void tst_TreePainting::initTestCase()
{
    // Fixed text metrics for the pixel checks.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);

    const QList<std::pair<QString, int>> lessons{
        {"Plain", 0},       {"Audio", 3},      {"Epub", 7},        {"Video", 2},
        {"Stream", 6},      {"Attachment", 8}, {"Plain media", 9}, {"Line\nbreak|bar\r", 0},
        {"Linebreakbar", 0}};
    for (const auto& entry : lessons) {
        ZRLesson* lesson = m_category.createLesson(entry.first);
        lesson->setFilecardCount(5);
        lesson->setLessonType(entry.second);
        lesson->setMediaType(entry.second != 0);
    }
    m_pModel = std::make_unique<ZRCategoryLessonModel>();
    m_pModel->setLessons(&m_category, false);
}

QModelIndex tst_TreePainting::indexOf(const QString& title)
{
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        const QModelIndex index = m_pModel->index(row, 0);
        if (m_pModel->lesson(index)->title() == title) {
            return index;
        }
    }
    return QModelIndex();
}

QImage tst_TreePainting::paintRow(const QModelIndex& index, QStyle::State state, bool showCount)
{
    QImage image(300, 22, QImage::Format_ARGB32);
    image.fill(kGround);
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    QStyleOptionViewItem option;
    option.rect = kRow;
    option.state = state;
    option.font = QApplication::font();
    ZRTreeItemDelegate(showCount).paint(&painter, option, index);
    return image;
}

void tst_TreePainting::mediaLessonsGetTheirIcon_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("audio") << "Audio"
                           << ":/AV/AudioIcon" << QPoint(-4, 4);
    QTest::newRow("e-book one pixel right, two lower") << "Epub"
                                                       << ":/AV/EpubIcon" << QPoint(-3, 6);
    QTest::newRow("video") << "Video"
                           << ":/AV/VideoIcon" << QPoint(-4, 4);
    QTest::newRow("streaming video") << "Stream"
                                     << ":/AV/VideoIcon" << QPoint(-4, 4);
    QTest::newRow("attachment") << "Attachment"
                                << ":/images/recources/img/assets/icons/ordner_24x24.png"
                                << QPoint(-4, 4);
    QTest::newRow("other media type") << "Plain media"
                                      << ":/AV/AudioIcon" << QPoint(-4, 4);
}

void tst_TreePainting::mediaLessonsGetTheirIcon()
{
    QFETCH(QString, lesson);
    QFETCH(QString, icon);
    QFETCH(QPoint, at);
    const QImage expected = iconOnGround(icon);
    QVERIFY(!QImage(icon).isNull());
    const QImage row = paintRow(indexOf(lesson), QStyle::State_None);
    const QPoint origin = kRow.topLeft() + at;
    QCOMPARE(row.copy(QRect(origin, QSize(16, 16))), expected);
    // Nothing else of the icon spills out of its square.
    QVERIFY(row.copy(QRect(0, 0, origin.x(), 22)) ==
            paintRow(indexOf(QStringLiteral("Plain")), QStyle::State_None)
                .copy(QRect(0, 0, origin.x(), 22)));

    // Its text starts 16 pixels further right than a plain lesson's, which starts
    // 2 pixels into the row.
    const QImage plain = paintRow(indexOf(QStringLiteral("Plain")), QStyle::State_None);
    const int plainStart = firstInkColumn(plain, 0);
    QVERIFY(plainStart >= kRow.x() + 2 && plainStart <= kRow.x() + 4);
    const int mediaStart = firstInkColumn(row, origin.x() + 17);
    const int glyphShift = firstInkColumn(plain, 0) - (kRow.x() + 2);
    QVERIFY(mediaStart >= kRow.x() + 18 && mediaStart <= kRow.x() + 18 + glyphShift + 1);
}

void tst_TreePainting::backgroundOfSelectedAndHoveredRows()
{
    const QModelIndex index = indexOf(QStringLiteral("Plain"));
    const QPoint free(kRow.right() - 1, 1);
    QCOMPARE(QColor(paintRow(index, QStyle::State_Selected).pixel(free)), QColor(104, 146, 192));
    QCOMPARE(QColor(paintRow(index, QStyle::State_Selected | QStyle::State_MouseOver).pixel(free)),
             QColor(104, 146, 192));
    QCOMPARE(QColor(paintRow(index, QStyle::State_MouseOver).pixel(free)), QColor(192, 192, 192));
    QCOMPARE(QColor(paintRow(index, QStyle::State_None).pixel(free)), kGround);
    // Only the row is filled.
    QCOMPARE(QColor(paintRow(index, QStyle::State_Selected).pixel(kRow.x() - 1, 1)), kGround);
    const QSize hint = ZRTreeItemDelegate(true).sizeHint(QStyleOptionViewItem(), index);
    QCOMPARE(hint, QSize(50, 22));
}

void tst_TreePainting::countFollowsTheTitle_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("showCount");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("countShown");
    QTest::newRow("five cards") << 5 << true << false << true;
    QTest::newRow("five cards, selected") << 5 << true << true << true;
    QTest::newRow("no cards") << 0 << true << false << false;
    QTest::newRow("counts off") << 5 << false << false << false;
}

void tst_TreePainting::countFollowsTheTitle()
{
    QFETCH(int, cards);
    QFETCH(bool, showCount);
    QFETCH(bool, selected);
    QFETCH(bool, countShown);
    const QModelIndex index = indexOf(QStringLiteral("Plain"));
    m_pModel->lesson(index)->setFilecardCount(cards);
    const QImage row =
        paintRow(index, selected ? QStyle::State_Selected : QStyle::State_None, showCount);
    m_pModel->lesson(index)->setFilecardCount(5);

    // The count starts right behind the title and its trailing blank.
    const int countLeft =
        kRow.x() + 2 +
        QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Plain "));
    int countPixels = 0;
    int darkPixels = 0;
    for (int x = countLeft; x < kRow.right(); ++x) {
        for (int y = 0; y < row.height(); ++y) {
            const QColor pixel(row.pixel(x, y));
            if (selected ? (pixel.red() > 230 && pixel.green() > 230 && pixel.blue() > 230)
                         : (pixel != kGround && qAbs(pixel.red() - pixel.blue()) < 12 &&
                            pixel.red() > 140)) {
                ++countPixels;
            }
            if (pixel.lightness() < 90) {
                ++darkPixels;
            }
        }
    }
    QCOMPARE(countPixels > 10, countShown);
    // The title is black and ends before the count.
    QCOMPARE(darkPixels, 0);
    const int titleInk = firstInkColumn(row, 0);
    QVERIFY(titleInk < countLeft);
}

void tst_TreePainting::titleIsShownOnOneLine()
{
    const QImage broken =
        paintRow(indexOf(QStringLiteral("Line\nbreak|bar\r")), QStyle::State_None);
    const QImage joined = paintRow(indexOf(QStringLiteral("Linebreakbar")), QStyle::State_None);
    QCOMPARE(broken, joined);
}

void tst_TreePainting::rowsOfOtherModelsArePaintedAsUsual()
{
    QStandardItemModel model;
    auto* item = new QStandardItem();
    item->setData(QImage(4, 4, QImage::Format_ARGB32), Qt::DisplayRole);
    model.appendRow(item);
    auto* textItem = new QStandardItem(QStringLiteral("Text"));
    model.appendRow(textItem);

    QStyleOptionViewItem option;
    option.rect = kRow;
    for (const QModelIndex& index : {model.index(0, 0), model.index(1, 0)}) {
        QImage ours(300, 22, QImage::Format_ARGB32);
        ours.fill(kGround);
        QPainter oursPainter(&ours);
        ZRTreeItemDelegate(true).paint(&oursPainter, option, index);
        oursPainter.end();
        if (index.row() == 0) {
            // Data that is no text: the inherited painting.
            QImage plain(300, 22, QImage::Format_ARGB32);
            plain.fill(kGround);
            QPainter plainPainter(&plain);
            QStyledItemDelegate().paint(&plainPainter, option, index);
            plainPainter.end();
            QCOMPARE(ours, plain);
        } else {
            // Text of another model: painted, no icon looked up behind it.
            QVERIFY(firstInkColumn(ours, 0) >= kRow.x() + 2);
        }
    }
}

void tst_TreePainting::dropIndicatorBetweenRows()
{
    QWidget widget;
    widget.setContentsMargins(6, 0, 0, 0);
    widget.resize(120, 40);
    ZRCustomTreeviewDropIndicator style(QApplication::style());
    QStyleOption option;
    option.rect = QRect(0, 20, 100, 0);
    QImage image(120, 40, QImage::Format_ARGB32);
    image.fill(kGround);
    {
        QPainter painter(&image);
        QTest::ignoreMessage(QtDebugMsg, "QPoint(9,20)");
        style.drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, &widget);
    }
    // A line from 3 pixels right of the contents' left edge to the row's right end.
    for (int x = 12; x < 98; x += 5) {
        QVERIFY2(QColor(image.pixel(x, 20)).lightness() < 200, qPrintable(QString::number(x)));
    }
    QVERIFY(isGround(image.pixel(110, 20)));
    // A small circle at the contents' left edge, filled faintly.
    QVERIFY(QColor(image.pixel(3, 20)).lightness() < 200);
    const QColor inside(image.pixel(6, 19));
    QVERIFY(inside.lightness() > 150 && inside.lightness() < 255);
    QVERIFY(isGround(image.pixel(6, 26)));
    QVERIFY(isGround(image.pixel(50, 24)));

    // Over a row nothing is drawn.
    QImage onRow(120, 40, QImage::Format_ARGB32);
    onRow.fill(kGround);
    option.rect = QRect(0, 10, 100, 20);
    {
        QPainter painter(&onRow);
        style.drawPrimitive(QStyle::PE_IndicatorItemViewItemDrop, &option, &painter, &widget);
    }
    QCOMPARE(firstInkColumn(onRow, 0), -1);
}

void tst_TreePainting::dropIndicatorLeavesTheBaseStyleAlone()
{
    QStyle* application = QApplication::style();
    {
        ZRCustomTreeviewDropIndicator style(application);
        QVERIFY(style.baseStyle() != application);
        QCOMPARE(style.baseStyle()->objectName(), application->objectName());

        // Every other element is the base style's.
        QStyleOptionButton option;
        option.rect = QRect(2, 2, 60, 24);
        option.state = QStyle::State_Enabled | QStyle::State_Raised;
        option.text = QStringLiteral("OK");
        QImage ours(64, 28, QImage::Format_ARGB32);
        QImage base(64, 28, QImage::Format_ARGB32);
        ours.fill(kGround);
        base.fill(kGround);
        {
            QPainter painter(&ours);
            style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
        }
        {
            QPainter painter(&base);
            application->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
        }
        QCOMPARE(ours, base);
        QVERIFY(firstInkColumn(ours, 0) >= 0);
    }
    // The application's style outlives the proxy.
    QCOMPARE(QApplication::style(), application);
    QVERIFY(!application->objectName().isEmpty());
    QVERIFY(application->pixelMetric(QStyle::PM_ButtonMargin) >= 0);
}

void tst_TreePainting::headerSwitchesTheFavouriteFilter()
{
    ZRTreeviewHeaderView header(QStringLiteral("Lernauswahl"));
    QToolButton* button = header.findChild<QToolButton*>(QStringLiteral("favouriteButton"));
    QVERIFY(button);
    QCOMPARE(header.favouriteButton(), button);
    QCOMPARE(header.orientation(), Qt::Horizontal);
    QCOMPARE(header.titleLabel()->text(), QStringLiteral("Lernauswahl"));
    QCOMPARE(button->iconSize(), QSize(20, 20));
    QCOMPARE(header.minimumHeight(), 40);
    QVERIFY(header.stretchLastSection());
    QVERIFY(header.styleSheet().contains(QLatin1String("QHeaderView::section")));
    QVERIFY(header.styleSheet().contains(QLatin1String("rgb(120, 120, 120)")));

    const auto iconImage = [](const QIcon& icon) { return icon.pixmap(20, 20).toImage(); };
    const QImage off = iconImage(QIcon(QStringLiteral(":/images/favourite_disabled")));
    const QImage on = iconImage(QIcon(QStringLiteral(":/images/favourite_enabled")));
    QVERIFY(!off.isNull());
    QVERIFY(off != on);
    QCOMPARE(iconImage(button->icon()), off);
    QVERIFY(!header.isFavouriteFilterOn());

    QSignalSpy switched(&header, &ZRTreeviewHeaderView::signalFavouriteFilterSwitched);
    button->click();
    QCOMPARE(iconImage(button->icon()), on);
    QVERIFY(header.isFavouriteFilterOn());
    button->click();
    QCOMPARE(iconImage(button->icon()), off);
    QCOMPARE(switched.count(), 2);
    QCOMPARE(switched.at(0).at(0).value<ZRSpecialFilecardFilter>(), FAVOURITE_FILECARDS);
    QCOMPARE(switched.at(1).at(0).value<ZRSpecialFilecardFilter>(), ALL_FILECARDS);

    header.setTitle(QStringLiteral("Title"));
    header.setButtonToolTip(QStringLiteral("Tip"));
    QCOMPARE(header.titleLabel()->text(), QStringLiteral("Title"));
    QCOMPARE(button->toolTip(), QStringLiteral("Tip"));
}

void tst_TreePainting::languagesModel()
{
    ZRProgramLanguagesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.stringList(), (QStringList{"DE", "EN", "PT"}));
    const QStringList names{"Deutsch", "English", QStringLiteral("Português")};
    const QStringList flags{"de", "en", "pt"};
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = model.index(row, 0);
        QCOMPARE(index.data(Qt::DisplayRole).toString(), names.at(row));
        const QString path =
            QStringLiteral(":/images/recources/img/lang/%1.jpg").arg(flags.at(row));
        const QImage flag(path);
        QVERIFY2(!flag.isNull(), qPrintable(path));
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(icon.pixmap(flag.size()).toImage().convertToFormat(QImage::Format_RGB32),
                 flag.convertToFormat(QImage::Format_RGB32));
        QVERIFY(!index.data(Qt::EditRole).isValid());
        QVERIFY(!index.data(Qt::ToolTipRole).isValid());
    }
    // The flags differ from one another.
    QVERIFY(QImage(":/images/recources/img/lang/de.jpg") !=
            QImage(":/images/recources/img/lang/pt.jpg"));
    // A code the list does not know shows nothing.
    model.setStringList({"DE", "XX"});
    QCOMPARE(model.index(1, 0).data().toString(), QString());
    QVERIFY(model.index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!model.data(QModelIndex()).isValid());
}

QTEST_MAIN(tst_TreePainting)
#include "tst_treepainting.moc"
