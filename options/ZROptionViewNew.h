#pragma once

#include <QFont>
#include <QHash>
#include <QWidget>

#include <array>
#include <memory>

class QLineEdit;
class QResizeEvent;
namespace Ui {
class ZROptionViewNew;
}

// The options page: the default card font (shown on a test text), twisted question
// and answer, always showing the crib, the learning method in use with its settings,
// the start with the desktop session and the cloud quota view.
//
// The learning-method box and the main window's learning-method menu show and set one
// setting, the option current_learnengine: the box opens on the method in use, and the
// learner's choice there makes it the method in use (signalLearningMethodChanged()).
//
// There is no OK or Cancel: a setting is written as an option row of the user's
// database (stamped with the model clock's UTC time and marked changed, so the next
// synchronisation uploads it) as soon as its widget changes, when an edit is
// finished, or on the apply and default buttons. The box probabilities are written
// only as six values summing to 100, the box days only as six values none 0 and none
// smaller than the box before; the learning-session size only above 4.
//
// Loading (slotLoadAllOptions, also after every successful synchronisation) shows the
// stored values without writing them back: the widgets' change signals are blocked
// while they are set, so a font family the system lacks is not replaced by its
// substitute in the database, no signalFontChanged() is sent and the autostart entry
// is not rewritten. Loading writes only where the stored values are unusable: invalid
// probabilities or days are replaced by their defaults.
//
// Messages are modal dialogs without a parent; the page waits for them.
class ZROptionViewNew : public QWidget
{
    Q_OBJECT
public:
    explicit ZROptionViewNew(QWidget* parent = nullptr);
    ~ZROptionViewNew() override;

    // Asks the embedded quota view to fetch the figures again.
    void reloadQuotaStatistic();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The default probabilities and days, box 1 first.
    static std::array<int, 6> defaultProbabilities();
    static std::array<int, 6> defaultDays();
    // Shares of 100 in proportion to the values (sum their sum; 0 gives the smallest
    // shares): boxes 1 to 5 rounded half away from zero, box 6 the rest, every share at
    // least 1, and what is then over or under 100 taken from (or added to) the largest
    // share, the lowest box among equals.
    static std::array<int, 6> normalisedShares(const std::array<int, 6>& values, int sum);

signals:
    // After the default font family or size was written.
    void signalFontChanged();
    // After the learner chose another learning method in the box and it was written.
    void signalLearningMethodChanged();
    // Declared for the main window's connections; the page sends neither.
    void signalImportWizardDone();
    void signalEditViewNeedsReload();

public slots:
    void retranslateUi();
    void slotLoadAllOptions();

    void slotNumberOfCardsADayChanged();
    void slotNumberOfCardsInASessionChanged();
    void slotApplyProbabilities();
    void slotSetDefaultProbabilities();
    void slotStoreDays();
    void slotSetDefaultDays();
    void slotStoreSequenceOrder();

    void slotLoadFontName();
    void slotLoadFontSize();
    void slotLoadNumberOfCardsInASession();
    void slotLoadNumberOfCardsADay();
    void slotLoadProbabilities();
    void slotLoadDays();
    void slotLoadSequenceOrder();
    void slotLoadTwistedQAState();
    void slotLoadAlwaysShowCribState();
    void slotLoadLearningMethod();
    // The learner chose the method at the index: it becomes the method in use.
    void slotLearningMethodChosen(int index);

    void slotFontNameChanged(QFont fontName);
    void slotFontSizeChanged(float fontSize);

    void slotTwistQAToggled(bool twisted);
    void slotShowCribToggled(bool show);
    void slotAutoStartCheckboxToggled(bool b);

    void updateStackedWidgetSize();
    void fixDemoTextHeight();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The test text as high as its lines at that width of its text.
    void fitDemoTextHeight(int viewportWidth);
    // The test text in the family (its size kept) or in the size (its family kept).
    void showTestFontFamily(const QString& family);
    void showTestFontSize(float size);
    std::array<int, 6> readBoxEdits(const std::array<QLineEdit*, 6>& edits, bool zeroEmpty);
    void showBoxValues(const std::array<QLineEdit*, 6>& edits, const std::array<int, 6>& values);
    static bool daysAreValid(const std::array<int, 6>& days);
    // Shows the six edits' shares of 100 and answers their sum.
    int normaliseProbabilities(int sum);
    void showMessage(qint64 textId);

    std::unique_ptr<Ui::ZROptionViewNew> m_pUi;
    std::array<QLineEdit*, 6> m_durationEdits{};
    std::array<QLineEdit*, 6> m_probabilityEdits{};
    // The explanation icons and the text IDs of their help texts.
    QHash<QObject*, qint64> m_helpTexts;
};
