#include "ZRStatisticsView.h"

#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRCollectionQueries.h"
#include "ZRLesson.h"
#include "ZRLogger.h"
#include "ZRStatistic.h"
#include "ZRStatisticsQueries.h"
#include "ZRStatisticsTexts.h"
#include "ZRTextTable.h"
#include "ZRTreeItemDelegate.h"
#include "ZRUserController.h"
#include "ui_ZRStatisticsView.h"

#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace T = ZRStatisticsTexts;

namespace {
const int kAllLessonsId = -1;

// Clears the box and fills it with the texts in key order; the entry at the index it
// had stays current (the first when it had none).
void refillPeriods(QComboBox* box, const QMap<int, QString>& periods)
{
    const int current = box->currentIndex();
    box->clear();
    for (const QString& text : periods) {
        box->addItem(text);
    }
    box->setCurrentIndex(current >= 0 && current < box->count() ? current : 0);
}
} // namespace

// Collects the reloads that the steps inside it ask for and runs one reload of the shown
// tab when the outermost batch ends.
class ZRStatisticsView::ReloadBatch
{
public:
    explicit ReloadBatch(ZRStatisticsView& view) : m_view(view) { ++m_view.m_batchDepth; }
    ~ReloadBatch()
    {
        if (--m_view.m_batchDepth == 0 && m_view.m_reloadPending) {
            m_view.m_reloadPending = false;
            m_view.reloadCurrentTab();
        }
    }
    ReloadBatch(const ReloadBatch&) = delete;
    ReloadBatch& operator=(const ReloadBatch&) = delete;

private:
    ZRStatisticsView& m_view;
};

ZRStatisticsView::ZRStatisticsView(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui_ZRStatisticsView>())
    , m_pModel(new ZRCategoryLessonModel(this))
{
    m_ui->setupUi(this);

    m_pDelegate = new ZRTreeItemDelegate(true, this);
    m_pPlainDelegate = new QStyledItemDelegate(this);
    m_ui->treeViewLessons->setItemDelegate(m_pDelegate);
    m_ui->treeViewLessons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_ui->treeViewLessons->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The model names no column: an empty header would only take room.
    m_ui->treeViewLessons->header()->hide();

    QFont tabFont = m_ui->tabWidget->font();
    tabFont.setBold(true);
    m_ui->tabWidget->setFont(tabFont);

    m_ui->treeViewLessons->setModel(m_pModel);

    connect(m_ui->treeViewLessons->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZRStatisticsView::lessonIndexChanged);
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    connect(m_ui->comboBoxTimePeriod, indexChanged, this, [this] { reloadTabIfShown(SuccessTab); });
    connect(m_ui->comboBoxLearningMethodSuccess, indexChanged, this,
            [this] { reloadTabIfShown(SuccessTab); });
    connect(m_ui->comboBoxTimePeriodEffort, indexChanged, this,
            [this] { reloadTabIfShown(DiligenceTab); });
    connect(m_ui->comboBoxLearningMethodOverview, indexChanged, this,
            [this] { reloadTabIfShown(OverviewTab); });
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this, &ZRStatisticsView::tabChanged);
    connect(m_ui->pushButtonSwitchToBarChart, &QPushButton::clicked, this,
            &ZRStatisticsView::slotBarChartButtonToggled);
    connect(m_ui->pushButtonSwitchToCakeChart, &QPushButton::clicked, this,
            &ZRStatisticsView::slotCakeChartButtonToggled);
    connect(m_ui->chartWidgetSuccess, &ZRSuccessChartView::signalReloadChartView, this,
            &ZRStatisticsView::loadAndShowDataForSuccess);

    for (QPushButton* button :
         {m_ui->pushButtonSwitchToBarChart, m_ui->pushButtonSwitchToCakeChart}) {
        button->setProperty("overrideGlobalButtonStyle", true);
        button->setCheckable(true);
    }
    m_ui->pushButtonSwitchToBarChart->setChecked(true);

    retranslateUi();
}

ZRStatisticsView::~ZRStatisticsView()
{
    // The tree lets go of the lessons before they are freed.
    if (m_pModel) {
        m_pModel->resetTree();
    }
}

bool ZRStatisticsView::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

void ZRStatisticsView::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ZRStatisticsView::retranslateUi()
{
    const ReloadBatch batch(*this);
    auto text = [](qint64 id) { return ZRTextTable::text(id); };
    QTabWidget* tabs = m_ui->tabWidget;
    tabs->setTabText(OverviewTab, text(T::OverviewTab));
    tabs->setTabText(SuccessTab, text(T::SuccessTab));
    tabs->setTabText(DiligenceTab, text(T::DiligenceTab));
    tabs->setTabText(ProspectsTab, text(T::ProspectsTab));
    m_ui->labelTotalCount->setText(text(T::TotalCount));

    m_successPeriods.clear();
    m_successPeriods.insert(0, text(T::SuccessLast7Days));
    m_successPeriods.insert(1, text(T::SuccessLast4Weeks));
    m_successPeriods.insert(2, text(T::SuccessLast4Months));
    m_successPeriods.insert(3, text(T::SuccessLast12Months));
    m_effortPeriods.clear();
    m_effortPeriods.insert(0, text(T::EffortLast7Days));
    m_effortPeriods.insert(1, text(T::EffortLast4Weeks));
    m_effortPeriods.insert(3, text(T::EffortLast12Months));

    m_ui->statisticsTitleLable_Overview->setText(text(T::OverviewTitle).toUpper());
    m_ui->statisticsSubtitleLable_Overview->setText(text(T::OverviewSubtitle));
    m_ui->statisticsTitleLable_Success->setText(text(T::SuccessTitle).toUpper());
    m_ui->statisticsSubtitleLable_Success->setText(text(T::SuccessSubtitle));
    m_ui->statisticsTitleLable_Effort->setText(text(T::EffortTitle).toUpper());
    m_ui->statisticsSubtitleLable_Effort->setText(text(T::EffortSubtitle));
    m_ui->statisticsTitleLable_Lookout->setText(text(T::LookoutTitle).toUpper());
    m_ui->statisticsSubtitleLable_Lookout->setText(text(T::LookoutSubtitle));

    refillPeriods(m_ui->comboBoxTimePeriod, m_successPeriods);
    refillPeriods(m_ui->comboBoxTimePeriodEffort, m_effortPeriods);
    m_ui->comboBoxLearningMethodOverview->refillItems();
    m_ui->comboBoxLearningMethodSuccess->refillItems();
    m_ui->chartWidgetOverview->retranslateUi();
    m_ui->labelTooltipSuccessStatistic->setToolTip(text(T::SelectionNotUsed));
    m_ui->labelTooltipDiligenceStatistic->setToolTip(text(T::SelectionNotUsed));
    // The charts' own texts (axes, bars, weeks) follow with the next load.
    m_reloadPending = true;
}

void ZRStatisticsView::initialize(int categoryIndex)
{
    const ReloadBatch batch(*this);
    retranslateUi();
    fillCategories();
    if (categoryIndex < 0 || categoryIndex >= m_ui->comboBoxCategories->count()) {
        categoryIndex = 0;
    }
    m_categoryIndex = categoryIndex;
    {
        const QSignalBlocker blocker(m_ui->comboBoxCategories);
        m_ui->comboBoxCategories->setCurrentIndex(categoryIndex);
    }
    on_comboBoxCategories_currentIndexChanged(m_categoryIndex);
    tabChanged();
}

void ZRStatisticsView::fillCategories()
{
    // The caller chooses the category; filling the box loads none.
    const QSignalBlocker blocker(m_ui->comboBoxCategories);
    m_ui->comboBoxCategories->clear();
    const QList<ZRCategory> categories = loadCategoriesOfCurrentUser();
    for (const ZRCategory& category : categories) {
        m_ui->comboBoxCategories->addItem(category.displayTitle(), QVariant(uint(category.id())));
    }
}

void ZRStatisticsView::on_comboBoxCategories_currentIndexChanged(int index)
{
    if (index == -1) {
        return;
    }
    const ReloadBatch batch(*this);
    const int categoryId = int(m_ui->comboBoxCategories->itemData(index, Qt::UserRole).toUInt());
    m_selectedLessonIds.clear();
    m_categoryId = categoryId;

    // The tree lets go of the old lessons before they are freed.
    m_pModel->resetTree();
    m_pCategory = std::make_unique<ZRCategory>();
    if (ZRCollectionQueries::loadCategory(ZRUserController::instance()->getCurrentUser(),
                                          categoryId, *m_pCategory)) {
        ZRBusinessLogicObjectList<ZRLesson> loaded(m_pCategory.get());
        if (!ZRCollectionQueries::loadLessons(m_pCategory.get(), loaded)) {
            // The tree then shows the lessons that could be read.
            ZRLogger::instance()->error(QStringLiteral("The lessons of category %1 could not all "
                                                       "be read")
                                            .arg(categoryId));
        }
        buildLessonTree(m_pCategory->lessons(), loaded, m_pCategory.get());
    }
    m_pModel->setLessons(m_pCategory.get(), true);

    const QModelIndex allLessons = m_pModel->index(0, 0);
    m_ui->treeViewLessons->expand(allLessons);
    m_ui->treeViewLessons->selectionModel()->setCurrentIndex(allLessons,
                                                             QItemSelectionModel::Select);

    m_categoryIndex = m_ui->comboBoxCategories->currentIndex();
    emit signalCategoryIndexChanged(m_categoryIndex);
}

void ZRStatisticsView::tabChanged()
{
    const ReloadBatch batch(*this);
    {
        // Coming back from a tab with disabled selection: the category is loaded below.
        const QSignalBlocker blocker(m_ui->comboBoxCategories);
        m_ui->comboBoxCategories->setCurrentIndex(m_categoryIndex);
    }
    if (categoryIsLoaded(m_categoryIndex)) {
        // The tree of this category stands: back to the all-lessons row alone.
        const QModelIndex allLessons = m_pModel->index(0, 0);
        m_ui->treeViewLessons->expand(allLessons);
        m_ui->treeViewLessons->selectionModel()->setCurrentIndex(
            allLessons, QItemSelectionModel::ClearAndSelect);
        m_selectedLessonIds = {kAllLessonsId};
    } else {
        m_selectedLessonIds.clear();
        on_comboBoxCategories_currentIndexChanged(m_categoryIndex);
    }
    reloadCurrentTab();
    switch (m_ui->tabWidget->currentIndex()) {
    case OverviewTab:
    case ProspectsTab:
        setSelectionDisabled(false);
        break;
    case SuccessTab:
    case DiligenceTab:
        setSelectionDisabled(true);
        break;
    default:
        break;
    }
}

bool ZRStatisticsView::categoryIsLoaded(int index) const
{
    const QVariant id = m_ui->comboBoxCategories->itemData(index, Qt::UserRole);
    return m_pCategory && id.isValid() && int(id.toUInt()) == m_categoryId &&
           m_pModel->rowCount() > 0;
}

void ZRStatisticsView::setSelectionDisabled(bool disabled)
{
    m_ui->widget->setDisabled(disabled);
    m_ui->treeViewLessons->setDisabled(disabled);
    QComboBox* categories = m_ui->comboBoxCategories;
    const QSignalBlocker blocker(categories);
    if (disabled) {
        m_categoryIndex = categories->currentIndex() == -1 ? 0 : categories->currentIndex();
        m_ui->treeViewLessons->setItemDelegate(m_pPlainDelegate);
        categories->setCurrentIndex(-1);
    } else {
        categories->setCurrentIndex(m_categoryIndex);
        m_ui->treeViewLessons->setItemDelegate(m_pDelegate);
    }
}

void ZRStatisticsView::lessonIndexChanged(const QItemSelection& selected,
                                          const QItemSelection& deselected)
{
    const QModelIndexList gone = deselected.indexes();
    for (const QModelIndex& index : gone) {
        if (const ZRLesson* lesson = m_pModel->lesson(index)) {
            m_selectedLessonIds.removeOne(lesson->id());
        }
    }
    const QModelIndexList added = selected.indexes();
    for (const QModelIndex& index : added) {
        const ZRLesson* lesson = m_pModel->lesson(index);
        if (lesson && !m_selectedLessonIds.contains(lesson->id())) {
            m_selectedLessonIds.append(lesson->id());
        }
    }
    reloadCurrentTab();
}

void ZRStatisticsView::reloadCurrentTab()
{
    if (m_batchDepth > 0) {
        m_reloadPending = true;
        return;
    }
    switch (m_ui->tabWidget->currentIndex()) {
    case OverviewTab:
        loadAndShowDataForOverview();
        break;
    case SuccessTab:
        loadAndShowDataForSuccess();
        break;
    case DiligenceTab:
        loadAndShowDataForEffort();
        break;
    case ProspectsTab:
        loadAndShowDataForLookout();
        break;
    default:
        break;
    }
}

void ZRStatisticsView::reloadTabIfShown(int tab)
{
    if (m_ui->tabWidget->currentIndex() == tab) {
        reloadCurrentTab();
    }
}

ZRLesson* ZRStatisticsView::currentLesson() const
{
    const QComboBox* categories = m_ui->comboBoxCategories;
    const int index = categories->currentIndex();
    if (index == -1 || !categories->itemData(index, Qt::UserRole).isValid()) {
        return nullptr;
    }
    const QModelIndex current = m_ui->treeViewLessons->currentIndex();
    return current.isValid() ? m_pModel->lesson(current) : nullptr;
}

QList<int> ZRStatisticsView::collectLessonIds(const ZRLesson* lesson)
{
    QList<int> ids{lesson->id()};
    for (const ZRLesson* sublesson : lesson->sublessons()) {
        ids += collectLessonIds(sublesson);
    }
    return ids;
}

QList<int> ZRStatisticsView::lessonIdsOfCategory(const ZRCategory* category)
{
    QList<int> ids;
    if (!category) {
        return ids;
    }
    for (const ZRLesson* lesson : category->lessons()) {
        ids += collectLessonIds(lesson);
    }
    return ids;
}

QList<int> ZRStatisticsView::lessonIdsOfSelection(const ZRLesson* current) const
{
    if ((current && current->id() == kAllLessonsId) ||
        m_selectedLessonIds.contains(kAllLessonsId)) {
        return lessonIdsOfCategory(m_pCategory.get());
    }
    return m_selectedLessonIds;
}

void ZRStatisticsView::loadAndShowDataForOverview()
{
    ZRComboBoxLearningMethods* methods = m_ui->comboBoxLearningMethodOverview;
    if (methods->currentIndex() == -1) {
        return;
    }
    const int method = methods->currentLearningMethod().id();
    const ZRLesson* lesson = currentLesson();
    if (!lesson) {
        return;
    }
    int box1 = 0, box2 = 0, box3 = 0, box4 = 0, box5 = 0, box6 = 0, neverSeen = 0, total = 0;
    loadOverviewData(method, lessonIdsOfSelection(lesson), box1, box2, box3, box4, box5, box6,
                     neverSeen, total);
    m_ui->labelTotalCount->setText(ZRTextTable::text(T::TotalCount) + QLatin1Char(' ') +
                                   QString::number(total));
    m_ui->chartWidgetOverview->setData({box1, box2, box3, box4, box5, box6, neverSeen}, total);
}

void ZRStatisticsView::loadAndShowDataForSuccess()
{
    ZRComboBoxLearningMethods* methods = m_ui->comboBoxLearningMethodSuccess;
    if (methods->currentIndex() == -1) {
        return;
    }
    const int method = methods->currentLearningMethod().id();
    const int period = m_successPeriods.key(m_ui->comboBoxTimePeriod->currentText(), 0);
    double factor = 0.0;
    ZRSuccessFactorParts parts;
    const std::unique_ptr<ZRStatistic> statistic(loadSuccessData(method, factor, period, &parts));
    m_ui->chartWidgetSuccess->setData(statistic.get());
    const auto percent = [](double share) {
        return QStringLiteral("%1").arg(share * 100, 0, 'f', 2);
    };
    m_ui->labelFactorOfSuccess->setText(
        ZRTextTable::text(T::FactorOfSuccess).arg(methods->currentText(), percent(factor)) +
        QLatin1Char('%'));
    // The factor is no share of right answers alone, nor of the chosen period's: the
    // page says what it is made of.
    m_ui->labelFactorOfSuccessParts->setText(
        ZRTextTable::text(T::FactorOfSuccessParts)
            .arg(percent(parts.boxFactor), percent(parts.rightShare)));
}

void ZRStatisticsView::loadAndShowDataForEffort()
{
    const int period = m_effortPeriods.key(m_ui->comboBoxTimePeriodEffort->currentText(), 0);
    const std::unique_ptr<ZRStatistic> statistic(loadEffortData(period));
    m_ui->chartWidgetEffort->setData(statistic.get());
}

void ZRStatisticsView::loadAndShowDataForLookout()
{
    QMap<QDate, int> dueCardsPerDay;
    loadLookoutData(dueCardsPerDay, lessonIdsOfSelection(currentLesson()));
    m_ui->chartWidgetLookout->setData(dueCardsPerDay);
}

void ZRStatisticsView::slotCakeChartButtonToggled()
{
    m_ui->pushButtonSwitchToCakeChart->setChecked(true);
    m_ui->pushButtonSwitchToBarChart->setChecked(false);
    if (!m_ui->chartWidgetSuccess->isCakeChart()) {
        m_ui->chartWidgetSuccess->changeToCakeChart();
    }
}

void ZRStatisticsView::slotBarChartButtonToggled()
{
    m_ui->pushButtonSwitchToCakeChart->setChecked(false);
    m_ui->pushButtonSwitchToBarChart->setChecked(true);
    if (m_ui->chartWidgetSuccess->isCakeChart()) {
        m_ui->chartWidgetSuccess->changeToBarChart();
    }
}

void ZRStatisticsView::clear()
{
    disconnect(m_ui->tabWidget, &QTabWidget::currentChanged, this, &ZRStatisticsView::tabChanged);
    m_ui->tabWidget->setCurrentIndex(OverviewTab);
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this, &ZRStatisticsView::tabChanged);
}

void buildLessonTree(ZRBusinessLogicObjectList<ZRLesson>& categoryLessons,
                     ZRBusinessLogicObjectList<ZRLesson>& loadedLessons, ZRCategory* category)
{
    QHash<int, ZRLesson*> lessonOfId;
    for (ZRLesson* lesson : qAsConst(loadedLessons)) {
        if (lesson) {
            lessonOfId.insert(lesson->id(), lesson);
        }
    }
    QList<ZRLesson*> topLevel;
    QHash<ZRLesson*, QList<ZRLesson*>> childrenOf;
    for (ZRLesson* lesson : qAsConst(loadedLessons)) {
        if (!lesson) {
            continue;
        }
        if (lesson->parentKey() == 0) {
            topLevel.append(lesson);
        } else if (ZRLesson* parent = lessonOfId.value(lesson->parentKey())) {
            childrenOf[parent].append(lesson);
        }
    }
    QList<ZRLesson*> pending;
    for (ZRLesson* lesson : qAsConst(topLevel)) {
        categoryLessons.append(lesson);
        lesson->setParent(category);
        pending.append(lesson);
    }
    // Down from the top: a lesson reached once is never reached again, since each has
    // one parent; lessons on a loop of parent keys are never reached.
    while (!pending.isEmpty()) {
        ZRLesson* parent = pending.takeFirst();
        const QList<ZRLesson*> children = childrenOf.value(parent);
        for (ZRLesson* child : children) {
            parent->appendSublesson(child);
            pending.append(child);
        }
    }
    static_cast<QList<ZRLesson*>&>(loadedLessons).clear();
}
