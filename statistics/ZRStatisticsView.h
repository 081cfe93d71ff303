#pragma once

#include "ZRBusinessLogicObjectList.h"

#include <QItemSelection>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QStyledItemDelegate;
class Ui_ZRStatisticsView;
class ZRCategory;
class ZRCategoryLessonModel;
class ZRLesson;
class ZRTreeItemDelegate;

// The statistics page: a category box and the lesson tree of the chosen category at the
// left, and four tabs at the right, each with one chart:
//   0 overview   the cards in boxes 1 to 6 and the cards never seen, for the learning
//                method of its box and the lessons chosen in the tree;
//   1 success    right and wrong answers per day, week or month (bars or a pie) and the
//                success factor, for a learning method and a period;
//   2 diligence  the learning minutes per day, week or month of a period;
//   3 prospects  the cards of the chosen lessons due today and on the next six days.
// Success and diligence take no lessons: while they are shown, the category box and the
// tree are disabled. The all-lessons row (the tree's first row) stands for every lesson
// of the category, sub-lessons included, on every tab, whatever else is selected.
//
// Only the shown tab is loaded; a tab is loaded when it is shown, and the changes one
// step makes (refilled boxes, a rebuilt tree, a new selection) load it once at the end.
// Storage failures show as zero counts; nothing is reported to the learner. GUI thread.
class ZRStatisticsView : public QWidget
{
    Q_OBJECT
public:
    enum Tab
    {
        OverviewTab = 0,
        SuccessTab = 1,
        DiligenceTab = 2,
        ProspectsTab = 3
    };

    explicit ZRStatisticsView(QWidget* parent = nullptr);
    ~ZRStatisticsView() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The local ids of the selected tree rows in the order they were selected; -1 is the
    // all-lessons row.
    QList<int> selectedLessonIds() const { return m_selectedLessonIds; }
    // The local id of the chosen category; -1 until one is chosen.
    int categoryId() const { return m_categoryId; }

signals:
    // After every change of category, with the index of the category box.
    void signalCategoryIndexChanged(int categoryIndex);

public slots:
    // Fills the category box with the signed-in user's categories and shows the one at
    // the index (the first for an index out of range), with the all-lessons row chosen.
    void initialize(int categoryIndex = 0);
    // Every text in the current language; the boxes keep their choice.
    void retranslateUi();
    // Back to the overview without loading anything (at sign-out).
    void clear();
    // Loads the category of the box's entry, rebuilds the tree and chooses the
    // all-lessons row; -1 does nothing.
    void on_comboBoxCategories_currentIndexChanged(int index);
    // Chooses the all-lessons row alone (loading the category when the tree shows
    // another), loads the shown tab and enables or disables the selection.
    void tabChanged();
    void lessonIndexChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void loadAndShowDataForOverview();
    void loadAndShowDataForSuccess();
    void loadAndShowDataForEffort();
    void loadAndShowDataForLookout();
    void slotCakeChartButtonToggled();
    void slotBarChartButtonToggled();

protected:
    // Only what the style sheets give the page.
    void paintEvent(QPaintEvent* event) override;

private:
    class ReloadBatch;

    void reloadCurrentTab();
    // Reloads the tab when it is the one shown.
    void reloadTabIfShown(int tab);
    void fillCategories();
    // Whether the tree shows the category of the box's entry at the index.
    bool categoryIsLoaded(int index) const;
    ZRLesson* currentLesson() const;
    void setSelectionDisabled(bool disabled);
    // The lessons the overview and the prospects count for the current row: the whole
    // category for the all-lessons row, else the selected rows.
    QList<int> lessonIdsOfSelection(const ZRLesson* current) const;
    static QList<int> collectLessonIds(const ZRLesson* lesson);
    static QList<int> lessonIdsOfCategory(const ZRCategory* category);

    std::unique_ptr<Ui_ZRStatisticsView> m_ui;
    QPointer<ZRCategoryLessonModel> m_pModel;
    std::unique_ptr<ZRCategory> m_pCategory;
    QList<int> m_selectedLessonIds;
    int m_categoryId = -1;
    QMap<int, QString> m_successPeriods;
    QMap<int, QString> m_effortPeriods;
    int m_categoryIndex = 0;
    QPointer<ZRTreeItemDelegate> m_pDelegate;
    // Paints the rows without counts while the selection is disabled.
    QPointer<QStyledItemDelegate> m_pPlainDelegate;
    int m_batchDepth = 0;
    bool m_reloadPending = false;
};

// Hangs the loaded lessons of a category into trees: each lesson under the loaded lesson
// its parent key names (the last one of that id in the list), in list order, and the
// lessons without parent key into the category's own list. Only lessons reached from a
// top-level lesson are attached; one whose parent key names no loaded lesson, or that
// lies on a loop of parent keys, is attached nowhere and stays a child of the category.
// The loaded list is emptied of every lesson, so destroying it deletes none.
void buildLessonTree(ZRBusinessLogicObjectList<ZRLesson>& categoryLessons,
                     ZRBusinessLogicObjectList<ZRLesson>& loadedLessons, ZRCategory* category);
