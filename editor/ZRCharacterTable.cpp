#include "ZRCharacterTable.h"

#include "ZREditorTexts.h"
#include "ZRException.h"
#include "ZRPlaceHolderTextEdit.h"
#include "ZRRegistryDAOAccessor.h"
#include "ZRRegistryKeys.h"
#include "ZRSettingsService.h"
#include "ZRSystemRegistryDAO.h"
#include "ZRTextTable.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kCellSize = 32;
constexpr int kVisibleRows = 6;
constexpr int kCharacterPixels = 17;

void appendRange(QStringList& list, char16_t first, char16_t last)
{
    for (char16_t code = first; code <= last; ++code) {
        list.append(QString(QChar(code)));
    }
}

void appendEach(QStringList& list, std::initializer_list<char16_t> codes)
{
    for (char16_t code : codes) {
        list.append(QString(QChar(code)));
    }
}

QStringList accentedLetters()
{
    // The letters of Latin-1: À to ÿ without × and ÷.
    QStringList list;
    appendRange(list, 0x00C0, 0x00D6);
    appendRange(list, 0x00D8, 0x00F6);
    appendRange(list, 0x00F8, 0x00FF);
    return list;
}

QStringList moreLatinLetters()
{
    QStringList list;
    // Latin Extended-A: the letters of Central and Eastern European, Baltic, Turkish,
    // Maltese, Welsh and Esperanto spelling.
    appendRange(list, 0x0100, 0x017F);
    // From Latin Extended-B: Azerbaijani schwa, Vietnamese horn letters, Pinyin tones,
    // Romanian comma letters.
    appendEach(list, {0x018F, 0x0259, 0x01A0, 0x01A1, 0x01AF, 0x01B0});
    appendRange(list, 0x01CD, 0x01DC);
    appendRange(list, 0x0218, 0x021B);
    return list;
}

QStringList greekLetters()
{
    QStringList list;
    appendRange(list, 0x0391, 0x03A1);
    appendRange(list, 0x03A3, 0x03A9);
    appendRange(list, 0x03B1, 0x03C9);
    // With tonos and dialytika, capitals first.
    appendEach(list,
               {0x0386, 0x0388, 0x0389, 0x038A, 0x038C, 0x038E, 0x038F, 0x03AA, 0x03AB, 0x03AC,
                0x03AD, 0x03AE, 0x03AF, 0x03CC, 0x03CD, 0x03CE, 0x03CA, 0x03CB, 0x0390, 0x03B0});
    return list;
}

QStringList phoneticAlphabet()
{
    QStringList list;
    // The IPA letters outside the block first: those a dictionary's transcription needs
    // most.
    appendEach(list, {0x00E6, 0x00F0, 0x00E7, 0x00F8, 0x0153, 0x014B, 0x03B8, 0x03B2, 0x03C7});
    // IPA Extensions.
    appendRange(list, 0x0250, 0x02AF);
    // Stress, length and the common modifier letters.
    appendEach(list,
               {0x02C8, 0x02CC, 0x02D0, 0x02D1, 0x02B0, 0x02B2, 0x02B7, 0x02E0, 0x02E4, 0x02DE});
    return list;
}

QStringList symbols()
{
    QStringList list;
    appendEach(list,
               {// Quotation marks and dashes of the European languages.
                0x201E, 0x201C, 0x201D, 0x201A, 0x2018, 0x2019, 0x00AB, 0x00BB, 0x2039, 0x203A,
                0x2013, 0x2014, 0x2026, 0x2022, 0x00B7, 0x00A1, 0x00BF, 0x00A7, 0x00B6, 0x2020,
                // Currencies and marks.
                0x20AC, 0x00A3, 0x00A5, 0x00A2, 0x0024, 0x00A9, 0x00AE, 0x2122, 0x00B0, 0x2030,
                // Numbers and arithmetic.
                0x00B9, 0x00B2, 0x00B3, 0x00BC, 0x00BD, 0x00BE, 0x00B1, 0x00D7, 0x00F7, 0x00B5,
                0x2248, 0x2260, 0x2264, 0x2265, 0x221E, 0x221A, 0x2211, 0x220F, 0x222B, 0x2202,
                0x2206, 0x2208, 0x2209, 0x2229, 0x222A, 0x2282, 0x2283, 0x2200, 0x2203, 0x00AC,
                0x2227, 0x2228,
                // Arrows and signs.
                0x2190, 0x2192, 0x2191, 0x2193, 0x2194, 0x21D2, 0x21D4, 0x2713, 0x2640, 0x2642});
    return list;
}

int groupText(int group)
{
    static const int texts[] = {
        ZREditorTexts::RecentlyUsedCharacters, ZREditorTexts::AccentedLetters,
        ZREditorTexts::MoreLatinLetters,       ZREditorTexts::GreekLetters,
        ZREditorTexts::PhoneticAlphabet,       ZREditorTexts::Symbols};
    return texts[group];
}

// Whether the text is one character of the table (a value read back from the registry
// may be anything).
bool isTableCharacter(const QString& text)
{
    static const QStringList all = []() {
        QStringList list;
        for (int group = ZRCharacterTable::AccentedLetters; group < ZRCharacterTable::GroupCount;
             ++group) {
            list += ZRCharacterTable::characters(ZRCharacterTable::Group(group));
        }
        return list;
    }();
    return all.contains(text);
}

ZRSystemRegistryDAO* publicStore()
{
    return ZRRegistryDAOAccessor::instance()->getDAO(ZRRegistryDAOAccessor::PUBLIC_DAO);
}

} // namespace

ZRCharacterTable::ZRCharacterTable(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("ZRCharacterTable"));
    // The text area the learner writes in keeps the focus and its cursor.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    m_pGroupBox = new QComboBox(this);
    m_pGroupBox->setObjectName(QStringLiteral("comboBoxCharacterGroup"));
    m_pGroupBox->setFocusPolicy(Qt::NoFocus);
    for (int group = 0; group < GroupCount; ++group) {
        m_pGroupBox->addItem(QString(), group);
    }
    layout->addWidget(m_pGroupBox);

    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName(QStringLiteral("tableWidgetCharacters"));
    m_pTable->setFocusPolicy(Qt::NoFocus);
    m_pTable->setColumnCount(kColumns);
    m_pTable->horizontalHeader()->hide();
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setMinimumSectionSize(kCellSize);
    m_pTable->horizontalHeader()->setDefaultSectionSize(kCellSize);
    m_pTable->verticalHeader()->setMinimumSectionSize(kCellSize);
    m_pTable->verticalHeader()->setDefaultSectionSize(kCellSize);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = m_pTable->font();
    font.setPixelSize(kCharacterPixels);
    m_pTable->setFont(font);
    const int width = kColumns * kCellSize + 2 * m_pTable->frameWidth() +
                      m_pTable->verticalScrollBar()->sizeHint().width();
    m_pTable->setFixedSize(width, kVisibleRows * kCellSize + 2 * m_pTable->frameWidth());
    layout->addWidget(m_pTable);

    m_pEmptyHint = new QLabel(this);
    m_pEmptyHint->setObjectName(QStringLiteral("labelNoRecentCharacters"));
    m_pEmptyHint->setWordWrap(true);
    m_pEmptyHint->setAlignment(Qt::AlignCenter);
    m_pEmptyHint->setFixedWidth(width);
    layout->addWidget(m_pEmptyHint);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_pGroupBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ZRCharacterTable::fillTable);
    connect(m_pTable, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (QTableWidgetItem* item = m_pTable->item(row, column)) {
            choose(item->text());
        }
    });

    loadRecent();
    showGroup(m_recent.isEmpty() ? AccentedLetters : RecentlyUsed);
    retranslateUi();
}

ZRCharacterTable::~ZRCharacterTable() = default;

QStringList ZRCharacterTable::characters(Group group)
{
    switch (group) {
    case AccentedLetters:
        return accentedLetters();
    case MoreLatinLetters:
        return moreLatinLetters();
    case GreekLetters:
        return greekLetters();
    case PhoneticAlphabet:
        return phoneticAlphabet();
    case Symbols:
        return symbols();
    default:
        return QStringList();
    }
}

void ZRCharacterTable::retranslateUi()
{
    setWindowTitle(ZRTextTable::text(ZREditorTexts::CharacterTable));
    for (int group = 0; group < GroupCount; ++group) {
        m_pGroupBox->setItemText(group, ZRTextTable::text(groupText(group)));
    }
    m_pEmptyHint->setText(ZRTextTable::text(ZREditorTexts::NoRecentCharacters));
}

int ZRCharacterTable::currentGroup() const
{
    return m_pGroupBox->currentIndex();
}

void ZRCharacterTable::showGroup(int group)
{
    if (group < 0 || group >= GroupCount) {
        return;
    }
    if (group == m_pGroupBox->currentIndex()) {
        fillTable();
    } else {
        m_pGroupBox->setCurrentIndex(group);
    }
}

void ZRCharacterTable::fillTable()
{
    const int group = m_pGroupBox->currentIndex();
    const QStringList shown = group == RecentlyUsed ? m_recent : characters(Group(group));
    m_pTable->clearContents();
    m_pTable->setRowCount((shown.size() + kColumns - 1) / kColumns);
    for (int i = 0; i < shown.size(); ++i) {
        auto* item = new QTableWidgetItem(shown.at(i));
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled);
        item->setToolTip(QStringLiteral("U+%1")
                             .arg(shown.at(i).at(0).unicode(), 4, 16, QLatin1Char('0'))
                             .toUpper());
        m_pTable->setItem(i / kColumns, i % kColumns, item);
    }
    m_pTable->scrollToTop();
    m_pEmptyHint->setVisible(group == RecentlyUsed && m_recent.isEmpty());
}

void ZRCharacterTable::toggleBelow(QWidget* anchor)
{
    if (isVisible()) {
        hide();
        return;
    }
    // Another learner may have signed in since the table was made.
    loadRecent();
    if (!m_recent.isEmpty()) {
        showGroup(RecentlyUsed);
    } else {
        showGroup(currentGroup() == RecentlyUsed ? AccentedLetters : currentGroup());
    }
    adjustSize();
    if (anchor != nullptr) {
        // Below the button, inside the screen.
        QRect place(anchor->mapToGlobal(QPoint(0, anchor->height())), frameGeometry().size());
        if (const QScreen* screen = anchor->screen()) {
            const QRect room = screen->availableGeometry();
            place.moveRight(qMin(place.right(), room.right()));
            place.moveLeft(qMax(place.left(), room.left()));
            if (place.bottom() > room.bottom()) {
                place.moveBottom(anchor->mapToGlobal(QPoint(0, 0)).y() - 1);
            }
        }
        move(place.topLeft());
    }
    show();
    raise();
}

void ZRCharacterTable::choose(const QString& character)
{
    m_recent.removeAll(character);
    m_recent.prepend(character);
    while (m_recent.size() > kRecentCount) {
        m_recent.removeLast();
    }
    storeRecent();
    // The recently used group keeps its order until it is shown again: the learner's
    // next click must hit the character it sees.
    emit signalCharacterChosen(character);
}

QString ZRCharacterTable::recentKey()
{
    const QString learner = ZRUserController::instance()->getCurrentUser()->username();
    if (learner.isEmpty()) {
        return QString();
    }
    try {
        return ZRRegistryKeys::userKey(ZRSettingsService::getUserGroup(learner),
                                       ZRRegistryKeys::kRecentCharacters);
    } catch (const ZRException&) {
        // A learner without a local profile: the characters are kept for this run.
        return QString();
    }
}

void ZRCharacterTable::loadRecent()
{
    const QString key = recentKey();
    if (key.isEmpty()) {
        return;
    }
    QStringList recent;
    for (const QString& character : publicStore()->readFromSystemRegistry(key).toStringList()) {
        if (isTableCharacter(character) && !recent.contains(character) &&
            recent.size() < kRecentCount) {
            recent.append(character);
        }
    }
    m_recent = recent;
}

void ZRCharacterTable::storeRecent() const
{
    const QString key = recentKey();
    if (!key.isEmpty()) {
        publicStore()->writeToSystemRegistry(key, m_recent);
    }
}

bool ZRCharacterTable::insertInto(QWidget* target, const QString& character)
{
    if (target == nullptr || character.isEmpty() || !target->isEnabled()) {
        return false;
    }
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        if (line->isReadOnly()) {
            return false;
        }
        line->insert(character);
        return true;
    }
    auto* edit = qobject_cast<QTextEdit*>(target);
    if (edit == nullptr || edit->isReadOnly()) {
        return false;
    }
    if (auto* hinted = qobject_cast<ZRPlaceHolderTextEdit*>(edit)) {
        if (hinted->isPlaceHolderNotEditableActive()) {
            return false;
        }
        // The placeholder goes as it goes when the learner starts typing.
        hinted->setPlaceHolderActive(false);
    }
    QTextCursor cursor = edit->textCursor();
    cursor.insertText(character);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    return true;
}
