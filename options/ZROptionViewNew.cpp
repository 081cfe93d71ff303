#include "ZROptionViewNew.h"

#include "ZRComboBoxLearningMethods.h"
#include "ZRInputDialog.h"
#include "ZRLearningOptions.h"
#include "ZRSyncService.h"
#include "ZRSystemRegistryService.h"
#include "ZRTextTable.h"
#include "ui_ZROptionViewNew.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QEvent>
#include <QIntValidator>
#include <QRegExpValidator>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Section headers, labels and buttons.
constexpr qint64 kTextHeaderGeneral = 8626;
constexpr qint64 kTextHeaderLearningMethods = 14564;
constexpr qint64 kTextHeaderExtended = 7704;
constexpr qint64 kTextDefaultFormat = 23813;
constexpr qint64 kTextTestFontPlaceholder = 29905;
constexpr qint64 kTextLearningMethod = 6602;
constexpr qint64 kTextCardsInASession = 226;
constexpr qint64 kTextProbabilities = 524;
constexpr qint64 kTextApplyProbabilities = 1000;
constexpr qint64 kTextProbabilitiesDefault = 13370;
constexpr qint64 kTextCardsADay = 28610;
constexpr qint64 kTextUnlimited = 19744;
constexpr qint64 kTextNumber = 25816;
constexpr qint64 kTextDurations = 12070;
constexpr qint64 kTextDaysDefault = 30988;
constexpr qint64 kTextLearnOrder = 18780;
constexpr qint64 kTextOrdered = 5397;
constexpr qint64 kTextRandomOrder = 26587;
constexpr qint64 kTextStartWithSystem = 24507;
constexpr qint64 kTextTwistQuestionAnswer = 17941;
constexpr qint64 kTextShowCrib = 31567;
constexpr qint64 kTextBoxCaptions[6] = {25417, 26180, 8462, 31538, 3118, 32309};
constexpr qint64 kTextProbabilitiesDefaultTip = 25997;
constexpr qint64 kTextApplyProbabilitiesTip = 3851;

// Messages.
constexpr qint64 kTextMessageTitle = 1901;
constexpr qint64 kTextOk = 16234;
constexpr qint64 kTextYes = 13214;
constexpr qint64 kTextNo = 15677;
constexpr qint64 kTextProbabilityZero = 31559; // A
constexpr qint64 kTextProbabilitySum = 24208;  // B, %1 the sum
constexpr qint64 kTextDaysInvalid = 7601;      // C
constexpr qint64 kTextSessionTooSmall = 4741;  // D

const QString kProductName = QStringLiteral("Mindorra");

const QString kKeyFontName = QStringLiteral("default_font_name");
const QString kKeyFontSize = QStringLiteral("default_font_size");
const QString kKeySessionSize = QStringLiteral("activation_buffer_size");
const QString kKeyCardsADay = QStringLiteral("filecards_per_day_longterm");
const QString kKeyRandomOrder = QStringLiteral("random_order_sequence");
const QString kKeyLearningMethod = QStringLiteral("current_learnengine");

constexpr int kUnlimitedCardsADay = -1;
constexpr int kCardsADayFallback = 40;
constexpr int kMinimumSessionSizeExclusive = 4;
constexpr int kFallbackPixelSize = 12;

QStringList boxKeys(const char* pattern)
{
    QStringList keys;
    for (int box = 1; box <= 6; ++box) {
        keys.append(QString::fromLatin1(pattern).arg(box));
    }
    return keys;
}

// Whether every key holds exactly the value's decimal text; a missing row differs.
bool storedAlready(const QStringList& keys, const std::array<int, 6>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        QString stored;
        loadOptionValue(keys.at(static_cast<int>(i)), stored);
        if (stored.isNull() || stored != QString::number(values[i])) {
            return false;
        }
    }
    return true;
}

// An option is written only when its text changes: writing the same value again would
// give it a new change time, and the next synchronisation would then let this device's
// unchanged value win over a newer change made on another device.
void storeChangedOption(const QString& key, const QString& value)
{
    QString stored;
    loadOptionValue(key, stored);
    if (stored.isNull() || stored != value) {
        storeOptionValue(key, value);
    }
}

void storeChangedProbabilities(const std::array<int, 6>& v)
{
    if (!storedAlready(boxKeys("box_%1_prob"), v)) {
        storeBoxProbabilities(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
}

void storeChangedDays(const std::array<int, 6>& v)
{
    if (!storedAlready(boxKeys("box_%1_days"), v)) {
        storeBoxDays(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
}

bool anyZero(const std::array<int, 6>& values)
{
    return std::find(values.begin(), values.end(), 0) != values.end();
}

QString sizeText(float size)
{
    return QString::number(size, 'g', 6);
}

} // namespace

ZROptionViewNew::ZROptionViewNew(QWidget* parent)
    : QWidget(parent), m_pUi(std::make_unique<Ui::ZROptionViewNew>())
{
    Ui::ZROptionViewNew& ui = *m_pUi;
    ui.setupUi(this);
    // The test text shows its placeholder whatever card is selected.
    ui.textEditTestFont->setFollowsCurrentSelection(false);

    connect(ui.textEditTestFont, &QTextEdit::textChanged, this,
            &ZROptionViewNew::fixDemoTextHeight);
    // A narrower or wider field wraps the text anew.
    ui.textEditTestFont->installEventFilter(this);
    QComboBox* methods = ui.comboBoxLearningMethods;
    connect(methods, QOverload<int>::of(&QComboBox::currentIndexChanged),
            ui.stackedWidgetLearningMethods, &ZRResizingStackedWidget::setCurrentIndex);
    connect(methods, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZROptionViewNew::updateStackedWidgetSize);
    // Only the learner's own choice (a click or a key) makes a method the one in use;
    // loading the page and renewing its texts move the box without choosing.
    connect(methods, QOverload<int>::of(&QComboBox::activated), this,
            &ZROptionViewNew::slotLearningMethodChosen);
    ui.stackedWidgetLearningMethods->setCurrentIndex(0);

    m_probabilityEdits = {ui.lineEditProbabilityBox1, ui.lineEditProbabilityBox2,
                          ui.lineEditProbabilityBox3, ui.lineEditProbabilityBox4,
                          ui.lineEditProbabilityBox5, ui.lineEditProbabilityBox6};
    for (QLineEdit* edit : m_probabilityEdits) {
        edit->setValidator(new QIntValidator(0, 100, edit));
    }
    m_durationEdits = {ui.lineEditDurationBox1, ui.lineEditDurationBox2, ui.lineEditDurationBox3,
                       ui.lineEditDurationBox4, ui.lineEditDurationBox5, ui.lineEditDurationBox6};
    const QRegExp dayPattern(QStringLiteral("^$|[1-9]\\d{0,2}"), Qt::CaseSensitive,
                             QRegExp::RegExp);
    for (QLineEdit* edit : m_durationEdits) {
        edit->setValidator(new QRegExpValidator(dayPattern, edit));
        connect(edit, &QLineEdit::editingFinished, this, &ZROptionViewNew::slotStoreDays);
    }

    connect(ui.radioButtonSequenceRandom, &QRadioButton::toggled, this,
            &ZROptionViewNew::slotStoreSequenceOrder);
    connect(ui.fontComboBox, &QFontComboBox::currentFontChanged, this,
            &ZROptionViewNew::slotFontNameChanged);
    connect(ui.comboBoxFontSize, &ZRComboBoxFontSize::currentFontSizeChanged, this,
            &ZROptionViewNew::slotFontSizeChanged);
    connect(ui.pushButtonSaveProbabilities, &QPushButton::clicked, this,
            &ZROptionViewNew::slotApplyProbabilities);
    connect(ui.pushButtonProbabilitiesDefault, &QPushButton::clicked, this,
            &ZROptionViewNew::slotSetDefaultProbabilities);
    connect(ui.pushButtonDaysDefault, &QPushButton::clicked, this,
            &ZROptionViewNew::slotSetDefaultDays);

    constexpr int kIntMax = std::numeric_limits<int>::max();
    ui.lineEditNumberOfCardsInASession->setValidator(
        new QIntValidator(0, kIntMax, ui.lineEditNumberOfCardsInASession));
    connect(ui.lineEditNumberOfCardsInASession, &QLineEdit::editingFinished, this,
            &ZROptionViewNew::slotNumberOfCardsInASessionChanged);
    ui.lineEditNumberOfCardsADay->setValidator(
        new QIntValidator(0, kIntMax, ui.lineEditNumberOfCardsADay));
    connect(ui.lineEditNumberOfCardsADay, &QLineEdit::editingFinished, this,
            &ZROptionViewNew::slotNumberOfCardsADayChanged);
    connect(ui.radioButtonNumberOfCardsADay, &QRadioButton::toggled, ui.lineEditNumberOfCardsADay,
            &QLineEdit::setEnabled);
    connect(ui.radioButtonNumberOfCardsADay, &QRadioButton::clicked, ui.lineEditNumberOfCardsADay,
            [this]() { m_pUi->lineEditNumberOfCardsADay->setFocus(); });
    connect(ui.radioButtonNumberOfCardsADay, &QRadioButton::toggled, this,
            &ZROptionViewNew::slotNumberOfCardsADayChanged);

    connect(ui.checkBoxStartMindorraWhenWindowsStarts, &QCheckBox::toggled, this,
            &ZROptionViewNew::slotAutoStartCheckboxToggled);
    connect(ui.checkBoxTwistQuestionAnswer, &QCheckBox::toggled, this,
            &ZROptionViewNew::slotTwistQAToggled);
    connect(ui.checkBoxShowCrib, &QCheckBox::toggled, this, &ZROptionViewNew::slotShowCribToggled);

    retranslateUi();
    ui.labelREST->hide();
    ui.checkBoxAutoUpdate->hide();
    ui.headerExtended->show();

    connect(ZRSyncService::instance(), &ZRSyncService::signalSyncSuccessful, this,
            &ZROptionViewNew::slotLoadAllOptions);

    m_helpTexts = {
        {ui.labelExplanationTwistQA, 27946},
        {ui.labelExplanationShowCrib, 16605},
        {ui.labelExplanationLearningMethods, 15268},
        {ui.labelExplanationAktivierungspuffer, 31052},
        {ui.labelExplanationBoxProbabilities, 2076},
        {ui.labelExplanationCountOfCardsPerSession, 20706},
        {ui.labelExplanationDurations, 25425},
        {ui.labelExplanationLearnOrder, 5759},
    };
    for (auto it = m_helpTexts.cbegin(); it != m_helpTexts.cend(); ++it) {
        it.key()->installEventFilter(this);
    }
}

ZROptionViewNew::~ZROptionViewNew() = default;

void ZROptionViewNew::reloadQuotaStatistic()
{
    m_pUi->widgetQuotaStatistic->reload();
}

bool ZROptionViewNew::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pUi->textEditTestFont && event->type() == QEvent::Resize) {
        // The field has no scroll bars: its text gets the new width less the frame.
        ZRPlaceHolderTextEdit* edit = m_pUi->textEditTestFont;
        fitDemoTextHeight(static_cast<QResizeEvent*>(event)->size().width() -
                          2 * edit->frameWidth());
        return false;
    }
    const auto helpText = m_helpTexts.constFind(watched);
    if (helpText != m_helpTexts.cend()) {
        if (event->type() == QEvent::Enter) {
            QToolTip::showText(QCursor::pos(), ZRTextTable::text(helpText.value()));
        } else if (event->type() == QEvent::Leave) {
            QToolTip::hideText();
        }
    }
    // The icons still receive every event.
    return false;
}

std::array<int, 6> ZROptionViewNew::defaultProbabilities()
{
    return {50, 30, 10, 5, 3, 2};
}

std::array<int, 6> ZROptionViewNew::defaultDays()
{
    return {1, 3, 10, 30, 50, 80};
}

std::array<int, 6> ZROptionViewNew::normalisedShares(const std::array<int, 6>& values, int sum)
{
    std::array<int, 6> shares{};
    int firstFive = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        shares[i] = sum == 0 ? 0 : static_cast<int>(std::lround(values[i] * 100.0 / sum));
        firstFive += shares[i];
    }
    shares[5] = 100 - firstFive;
    for (int& share : shares) {
        share = std::max(share, 1);
    }
    int total = 0;
    for (int share : shares) {
        total += share;
    }
    if (total != 100) {
        // max_element gives the first of equal largest shares: the lowest box.
        *std::max_element(shares.begin(), shares.end()) -= total - 100;
    }
    return shares;
}

void ZROptionViewNew::retranslateUi()
{
    Ui::ZROptionViewNew& ui = *m_pUi;
    ui.headerGeneral->setText(ZRTextTable::text(kTextHeaderGeneral));
    ui.headerLearningMethods->setText(ZRTextTable::text(kTextHeaderLearningMethods));
    ui.headerExtended->setText(ZRTextTable::text(kTextHeaderExtended));
    ui.labelDefaultFormat->setText(ZRTextTable::text(kTextDefaultFormat));
    ui.textEditTestFont->setPlaceHolderText(ZRTextTable::text(kTextTestFontPlaceholder));
    ui.labelLearningMethod->setText(ZRTextTable::text(kTextLearningMethod));
    ui.labelNumberOfFileCardsInASession->setText(ZRTextTable::text(kTextCardsInASession));
    ui.labelProbabilities->setText(ZRTextTable::text(kTextProbabilities));
    ui.pushButtonSaveProbabilities->setText(ZRTextTable::text(kTextApplyProbabilities));
    ui.pushButtonProbabilitiesDefault->setText(ZRTextTable::text(kTextProbabilitiesDefault));
    ui.labelNumberOfCardsADay->setText(ZRTextTable::text(kTextCardsADay));
    ui.radioButtonInfiniteNumberOfCardsADay->setText(ZRTextTable::text(kTextUnlimited));
    ui.radioButtonNumberOfCardsADay->setText(ZRTextTable::text(kTextNumber));
    ui.labelDurations->setText(ZRTextTable::text(kTextDurations));
    ui.pushButtonDaysDefault->setText(ZRTextTable::text(kTextDaysDefault));
    ui.labelLearnOrder->setText(ZRTextTable::text(kTextLearnOrder));
    ui.radioButtonSequenceOrdered->setText(ZRTextTable::text(kTextOrdered));
    ui.radioButtonSequenceRandom->setText(ZRTextTable::text(kTextRandomOrder));
    ui.pushButtonChangePassword->hide();
    ui.comboBoxLearningMethods->refillItems();
    ui.labelStartMindorraWhenWindowsStarts->setText(
        ZRTextTable::text(kTextStartWithSystem).arg(kProductName).toUpper());
    ui.labelTwistQuestionAnswer->setText(ZRTextTable::text(kTextTwistQuestionAnswer).toUpper());
    ui.labelShowCrib->setText(ZRTextTable::text(kTextShowCrib).toUpper());

    // Buttons keep the size their texts need; the two probability buttons share one width.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->ensurePolished();
        button->setFixedSize(button->sizeHint());
    }
    const int width = std::max(ui.pushButtonProbabilitiesDefault->sizeHint().width(),
                               ui.pushButtonSaveProbabilities->sizeHint().width());
    ui.pushButtonProbabilitiesDefault->setFixedWidth(width);
    ui.pushButtonSaveProbabilities->setFixedWidth(width);
    // The captions of the learning method pages are one line high: a wrapping label
    // would break its text into the narrow width it prefers and cut the second line.
    for (QLabel* caption : {ui.labelNumberOfFileCardsInASession, ui.labelProbabilities,
                            ui.labelNumberOfCardsADay, ui.labelDurations}) {
        caption->ensurePolished();
        caption->setWordWrap(false);
        const int oneLine = caption->sizeHint().width();
        caption->setWordWrap(true);
        caption->setMinimumWidth(oneLine);
    }

    const std::array<QLabel*, 6> durationCaptions = {ui.labelBoxDuration1, ui.labelBoxDuration2,
                                                     ui.labelBoxDuration3, ui.labelBoxDuration4,
                                                     ui.labelBoxDuration5, ui.labelBoxDuration6};
    const std::array<QLabel*, 6> probabilityCaptions = {
        ui.labelBoxProbability1, ui.labelBoxProbability2, ui.labelBoxProbability3,
        ui.labelBoxProbability4, ui.labelBoxProbability5, ui.labelBoxProbability6};
    for (std::size_t i = 0; i < 6; ++i) {
        const QString caption = ZRTextTable::text(kTextBoxCaptions[i]);
        durationCaptions[i]->setText(caption);
        probabilityCaptions[i]->setText(caption);
    }
    ui.pushButtonProbabilitiesDefault->setToolTip(ZRTextTable::text(kTextProbabilitiesDefaultTip));
    ui.pushButtonSaveProbabilities->setToolTip(ZRTextTable::text(kTextApplyProbabilitiesTip));
    ui.widgetQuotaStatistic->retranslateUi();
}

void ZROptionViewNew::slotLoadAllOptions()
{
    slotLoadProbabilities();
    slotLoadDays();
    slotLoadSequenceOrder();
    slotLoadFontName();
    slotLoadFontSize();
    slotLoadNumberOfCardsADay();
    slotLoadNumberOfCardsInASession();
    slotLoadTwistedQAState();
    slotLoadAlwaysShowCribState();
    slotLoadLearningMethod();
    updateStackedWidgetSize();
    {
        QCheckBox* autostart = m_pUi->checkBoxStartMindorraWhenWindowsStarts;
        const QSignalBlocker blocker(autostart);
        autostart->setChecked(ZRSystemRegistryService::instance()->isAutostartEnabled());
    }
    m_pUi->fontComboBox->setFocus();
}

void ZROptionViewNew::slotNumberOfCardsADayChanged()
{
    QLineEdit* field = m_pUi->lineEditNumberOfCardsADay;
    int value = kUnlimitedCardsADay;
    if (m_pUi->radioButtonInfiniteNumberOfCardsADay->isChecked()) {
        field->clear();
    } else {
        value = field->text().toInt(nullptr, 10);
        if (value < 1) {
            value = kCardsADayFallback;
            field->setText(QString::number(value));
        }
    }
    storeChangedOption(kKeyCardsADay, QString::number(value));
}

void ZROptionViewNew::slotNumberOfCardsInASessionChanged()
{
    QLineEdit* field = m_pUi->lineEditNumberOfCardsInASession;
    const QSignalBlocker blocker(field);
    bool isNumber = false;
    const int number = field->text().toInt(&isNumber, 10);
    QString stored;
    loadOptionValue(kKeySessionSize, stored);
    if (!isNumber) {
        field->setText(stored);
    } else if (number <= kMinimumSessionSizeExclusive) {
        showMessage(kTextSessionTooSmall);
        field->setText(stored);
    } else {
        // As typed: "007" stays "007".
        storeChangedOption(kKeySessionSize, field->text());
    }
}

std::array<int, 6> ZROptionViewNew::readBoxEdits(const std::array<QLineEdit*, 6>& edits,
                                                 bool zeroEmpty)
{
    std::array<int, 6> values{};
    for (std::size_t i = 0; i < 6; ++i) {
        bool isNumber = false;
        values[i] = edits[i]->text().toInt(&isNumber, 10);
        if (!isNumber) {
            values[i] = 0;
            if (zeroEmpty) {
                edits[i]->setText(QStringLiteral("0"));
            }
        }
    }
    return values;
}

void ZROptionViewNew::showBoxValues(const std::array<QLineEdit*, 6>& edits,
                                    const std::array<int, 6>& values)
{
    for (std::size_t i = 0; i < 6; ++i) {
        edits[i]->setText(QString::number(values[i]));
    }
}

int ZROptionViewNew::normaliseProbabilities(int sum)
{
    const std::array<int, 6> shares =
        normalisedShares(readBoxEdits(m_probabilityEdits, false), sum);
    showBoxValues(m_probabilityEdits, shares);
    int total = 0;
    for (int share : shares) {
        total += share;
    }
    return total;
}

void ZROptionViewNew::slotApplyProbabilities()
{
    // A second pass writes what the first one normalised.
    for (int pass = 0; pass < 2; ++pass) {
        const std::array<int, 6> values = readBoxEdits(m_probabilityEdits, true);
        int sum = 0;
        for (int value : values) {
            sum += value;
        }
        if (anyZero(values)) {
            showMessage(kTextProbabilityZero);
            if (normaliseProbabilities(sum) == 100) {
                continue;
            }
            return;
        }
        if (sum == 100) {
            storeChangedProbabilities(values);
            return;
        }
        const bool adjust =
            ZRInputDialog::question(nullptr, ZRTextTable::text(kTextMessageTitle),
                                    ZRTextTable::text(kTextProbabilitySum).arg(sum),
                                    ZRTextTable::text(kTextYes), ZRTextTable::text(kTextNo), true);
        if (adjust && normaliseProbabilities(sum) == 100) {
            continue;
        }
        return;
    }
}

void ZROptionViewNew::slotSetDefaultProbabilities()
{
    const std::array<int, 6> values = defaultProbabilities();
    showBoxValues(m_probabilityEdits, values);
    storeChangedProbabilities(values);
}

bool ZROptionViewNew::daysAreValid(const std::array<int, 6>& days)
{
    for (std::size_t i = 0; i < 6; ++i) {
        if (days[i] == 0 || (i > 0 && days[i] < days[i - 1])) {
            return false;
        }
    }
    return true;
}

void ZROptionViewNew::slotStoreDays()
{
    // While message C is open, the edit that lost the focus to it must not finish again.
    const QSignalBlocker blocker(qobject_cast<QLineEdit*>(sender()));
    const std::array<int, 6> days = readBoxEdits(m_durationEdits, false);
    if (daysAreValid(days)) {
        storeChangedDays(days);
    } else {
        slotSetDefaultDays();
        showMessage(kTextDaysInvalid);
    }
}

void ZROptionViewNew::slotSetDefaultDays()
{
    const std::array<int, 6> values = defaultDays();
    showBoxValues(m_durationEdits, values);
    storeChangedDays(values);
}

void ZROptionViewNew::slotStoreSequenceOrder()
{
    storeChangedOption(kKeyRandomOrder, m_pUi->radioButtonSequenceRandom->isChecked()
                                            ? QStringLiteral("1")
                                            : QStringLiteral("0"));
}

void ZROptionViewNew::slotLoadFontName()
{
    QString family;
    loadOptionValue(kKeyFontName, family);
    QFontComboBox* fonts = m_pUi->fontComboBox;
    {
        const QSignalBlocker blocker(fonts);
        fonts->setCurrentFont(QFont(family));
    }
    // The combo box shows the family or the system's substitute for it; the test text
    // shows the same, but the stored family stays as it is.
    showTestFontFamily(fonts->currentFont().family());
}

void ZROptionViewNew::slotLoadFontSize()
{
    QString text;
    loadOptionValue(kKeyFontSize, text);
    const float size = text.toFloat();
    ZRComboBoxFontSize* sizes = m_pUi->comboBoxFontSize;
    {
        const QSignalBlocker blocker(sizes);
        sizes->setCurrentFontSize(size);
    }
    if (sizes->currentIndex() >= 0 && sizeText(sizes->currentFontSize()) == sizeText(size)) {
        showTestFontSize(size);
    }
}

void ZROptionViewNew::slotLoadNumberOfCardsInASession()
{
    QString text;
    loadOptionValue(kKeySessionSize, text);
    m_pUi->lineEditNumberOfCardsInASession->setText(text);
}

void ZROptionViewNew::slotLoadNumberOfCardsADay()
{
    QString text;
    loadOptionValue(kKeyCardsADay, text);
    const int value = text.toInt(nullptr, 10);
    QRadioButton* unlimited = m_pUi->radioButtonInfiniteNumberOfCardsADay;
    QRadioButton* number = m_pUi->radioButtonNumberOfCardsADay;
    QLineEdit* field = m_pUi->lineEditNumberOfCardsADay;
    const QSignalBlocker unlimitedBlocker(unlimited);
    const QSignalBlocker numberBlocker(number);
    if (value == kUnlimitedCardsADay) {
        field->clear();
        field->setEnabled(false);
        unlimited->setChecked(true);
        number->setChecked(false);
    } else {
        field->setText(QString::number(value));
        field->setEnabled(true);
        number->setChecked(true);
    }
}

void ZROptionViewNew::slotLoadProbabilities()
{
    std::array<int, 6> v{};
    loadBoxProbabilities(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (anyZero(v)) {
        slotSetDefaultProbabilities();
    } else {
        showBoxValues(m_probabilityEdits, v);
    }
}

void ZROptionViewNew::slotLoadDays()
{
    std::array<int, 6> v{};
    loadBoxDays(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (!daysAreValid(v)) {
        slotSetDefaultDays();
    } else {
        showBoxValues(m_durationEdits, v);
    }
}

void ZROptionViewNew::slotLoadSequenceOrder()
{
    QString text;
    loadOptionValue(kKeyRandomOrder, text);
    QRadioButton* random = m_pUi->radioButtonSequenceRandom;
    QRadioButton* ordered = m_pUi->radioButtonSequenceOrdered;
    const QSignalBlocker randomBlocker(random);
    const QSignalBlocker orderedBlocker(ordered);
    if (text.toInt() == 1) {
        random->setChecked(true);
    } else {
        ordered->setChecked(true);
    }
}

void ZROptionViewNew::slotLoadTwistedQAState()
{
    const bool twisted = twistQuestionAnswer();
    const QSignalBlocker blocker(m_pUi->checkBoxTwistQuestionAnswer);
    m_pUi->checkBoxTwistQuestionAnswer->setChecked(twisted);
}

void ZROptionViewNew::slotLoadAlwaysShowCribState()
{
    const bool show = alwaysShowCrib();
    const QSignalBlocker blocker(m_pUi->checkBoxShowCrib);
    m_pUi->checkBoxShowCrib->setChecked(show);
}

void ZROptionViewNew::slotLoadLearningMethod()
{
    // The box opens on the method in use, with its settings.
    ZRComboBoxLearningMethods* methods = m_pUi->comboBoxLearningMethods;
    const int index = ZRLearningMethod::allLearningMethods().indexOf(currentLearningMethod());
    const QSignalBlocker blocker(methods);
    methods->setCurrentIndex(index < 0 ? 0 : index);
    m_pUi->stackedWidgetLearningMethods->setCurrentIndex(methods->currentIndex());
}

void ZROptionViewNew::slotLearningMethodChosen(int)
{
    const ZRLearningMethod method = m_pUi->comboBoxLearningMethods->currentLearningMethod();
    QString stored;
    loadOptionValue(kKeyLearningMethod, stored);
    if (!stored.isNull() && stored == QString::number(method.id())) {
        return;
    }
    storeCurrentLearnEngine(method.id());
    emit signalLearningMethodChanged();
}

void ZROptionViewNew::showTestFontFamily(const QString& family)
{
    const QFont shown = m_pUi->textEditTestFont->font();
    QFont font;
    font.setFamily(family);
    if (shown.pixelSize() > 0) {
        font.setPixelSize(shown.pixelSize());
    } else if (shown.pointSizeF() > 0) {
        font.setPointSizeF(shown.pointSizeF());
    } else {
        font.setPixelSize(kFallbackPixelSize);
    }
    m_pUi->textEditTestFont->setFont(font);
    fixDemoTextHeight();
}

void ZROptionViewNew::showTestFontSize(float size)
{
    QFont font;
    font.setFamily(m_pUi->textEditTestFont->font().family());
    if (size > 0) {
        font.setPointSizeF(size);
    } else {
        font.setPixelSize(kFallbackPixelSize);
    }
    m_pUi->textEditTestFont->setFont(font);
    fixDemoTextHeight();
}

void ZROptionViewNew::slotFontNameChanged(QFont fontName)
{
    showTestFontFamily(fontName.family());
    storeChangedOption(kKeyFontName, fontName.family());
    emit signalFontChanged();
}

void ZROptionViewNew::slotFontSizeChanged(float fontSize)
{
    showTestFontSize(fontSize);
    storeChangedOption(kKeyFontSize, sizeText(fontSize));
    emit signalFontChanged();
}

void ZROptionViewNew::slotTwistQAToggled(bool twisted)
{
    setTwistQuestionAnswer(twisted);
}

void ZROptionViewNew::slotShowCribToggled(bool show)
{
    setAlwaysShowCrib(show);
}

void ZROptionViewNew::slotAutoStartCheckboxToggled(bool b)
{
    ZRSystemRegistryService::instance()->setAutostartEnabled(b);
}

void ZROptionViewNew::updateStackedWidgetSize()
{
    ZRResizingStackedWidget* stack = m_pUi->stackedWidgetLearningMethods;
    stack->setMaximumHeight(stack->sizeHint().height());
}

void ZROptionViewNew::fixDemoTextHeight()
{
    // As many lines as the text takes at the field's width: the sample wraps in a large
    // font, and a field one line high would show only the top of its two lines.
    fitDemoTextHeight(m_pUi->textEditTestFont->viewport()->width());
}

void ZROptionViewNew::fitDemoTextHeight(int viewportWidth)
{
    ZRPlaceHolderTextEdit* edit = m_pUi->textEditTestFont;
    const int lineHeight = edit->fontMetrics().height();
    // The lines of a copy laid out at the width the field's text gets.
    const std::unique_ptr<QTextDocument> copy(edit->document()->clone());
    copy->setDefaultFont(edit->font());
    copy->setTextWidth(viewportWidth);
    copy->documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    lines = std::max(1, lines);
    edit->setMinimumHeight(lineHeight * lines + 10);
    edit->setMaximumHeight(lineHeight * lines + 10);
}

void ZROptionViewNew::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateStackedWidgetSize();
    fixDemoTextHeight();
}

void ZROptionViewNew::showMessage(qint64 textId)
{
    ZRInputDialog::showError(nullptr, ZRTextTable::text(kTextMessageTitle),
                             ZRTextTable::text(textId), ZRTextTable::text(kTextOk));
}
