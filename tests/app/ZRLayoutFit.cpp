#include "ZRLayoutFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <QtMath>

namespace {

// A rounding pixel is no fault.
constexpr int kTolerance = 1;
// The room a row of a combo box's open list takes beside its text, as the program's style
// draws it: 4 pixels before the text and 18 after it, and with an icon 16 pixels of
// margins around the icon as well.
constexpr int kListRowPadding = 4 + 18;
constexpr int kListRowIconPadding = 16;
// How long a web page has to answer what its size is.
constexpr int kWebPageAnswerMs = 3000;

const QStringList kPlaceholders = {
    QStringLiteral("Form"),        QStringLiteral("Dialog"),     QStringLiteral("MainWindow"),
    QStringLiteral("TextLabel"),   QStringLiteral("PushButton"), QStringLiteral("CheckBox"),
    QStringLiteral("RadioButton"), QStringLiteral("ToolButton"), QStringLiteral("GroupBox")};

bool isPlaceholder(const QString& text)
{
    return kPlaceholders.contains(text) || text.startsWith(QLatin1String("I18N"));
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

QString shortened(const QString& text)
{
    QString one = text.simplified();
    return one.size() > 60 ? one.left(57) + QStringLiteral("...") : one;
}

// The text's room as the label lays it out: the contents rectangle less the margin and
// the effective indent.
QRect labelRoom(const QLabel* label)
{
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0) {
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    }
    if (indent > 0) {
        const Qt::Alignment alignment = label->alignment();
        if (alignment & Qt::AlignLeft || alignment & Qt::AlignRight) {
            room.setWidth(room.width() - indent);
        }
        if (alignment & Qt::AlignTop || alignment & Qt::AlignBottom) {
            room.setHeight(room.height() - indent);
        }
    }
    return room;
}

bool isRichText(const QLabel* label)
{
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The size the label's text needs in a room of that width.
QSize labelTextSize(const QLabel* label, int width)
{
    if (isRichText(label)) {
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(label->font());
        document.setHtml(label->text());
        document.setTextWidth(label->wordWrap() ? width : -1);
        return QSize(qCeil(label->wordWrap() ? document.idealWidth() : document.size().width()),
                     qCeil(document.size().height()));
    }
    int flags = int(label->alignment()) | Qt::TextExpandTabs;
    if (label->wordWrap()) {
        flags |= Qt::TextWordWrap;
    }
    if (label->buddy()) {
        flags |= Qt::TextShowMnemonic;
    }
    const QRect bounds(0, 0, label->wordWrap() ? width : 100000, 100000);
    return label->fontMetrics().boundingRect(bounds, flags, label->text()).size();
}

// The width a button's text with its icon (and menu arrow) needs.
int buttonContentWidth(const QAbstractButton* button, int extra)
{
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    if (!button->icon().isNull()) {
        width += button->iconSize().width() + 4;
    }
    return width + extra;
}

QStyleOptionButton buttonOption(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->isFlat()) {
            option.features |= QStyleOptionButton::Flat;
        }
        if (push->menu()) {
            option.features |= QStyleOptionButton::HasMenu;
        }
        if (push->isDefault() || push->autoDefault()) {
            option.features |= QStyleOptionButton::AutoDefaultButton;
        }
    }
    return option;
}

// The room and need of a button's text, or an empty room for a button without text.
void buttonFit(const QAbstractButton* button, QRect* room, int* need)
{
    *room = QRect();
    if (button->text().isEmpty()) {
        return;
    }
    QStyle* style = button->style();
    const QStyleOptionButton option = buttonOption(button);
    if (qobject_cast<const QPushButton*>(button)) {
        *room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int arrow = (option.features & QStyleOptionButton::HasMenu)
                              ? style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button)
                              : 0;
        *need = buttonContentWidth(button, arrow);
    } else if (qobject_cast<const QCheckBox*>(button)) {
        *room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        *need = buttonContentWidth(button, 0);
    } else if (qobject_cast<const QRadioButton*>(button)) {
        *room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        *need = buttonContentWidth(button, 0);
    } else if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            return;
        }
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        *room = button->rect().adjusted(frame, frame, -frame, -frame);
        *need = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon
                    ? buttonContentWidth(button, 0)
                    : button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    }
}

QRect comboBoxRoom(const QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.iconSize = box->iconSize();
    option.currentText = box->currentText();
    option.subControls = QStyle::SC_All;
    // The label is drawn one pixel in from each side of the edit field.
    return box->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
        .adjusted(1, 0, -1, 0);
}

QRect lineEditRoom(const QLineEdit* edit)
{
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.lineWidth = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit)
                          : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit);
    room = room.marginsRemoved(edit->textMargins());
    // The line edit keeps two pixels on either side of its text.
    return room.adjusted(2, 0, -2, 0);
}

QString shownLineEditText(const QLineEdit* edit)
{
    return edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
}

// Whether one line of text, placed in the room as the styles place it (vertically
// centred on its line height, then by its alignment), keeps its ink inside the room.
bool inkFits(const QFontMetrics& metrics, const QString& text, const QRect& room, QSize* need)
{
    const QString shown = QString(text).remove(QLatin1Char('&'));
    const QRect ink = metrics.tightBoundingRect(shown);
    const int baseline = room.top() + (room.height() - metrics.height() + 1) / 2 + metrics.ascent();
    *need = QSize(ink.width(), metrics.height());
    return ink.width() <= room.width() + kTolerance &&
           baseline + ink.top() >= room.top() - kTolerance &&
           baseline + ink.bottom() <= room.bottom() + kTolerance;
}

// The scroll area whose viewport the widget is, or nullptr.
const QAbstractScrollArea* areaOfViewport(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget ? area : nullptr;
}

bool insideComboBox(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget->parentWidget()) != nullptr;
}

} // namespace

QString ZRLayoutFit::path(const QWidget* widget, const QWidget* window)
{
    QStringList names;
    for (const QWidget* part = widget; part; part = part->parentWidget()) {
        const QString name = part->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
            names.prepend(name);
        }
        if (part == window) {
            break;
        }
    }
    return names.join(QLatin1Char('/')) +
           QStringLiteral(" (%1)").arg(QString::fromLatin1(widget->metaObject()->className()));
}

QStringList ZRLayoutFit::check(QWidget* window) const
{
    QStringList faults;
    if (isPlaceholder(window->windowTitle())) {
        faults << QStringLiteral("%1: the window title is \"%2\"")
                      .arg(path(window, window), window->windowTitle());
    }
    checkWidget(window, window, faults);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisible() && !widget->isWindow()) {
            checkWidget(widget, window, faults);
        }
    }
    return faults;
}

void ZRLayoutFit::checkWidget(QWidget* widget, QWidget* window, QStringList& faults) const
{
    const bool elided = m_elided.contains(widget->objectName());
    const QString where = path(widget, window);
    bool textShown = false;

    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const bool picture = !label->pixmap(Qt::ReturnByValue).isNull() || label->movie();
        if (!label->text().isEmpty() && !picture) {
            textShown = true;
            if (isPlaceholder(label->text())) {
                faults
                    << QStringLiteral("%1: shows the placeholder \"%2\"").arg(where, label->text());
            }
            const QRect room = labelRoom(label);
            const QSize need = labelTextSize(label, room.width());
            if (!elided && (need.width() > room.width() + kTolerance ||
                            need.height() > room.height() + kTolerance)) {
                faults << QStringLiteral("%1: \"%2\" needs %3, has %4")
                              .arg(where, shortened(label->text()), sizeText(need),
                                   sizeText(room.size()));
            }
        }
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        QRect room;
        int need = 0;
        buttonFit(button, &room, &need);
        if (room.isValid()) {
            textShown = true;
            if (isPlaceholder(button->text())) {
                faults << QStringLiteral("%1: shows the placeholder \"%2\"")
                              .arg(where, button->text());
            }
            // The icon and the menu arrow take their share of the room first.
            const int textWidth =
                button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
            const QRect textRoom = room.adjusted(0, 0, -(need - textWidth), 0);
            QSize inkNeed;
            if (!elided && !inkFits(button->fontMetrics(), button->text(), textRoom, &inkNeed)) {
                faults << QStringLiteral("%1: \"%2\" needs %3, has %4")
                              .arg(where, shortened(button->text()),
                                   sizeText(QSize(need, inkNeed.height())), sizeText(room.size()));
            }
        }
    } else if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
        textShown = box->count() > 0;
        const QRect room = comboBoxRoom(box);
        const QFontMetrics metrics = box->fontMetrics();
        for (int i = 0; i < box->count() && !elided; ++i) {
            QRect textRoom = room;
            if (!box->itemIcon(i).isNull()) {
                textRoom.setLeft(textRoom.left() + box->iconSize().width() + 4);
            }
            QSize need;
            if (!inkFits(metrics, box->itemText(i), textRoom, &need)) {
                faults << QStringLiteral("%1: item \"%2\" needs %3, has %4")
                              .arg(where, shortened(box->itemText(i)), sizeText(need),
                                   sizeText(textRoom.size()));
            }
        }
        if (!elided) {
            checkComboBoxList(const_cast<QComboBox*>(box), where, faults);
        }
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        const QString text = shownLineEditText(edit);
        if (!insideComboBox(edit)) {
            textShown = true;
            const QRect room = lineEditRoom(edit);
            QSize need;
            if (!elided && !text.isEmpty() && !inkFits(edit->fontMetrics(), text, room, &need)) {
                faults << QStringLiteral("%1: \"%2\" needs %3, has %4")
                              .arg(where, shortened(text), sizeText(need), sizeText(room.size()));
            }
        }
    }

    // A button is cut off whether it shows a text or only its icon.
    if (textShown || qobject_cast<const QAbstractButton*>(widget)) {
        checkClipping(widget, window, faults);
    }
    checkScrollBars(widget, window, faults);
    checkGraphicsTexts(widget, window, faults);
    checkWebPage(widget, window, faults);
}

void ZRLayoutFit::checkWebPage(QWidget* widget, QWidget* window, QStringList& faults) const
{
    // A page in a view scrolls by itself: it must fit its view unless it is a document
    // that is read by scrolling.
    auto* view = qobject_cast<QWebEngineView*>(widget);
    if (!view || m_vertical.contains(widget->objectName())) {
        return;
    }
    QVariantList sizes;
    bool answered = false;
    QEventLoop loop;
    view->page()->runJavaScript(
        QStringLiteral("(function() { var e = document.scrollingElement || "
                       "document.documentElement; return e ? [e.scrollWidth, e.clientWidth, "
                       "e.scrollHeight, e.clientHeight] : []; })()"),
        [&](const QVariant& result) {
            sizes = result.toList();
            answered = true;
            loop.quit();
        });
    QTimer::singleShot(kWebPageAnswerMs, &loop, &QEventLoop::quit);
    if (!answered) {
        loop.exec();
    }
    if (sizes.size() != 4) {
        return;
    }
    const int width = sizes.at(0).toInt();
    const int roomAcross = sizes.at(1).toInt();
    const int height = sizes.at(2).toInt();
    const int roomDown = sizes.at(3).toInt();
    if (width > roomAcross + kTolerance || height > roomDown + kTolerance) {
        faults << QStringLiteral("%1: its page needs %2, has %3")
                      .arg(path(widget, window), sizeText(QSize(width, height)),
                           sizeText(QSize(roomAcross, roomDown)));
    }
}

void ZRLayoutFit::checkComboBoxList(QComboBox* box, const QString& where, QStringList& faults)
{
    // The list as the learner opens it: a row's text longer than the room its margins and
    // icon leave it is shortened in the middle ("Por…uês").
    if (box->count() == 0) {
        return;
    }
    const bool enabled = box->isEnabled();
    box->setEnabled(true);
    box->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* list = box->view();
    const int room = list->viewport()->width();
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < box->count(); ++row) {
        int need = kListRowPadding + metrics.horizontalAdvance(box->itemText(row));
        if (!box->itemIcon(row).isNull()) {
            need += box->iconSize().width() + kListRowIconPadding;
        }
        if (need > room + kTolerance) {
            faults << QStringLiteral("%1: the list's row \"%2\" needs %3, has %4")
                          .arg(where, shortened(box->itemText(row)))
                          .arg(need)
                          .arg(room);
        }
    }
    box->hidePopup();
    box->setEnabled(enabled);
}

void ZRLayoutFit::checkGraphicsTexts(QWidget* widget, QWidget* window, QStringList& faults) const
{
    // A chart shortens a label that lacks room to "...".
    const auto* view = qobject_cast<const QGraphicsView*>(widget);
    if (!view || !view->scene() || m_elided.contains(widget->objectName())) {
        return;
    }
    for (const QGraphicsItem* item : view->scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (text && text->isVisible() && text->toPlainText().endsWith(QLatin1String("..."))) {
            faults << QStringLiteral("%1: the label \"%2\" is cut short")
                          .arg(path(widget, window), shortened(text->toPlainText()));
        }
    }
}

void ZRLayoutFit::checkClipping(QWidget* widget, QWidget* window, QStringList& faults) const
{
    if (widget == window || m_elided.contains(widget->objectName())) {
        return;
    }
    const QRect whole(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Each direction by itself: a widget scrolled out of view downwards is still whole
    // across.
    int left = whole.left();
    int right = whole.right();
    int top = whole.top();
    int bottom = whole.bottom();
    bool scrollsAcross = false;
    bool scrollsDown = false;
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (const QAbstractScrollArea* area = areaOfViewport(parent)) {
            scrollsAcross = scrollsAcross || area->horizontalScrollBar()->isVisible();
            scrollsDown = scrollsDown || area->verticalScrollBar()->isVisible();
        }
        const QRect frame(parent->mapTo(window, QPoint(0, 0)), parent->size());
        left = qMax(left, frame.left());
        right = qMin(right, frame.right());
        top = qMax(top, frame.top());
        bottom = qMin(bottom, frame.bottom());
        if (parent == window) {
            break;
        }
    }
    const int across = qMax(0, right - left + 1);
    const int down = qMax(0, bottom - top + 1);
    const bool cutAcross = across + kTolerance < whole.width();
    const bool cutDown = down + kTolerance < whole.height();
    if ((cutAcross && !scrollsAcross) || (cutDown && !scrollsDown)) {
        faults << QStringLiteral("%1: only %2 of its %3 can be seen")
                      .arg(path(widget, window), sizeText(QSize(across, down)),
                           sizeText(whole.size()));
    }
}

void ZRLayoutFit::checkScrollBars(QWidget* widget, QWidget* window, QStringList& faults) const
{
    // A bar of its own that a page shows in place of a view's (a mirrored bar).
    if (const auto* bar = qobject_cast<const QScrollBar*>(widget)) {
        const bool ofAnArea =
            widget->parentWidget() &&
            widget->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea_"));
        const QSet<QString>& allowed =
            bar->orientation() == Qt::Horizontal ? m_horizontal : m_vertical;
        if (!ofAnArea && !allowed.contains(widget->objectName())) {
            faults << QStringLiteral("%1: shows a scroll bar").arg(path(widget, window));
        }
        return;
    }
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget);
    if (!area) {
        return;
    }
    const QString name = area->objectName();
    const QString where = path(widget, window);
    const QScrollBar* across = area->horizontalScrollBar();
    const QScrollBar* down = area->verticalScrollBar();
    // A bar's range and page step give the contents' length and the room for them.
    if (across->isVisible() && !m_horizontal.contains(name)) {
        faults << QStringLiteral("%1: shows a horizontal scroll bar (%2 pixels in %3)")
                      .arg(where)
                      .arg(across->maximum() - across->minimum() + across->pageStep())
                      .arg(across->pageStep());
    }
    if (down->isVisible() && !m_vertical.contains(name)) {
        faults << QStringLiteral("%1: shows a vertical scroll bar (%2 pixels in %3)")
                      .arg(where)
                      .arg(down->maximum() - down->minimum() + down->pageStep())
                      .arg(down->pageStep());
    }
    // Without a bar, what lies beyond the viewport cannot be reached at all.
    if (!across->isVisible() && across->maximum() > kTolerance && !m_horizontal.contains(name)) {
        faults << QStringLiteral("%1: %2 pixels of its contents are cut off at the side")
                      .arg(where)
                      .arg(across->maximum());
    }
    if (!down->isVisible() && down->maximum() > kTolerance && !m_vertical.contains(name)) {
        faults << QStringLiteral("%1: %2 pixels of its contents are cut off below")
                      .arg(where)
                      .arg(down->maximum());
    }
}
