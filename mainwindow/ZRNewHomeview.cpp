#include "ZRNewHomeview.h"

#include "ZRErrorService.h"
#include "ZRHomeQueries.h"
#include "ZRHomeViewColumn.h"
#include "ZRHomeviewContentWidget.h"
#include "ZRLearningHistoryDao.h"
#include "ZRLogger.h"
#include "ZRNews.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRSettingsService.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ui_ZRNewHomeview.h"

#include <QFontMetrics>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>

namespace {

enum Text : qint64
{
    LearnCaption = 3443,
    LearnButtonCaption = 14672,
    EditCaption = 22038,
    EditButtonCaption = 11899,
    Today = 20521,
    Tomorrow = 7471,
    TodoCount = 7878,
    Welcome = 29248,
    NoNews = 32650
};

const QString kLearnHoverImage =
    QStringLiteral(":/images/recources/img/assets/homescreen/lernen_active-123x111.png");
const QString kLearnNormalImage =
    QStringLiteral(":/images/recources/img/assets/homescreen/lernen_inactive-123x111.png");
const QString kLearnIcon = QStringLiteral(":/images/recources/img/assets/homescreen/icon_news.png");
const QString kEditHoverImage = QStringLiteral(":/images/editOrange");
const QString kEditNormalImage = QStringLiteral(":/images/editGrey");
const QString kEditIcon = QStringLiteral(":/images/todoIcon.png");

// The room news entries are laid out in, and what of it the texts may take.
const QSize kNewsContentSize(294, 390);
constexpr int kNewsMargin = 30;
constexpr int kTodoDays = 7;
constexpr int kTodoItemHeight = 57;

} // namespace

ZRNewHomeview::ZRNewHomeview(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui_ZRNewHomeview>())
{
    m_ui->setupUi(this);
    // The page's look comes from the main window's style sheet (ZRStyleSheets::
    // kMainViewStyleSheet), which holds the home page's rules under "ZRNewHomeview".

    m_learnColumn = new ZRHomeViewColumn(ZRTextTable::text(LearnCaption),
                                         ZRTextTable::text(LearnButtonCaption), this);
    m_editColumn = new ZRHomeViewColumn(ZRTextTable::text(EditCaption),
                                        ZRTextTable::text(EditButtonCaption), this);
    m_learnColumn->setButtonImagePaths(kLearnHoverImage, kLearnNormalImage);
    m_learnColumn->setButtonImage(kLearnNormalImage);
    m_editColumn->setButtonImagePaths(kEditHoverImage, kEditNormalImage);
    m_editColumn->setButtonImage(kEditNormalImage);
    m_editColumn->setCaptionToolTips();
    m_learnColumn->setColumnImage(kLearnIcon);
    m_editColumn->setColumnImage(kEditIcon);
    m_ui->widgetContainerForColumns->layout()->addWidget(m_learnColumn);
    m_ui->widgetContainerForColumns->layout()->addWidget(m_editColumn);
    m_ui->horizontalLayout_3->setAlignment(Qt::AlignTop);
    connect(m_learnColumn, &ZRHomeViewColumn::signalButtonPressed, this,
            &ZRNewHomeview::signalLearningRequested);
    connect(m_editColumn, &ZRHomeViewColumn::signalButtonPressed, this,
            &ZRNewHomeview::signalMylessonsviewRequested);

    connect(ZRRestfulCommunicationService::instance(),
            &ZRRestfulCommunicationService::signalNewsLoaded, this, &ZRNewHomeview::fillNewsFromDB,
            Qt::UniqueConnection);
    m_newsTimer = new QTimer(this);
    m_newsTimer->setInterval(kNewsIntervalMs);
    connect(m_newsTimer, &QTimer::timeout, this, &ZRNewHomeview::slotLoadNewsAgain,
            Qt::UniqueConnection);
    showNoNews();
}

ZRNewHomeview::~ZRNewHomeview()
{
    endNewsCheck();
}

// ---- Greeting -------------------------------------------------------------------------

void ZRNewHomeview::refreshWelcomeLabel()
{
    const ZRUser* user = ZRUserController::instance()->getCurrentUser();
    QString firstName;
    QString lastName;
    user->getFirstAndLastName(firstName, lastName);
    const QString name = firstName.isEmpty() || lastName.isEmpty()
                             ? user->property("username").toString()
                             : firstName;
    setWelcomeLabel(name);
}

void ZRNewHomeview::setWelcomeLabel(QString name)
{
    if (!name.isEmpty() && !name.contains(QLatin1Char('@'))) {
        name[0] = name.at(0).toUpper();
    }
    m_ui->welcomeLabel->setText(ZRTextTable::text(Welcome).arg(name));
}

QString ZRNewHomeview::welcomeText() const
{
    return m_ui->welcomeLabel->text();
}

// ---- To-do list -----------------------------------------------------------------------

QString ZRNewHomeview::todoDayLabel(const QDate& day, const QDate& today, const QLocale& locale)
{
    QString label;
    if (day == today) {
        label = ZRTextTable::text(Today);
    } else if (day == today.addDays(1)) {
        label = ZRTextTable::text(Tomorrow);
    } else {
        label = locale.dayName(day.dayOfWeek(), QLocale::LongFormat);
    }
    const QString month = QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0'));
    const QString form = locale.language() == QLocale::English ? QStringLiteral(", %1-%2:")
                                                               : QStringLiteral(", %1.%2:");
    return label + form.arg(QString::number(day.day()), month);
}

void ZRNewHomeview::fillTodoFromDB()
{
    m_editColumn->clearItems();
    QMap<QDate, int> dueCards;
    if (!ZRHomeQueries::dueCardsPerDay(dueCards)) {
        // The list then shows no cards due rather than stale counts.
        dueCards.clear();
        ZRLogger::instance()->error(QStringLiteral("The cards due per day could not be counted"));
    }
    const QDate today = ZRLearningHistoryDao::today();
    const QLocale locale;
    for (int offset = 0; offset < kTodoDays; ++offset) {
        const QDate day = today.addDays(offset);
        auto* item =
            new ZRHomeviewContentWidget(nullptr, todoDayLabel(day, today, locale),
                                        ZRTextTable::text(TodoCount).arg(dueCards.value(day, 0)));
        item->setFixedHeight(kTodoItemHeight);
        item->setContentType(ToDo);
        item->setMode(QStringLiteral("todo"));
        m_editColumn->setAlternatingColors(true);
        m_editColumn->addItem(item);
    }
}

void ZRNewHomeview::retranslateUi()
{
    m_learnColumn->setCaption(ZRTextTable::text(LearnCaption));
    m_learnColumn->setButtonCaption(ZRTextTable::text(LearnButtonCaption));
    m_editColumn->setCaption(ZRTextTable::text(EditCaption));
    m_editColumn->setButtonCaption(ZRTextTable::text(EditButtonCaption));
    m_editColumn->setCaptionToolTips();
}

// ---- News cycle -----------------------------------------------------------------------

void ZRNewHomeview::startNews()
{
    m_newsTimer->start();
    fillNewsFromDB();
    slotLoadNewsAgain();
}

void ZRNewHomeview::stopNews()
{
    m_newsTimer->stop();
}

void ZRNewHomeview::slotLoadNewsAgain()
{
    if (m_learnColumn->hasVisiblePopup()) {
        return;
    }
    endNewsCheck();
    m_pNewsCheck = ZRRestfulCommunicationService::instance()->isServerInMaintenanceMode();
    if (!m_pNewsCheck) {
        fillNewsFromDB();
        return;
    }
    m_pNewsCheck->setAsker(this);
    connect(m_pNewsCheck, &ZRCloudReply::finished, this, [this](const QVariant& inMaintenance) {
        slotServerMaintenanceModeReceived(inMaintenance.toBool());
    });
    connect(m_pNewsCheck, &ZRCloudReply::failed, this, &ZRNewHomeview::slotHandleError);
}

void ZRNewHomeview::endNewsCheck()
{
    // A check under way is given up: its answer and its errors reach nobody.
    if (m_pNewsCheck) {
        m_pNewsCheck->abort();
    }
    m_pNewsCheck = nullptr;
}

void ZRNewHomeview::slotServerMaintenanceModeReceived(bool inMaintenance)
{
    m_pNewsCheck = nullptr;
    if (inMaintenance) {
        fillNewsFromDB();
    } else {
        // The stored download reaches fillNewsFromDB() through signalNewsLoaded(); its
        // errors are reported by the error service, and the list keeps what it shows.
        ZRRestfulCommunicationService::instance()->loadAllNews();
    }
}

void ZRNewHomeview::slotHandleError(ErrorObject* error)
{
    m_pNewsCheck = nullptr;
    if (error != nullptr) {
        error->setHandledBy(QStringLiteral("ZRNewHomeview"), QStringLiteral("slotHandleError"),
                            true);
    }
    fillNewsFromDB();
}

int ZRNewHomeview::newsSlotHeight(int count)
{
    const int shown = std::min(std::max(count, 1), kMaximumNewsItems);
    return (kNewsContentSize.height() - kNewsMargin) / shown;
}

QString ZRNewHomeview::newsPreview(const QString& bodyHtml, const QString& heading, int loadedCount,
                                   const QFont& titleFont, const QFont& bodyFont)
{
    const int usableWidth = kNewsContentSize.width() - kNewsMargin;
    const int slotHeight = newsSlotHeight(loadedCount);
    const QFontMetrics bodyMetrics(bodyFont);
    const QFontMetrics titleMetrics(titleFont);

    QString plainBody = QTextDocumentFragment::fromHtml(bodyHtml).toPlainText();
    const QSize bodySize = bodyMetrics.size(Qt::TextSingleLine, plainBody);
    const QSize titleSize = titleMetrics.size(Qt::TextSingleLine, heading);

    const int titleLines = static_cast<int>(double(titleSize.width()) / usableWidth + 1.0);
    int rest = slotHeight - titleSize.height() * titleLines;
    if (rest <= 0) {
        rest = 1;
    }
    int bodyLines = static_cast<int>(double(rest) / bodyMetrics.height());
    if (bodySize.width() < kNewsContentSize.width()) {
        bodyLines = 1;
    } else {
        bodyLines -= loadedCount == 1 ? 3 : 2;
    }
    // A heading that takes the whole slot still leaves one line of its body.
    bodyLines = std::max(bodyLines, 1);
    const int cutWidth = bodyLines * usableWidth;

    static const QRegularExpression kLineBreak(QStringLiteral("([\n])"));
    plainBody.replace(kLineBreak, QStringLiteral(" "));
    const QString shortened = bodyMetrics.elidedText(plainBody, Qt::ElideRight, cutWidth);
    QStringList parts = shortened.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    parts.removeLast();
    if (parts.isEmpty() && !shortened.isEmpty()) {
        parts.append(shortened);
    }
    QString preview;
    for (const QString& part : qAsConst(parts)) {
        preview += QLatin1Char(' ') + part;
    }
    preview += QStringLiteral("...");
    return preview.trimmed();
}

void ZRNewHomeview::fillNewsFromDB()
{
    if (m_learnColumn->hasVisiblePopup()) {
        return;
    }
    QList<ZRNews> news;
    const bool loaded = ZRHomeQueries::news(news, ZRSettingsService::getLanguage());
    m_learnColumn->clearItems();
    if (!loaded || news.isEmpty()) {
        showNoNews();
        return;
    }
    const int placed = std::min<int>(news.size(), kMaximumNewsItems);
    for (int index = 0; index < placed; ++index) {
        const ZRNews& entry = news.at(index);
        auto* item = new ZRHomeviewContentWidget(m_learnColumn, QString(), QString());
        const QString heading = entry.heading();
        item->setTitle(heading);
        item->setBody(
            newsPreview(entry.body(), heading, news.size(), item->titleFont(), item->bodyFont()));
        item->setPopupHtml(entry.body());
        item->setPopupTitle(heading);
        item->setContentType(News);
        item->setMode(QStringLiteral("news"));
        m_learnColumn->addItem(item);
    }
}

void ZRNewHomeview::showNoNews()
{
    m_learnColumn->clearItems();
    // In the language of the program's texts, large and light, in the column's width.
    auto* item = new ZRHomeviewContentWidget(m_learnColumn, QString(), ZRTextTable::text(NoNews));
    item->centerBody();
    item->disableShowMore();
    item->setContentType(News);
    item->setStyleSheet(QStringLiteral("font-size:36px;color:lightgray;"));
    m_learnColumn->addItem(item);
}

void ZRNewHomeview::clearNews()
{
    m_learnColumn->clearItems();
}
