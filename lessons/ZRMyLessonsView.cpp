#include "ZRMyLessonsView.h"

#include "ZRCLTreeItem.h"
#include "ZRCardCommands.h"
#include "ZRCardEditorPane.h"
#include "ZRCategory.h"
#include "ZRCategoryLessonModel.h"
#include "ZRComboBoxCategoryFilter.h"
#include "ZRContentChanges.h"
#include "ZRContentExchangeRunner.h"
#include "ZRCurrentSelection.h"
#include "ZREbookReader.h"
#include "ZRErrorObj.h"
#include "ZRErrorService.h"
#include "ZRException.h"
#include "ZRExternalLink.h"
#include "ZRFileCard.h"
#include "ZRFileCardClipboard.h"
#include "ZRFileCardsTableModel.h"
#include "ZRInputDialog.h"
#include "ZRLearnSelectionCommands.h"
#include "ZRLearnSelectionModel.h"
#include "ZRLearningMethod.h"
#include "ZRLearningOptions.h"
#include "ZRLesson.h"
#include "ZRLessonQueries.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaCopyRules.h"
#include "ZRMediaPlayer2.h"
#include "ZRMediaService.h"
#include "ZRMediaplayerController.h"
#include "ZRPrintDialog.h"
#include "ZRPrinter.h"
#include "ZRPrivateFiles.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRSettingsService.h"
#include "ZRShareDialog.h"
#include "ZRShopDialogHandler.h"
#include "ZRTableViewFilecards.h"
#include "ZRTextTable.h"
#include "ZRTreeViewCategoryLesson.h"
#include "ZRTreeViewLearnSelection.h"
#include "ZRUser.h"
#include "ZRUserController.h"
#include "ZRVideostreamer.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {
const QString kProductName = QStringLiteral("Mindorra");
const QString kLessonMime = QStringLiteral("application/lesson");
// Sharing codes as the service hands them out.
const QRegularExpression kSharingCode(QStringLiteral("^[ABCDFGHJKLMNPQRSTUVWXYZ23456789]{10}$"));
constexpr qint64 kBoxNameIds[] = {25417, 26180, 8462, 31538, 3118, 32309};
// Waiting for the deciphered copy of an attachment.
constexpr int kAttachmentCopyMilliseconds = 60000;
constexpr int kSideBarMinimumWidth = 240;

QString text(qint64 id)
{
    return ZRTextTable::text(id);
}

ZRUser* currentUser()
{
    return ZRUserController::instance()->getCurrentUser();
}

ZRCurrentSelection* holder()
{
    return ZRCurrentSelection::instance();
}

// The pane the page shows until the program hands it a card editor.
class ZRBlankCardEditorPane : public ZRCardEditorPane
{
public:
    ZRBlankCardEditorPane() : m_pWidget(new QWidget) {}
    ~ZRBlankCardEditorPane() override
    {
        if (m_pWidget && !m_pWidget->parent()) {
            delete m_pWidget;
        }
    }
    QWidget* widget() const override { return m_pWidget; }
    QObject* toolbar() const override { return nullptr; }
    void resetEditView() override {}
    bool commitModifiedTexts() override { return true; }
    void retranslateUi() override {}
    void setNewFont(const QFont&) override {}
    void quitWorkaround() override {}
    void initViewAfterCreatingNewFilecard(int) override {}
    void setPageForwardEnabled(bool) override {}
    void setPageBackwardEnabled(bool) override {}
    void refreshLessonFonts(int) override {}

private:
    QPointer<QWidget> m_pWidget;
};

// Connects sender's signal to receiver's slot by their normalised names when both
// exist; nothing otherwise.
void connectByName(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    if (!sender || !receiver) {
        return;
    }
    const QByteArray signalName = QMetaObject::normalizedSignature(signal);
    const QByteArray slotName = QMetaObject::normalizedSignature(slot);
    const int signalIndex = sender->metaObject()->indexOfSignal(signalName.constData());
    const int slotIndex = receiver->metaObject()->indexOfMethod(slotName.constData());
    if (signalIndex < 0 || slotIndex < 0) {
        return;
    }
    QObject::connect(sender, sender->metaObject()->method(signalIndex), receiver,
                     receiver->metaObject()->method(slotIndex));
}

QPushButton* learnSelectionButton(QWidget* parent, const QString& name, const QString& icon)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFlat(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(15, 17));
    button->setProperty("overrideGlobalButtonStyle", true);
    return button;
}

QString shareLocale()
{
    const QString language = ZRSettingsService::getLanguage().toUpper();
    if (language == QLatin1String("DE")) {
        return QStringLiteral("de_DE");
    }
    if (language == QLatin1String("PT")) {
        return QStringLiteral("pt_BR");
    }
    if (language == QLatin1String("EN")) {
        return QStringLiteral("en_US");
    }
    return QString();
}
} // namespace

ZRMyLessonsView::ZRMyLessonsView(QWidget* parent, ZRCardEditorPane* cardEditor)
    : QWidget(parent)
    , m_pCardEditor(cardEditor ? cardEditor : new ZRBlankCardEditorPane)
    , m_printRunner([](const QList<ZRFileCard*>& cards, QWidget* printParent) {
        ZRPrinter printer;
        printer.printFilecards(cards, printParent);
    })
    , m_fileOpener([](const QString& path) { return ZRExternalLink::openOwnFile(path); })
{
    slotUserDataHasChanged(false);
    setupForm();

    m_currentRow = 0;
    m_pProgressBar = new QProgressBar(this);
    m_pProgressBar->hide();

    m_pHScroll->hide();
    m_pVScroll->hide();
    connectSignals();

    m_pTreeViewCategoryLesson->viewport()->installEventFilter(this);
    m_pTableViewFilecards->setAlternatingRowColors(true);
    m_pTreeViewLearnSelection->viewport()->setAcceptDrops(true);
    QFile styleSheet(QStringLiteral(":/qss/recources/qss/general/tableview.qss"));
    if (styleSheet.open(QIODevice::ReadOnly)) {
        m_pTableViewFilecards->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    }
    m_pTableViewFilecards->horizontalHeader()->setHighlightSections(false);
    m_pComboBoxCategoryFilter->setCurrentIndex(0);

    m_pLearnSelectionModel = std::make_unique<ZRLearnSelectionModel>();
    m_pLearnSelectionModel->setLessonTree(m_pTreeViewCategoryLesson->categoryLessonModel());
    connect(m_pLearnSelectionModel.get(), &ZRLearnSelectionModel::signalGetCategory, this,
            &ZRMyLessonsView::slotGetCategory);

    m_pMediaLessonWidget->hide();
    retranslateTexts();
    setAcceptDrops(true);
}

ZRMyLessonsView::~ZRMyLessonsView()
{
    endShareWait();
    slotHideMultimediaLesson();
    unsetUser();
    m_pTreeViewCategoryLesson->viewport()->removeEventFilter(this);
    // The children go first, and tell the page nothing on their way out: the card
    // editor pane and the learn-selection model are gone before QWidget deletes them.
    for (QObject* child : findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, this, nullptr);
    }
    delete m_pSplitterOverall;
    m_pSplitterOverall = nullptr;
}

QSize ZRMyLessonsView::minimumSizeHint() const
{
    return QSize(0, 0);
}

void ZRMyLessonsView::setupForm()
{
    setObjectName(QStringLiteral("ZRMyLessonsView"));
    resize(866, 463);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_pGridLayout = new QGridLayout(this);
    m_pGridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_pGridLayout->setContentsMargins(5, 0, 5, 6);

    m_pSplitterOverall = new QSplitter(Qt::Horizontal, this);
    m_pSplitterOverall->setObjectName(QStringLiteral("splitterOverall"));
    m_pSplitterOverall->setHandleWidth(15);
    m_pGridLayout->addWidget(m_pSplitterOverall, 0, 0);

    m_pLayoutWidgetLeft = new QWidget(m_pSplitterOverall);
    m_pLayoutWidgetLeft->setObjectName(QStringLiteral("layoutWidgetLeft"));
    // The side bar keeps room for its headings, the category chooser and the lesson
    // titles when the card editor beside it asks for much; more room goes to the right.
    m_pLayoutWidgetLeft->setMinimumWidth(kSideBarMinimumWidth);
    m_pVerticalLayoutLeft = new QVBoxLayout(m_pLayoutWidgetLeft);
    m_pVerticalLayoutLeft->setObjectName(QStringLiteral("verticalLayoutLeft"));
    m_pVerticalLayoutLeft->setContentsMargins(0, 0, 0, 0);

    m_pComboBoxCategoryFilter = new ZRComboBoxCategoryFilter(m_pLayoutWidgetLeft);
    m_pComboBoxCategoryFilter->setObjectName(QStringLiteral("comboBoxCategoryFilter"));
    m_pComboBoxCategoryFilter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pVerticalLayoutLeft->addWidget(m_pComboBoxCategoryFilter);

    m_pSplitter = new QSplitter(Qt::Vertical, m_pLayoutWidgetLeft);
    m_pSplitter->setObjectName(QStringLiteral("splitter"));
    m_pSplitter->setHandleWidth(15);
    m_pVerticalLayoutLeft->addWidget(m_pSplitter);

    auto* tree = new ZRTreeViewCategoryLesson(m_pSplitter);
    m_pTreeViewCategoryLesson = tree;
    tree->setObjectName(QStringLiteral("treeViewCategoryLesson"));
    tree->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    tree->setMouseTracking(true);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setDragEnabled(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setDefaultDropAction(Qt::MoveAction);
    tree->setAlternatingRowColors(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectItems);
    tree->setIconSize(QSize(10, 10));
    tree->setTextElideMode(Qt::ElideLeft);
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    tree->setAutoExpandDelay(-1);
    tree->setUniformRowHeights(true);
    tree->setAnimated(true);
    tree->setWordWrap(true);
    tree->setExpandsOnDoubleClick(false);

    auto* lower = new QWidget(m_pSplitter);
    lower->setObjectName(QStringLiteral("layoutWidget"));
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setObjectName(QStringLiteral("verticalLayoutLeftLower"));
    lowerLayout->setSpacing(15);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayoutAddRemoveControls"));
    m_pPushButtonAdd = learnSelectionButton(
        lower, QStringLiteral("pushButtonAddToLearnselection"),
        QStringLiteral(":/images/recources/img/assets/toolbar/addArrow-15x17.png"));
    m_pLabelLearnSelection = new QLabel(lower);
    m_pLabelLearnSelection->setObjectName(QStringLiteral("labelLearnSelection"));
    m_pLabelLearnSelection->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pLabelLearnSelection->setAlignment(Qt::AlignCenter);
    m_pPushButtonRemove = learnSelectionButton(
        lower, QStringLiteral("pushButtonRemoveFromLearnselection"),
        QStringLiteral(":/images/recources/img/assets/toolbar/removeArrow-15x17.png"));
    buttonRow->addWidget(m_pPushButtonAdd);
    buttonRow->addWidget(m_pLabelLearnSelection);
    buttonRow->addWidget(m_pPushButtonRemove);
    lowerLayout->addLayout(buttonRow);

    m_pTreeViewLearnSelection = new ZRTreeViewLearnSelection(lower);
    m_pTreeViewLearnSelection->setObjectName(QStringLiteral("treeViewLearnSelection"));
    m_pTreeViewLearnSelection->setFrameShape(QFrame::NoFrame);
    m_pTreeViewLearnSelection->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pTreeViewLearnSelection->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeViewLearnSelection->setWordWrap(true);
    m_pTreeViewLearnSelection->header()->setVisible(true);
    m_pTreeViewLearnSelection->header()->setHighlightSections(true);
    m_pTreeViewLearnSelection->header()->setMinimumSectionSize(30);
    lowerLayout->addWidget(m_pTreeViewLearnSelection);

    m_pSplitterRight = new QSplitter(Qt::Vertical, m_pSplitterOverall);
    m_pSplitterRight->setObjectName(QStringLiteral("splitterRight"));
    m_pSplitterRight->setHandleWidth(15);
    m_pSplitterOverall->setStretchFactor(0, 0);
    m_pSplitterOverall->setStretchFactor(1, 1);

    auto* tableArea = new QWidget(m_pSplitterRight);
    tableArea->setObjectName(QStringLiteral("gridLayoutWidget"));
    auto* tableRow = new QHBoxLayout(tableArea);
    tableRow->setObjectName(QStringLiteral("horizontalLayout"));
    tableRow->setSpacing(7);
    tableRow->setContentsMargins(0, 0, 0, 0);
    auto* border = new QWidget(tableArea);
    border->setObjectName(QStringLiteral("tableViewFilecardsBorder"));
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    borderLayout->setSpacing(0);
    borderLayout->setContentsMargins(0, 0, 0, 0);

    auto* table = new ZRTableViewFilecards(border);
    m_pTableViewFilecards = table;
    table->setObjectName(QStringLiteral("tableViewFilecards"));
    table->setFrameShape(QFrame::NoFrame);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::MoveAction);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setIconSize(QSize(20, 20));
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(30);
    borderLayout->addWidget(table);

    auto* hScrollRow = new QHBoxLayout;
    hScrollRow->setObjectName(QStringLiteral("tableViewFilecardsHScrollLayout"));
    hScrollRow->setSpacing(0);
    hScrollRow->setContentsMargins(6, 7, 6, 8);
    m_pHScroll = new QScrollBar(Qt::Horizontal, border);
    m_pHScroll->setObjectName(QStringLiteral("tableViewFilecardsHScroll"));
    hScrollRow->addWidget(m_pHScroll);
    borderLayout->addLayout(hScrollRow);
    tableRow->addWidget(border);

    auto* vScrollColumn = new QVBoxLayout;
    vScrollColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    vScrollColumn->setSpacing(0);
    vScrollColumn->setContentsMargins(0, 21, 0, 18);
    m_pVScroll = new QScrollBar(Qt::Vertical, tableArea);
    m_pVScroll->setObjectName(QStringLiteral("tableViewFilecardsVScroll"));
    vScrollColumn->addWidget(m_pVScroll);
    tableRow->addLayout(vScrollColumn);

    QWidget* editor = m_pCardEditor->widget();
    editor->setObjectName(QStringLiteral("fileCardEditView"));
    m_pSplitterRight->addWidget(editor);

    auto* mediaLayout = new QVBoxLayout;
    mediaLayout->setObjectName(QStringLiteral("mediaLessonLayout"));
    m_pMediaLessonWidget = new QWidget(this);
    m_pMediaLessonWidget->setObjectName(QStringLiteral("mediaLessonWidget"));
    m_pVideoWidgetLayout = new QHBoxLayout(m_pMediaLessonWidget);
    m_pVideoWidgetLayout->setObjectName(QStringLiteral("videoWidgetLayout"));
    m_pVideoWidgetLayout->setSpacing(0);
    m_pVideoWidgetLayout->setContentsMargins(6, 6, 9, 6);
    mediaLayout->addWidget(m_pMediaLessonWidget);
    m_pGridLayout->addLayout(mediaLayout, 1, 0);

    setWindowTitle(QStringLiteral("Form"));
    m_pLabelLearnSelection->setText(QStringLiteral("I18N_MyLessonsView_ChangeLearnSelection_C"));
}

void ZRMyLessonsView::connectSignals()
{
    ZRTableViewFilecards* table = m_pTableViewFilecards;
    ZRTreeViewCategoryLesson* tree = m_pTreeViewCategoryLesson;
    ZRComboBoxCategoryFilter* chooser = m_pComboBoxCategoryFilter;
    ZRFileCardsTableModel* cards = table->fileCardsModel();
    ZRCategoryLessonModel* lessons = tree->categoryLessonModel();

    connect(table->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &ZRMyLessonsView::slotTableViewFilecardsScrollBarRangeChanged);
    connect(table->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &ZRMyLessonsView::slotTableViewFilecardsScrollBarRangeChanged);
    connect(m_pHScroll, &QScrollBar::valueChanged, table->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_pVScroll, &QScrollBar::valueChanged, table->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, m_pHScroll,
            &QScrollBar::setValue);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, m_pVScroll,
            &QScrollBar::setValue);

    connect(tree, &ZRTreeViewCategoryLesson::signalSelectionHasChanged, this,
            &ZRMyLessonsView::treeViewCategoryLessonClicked);
    connect(tree, &ZRTreeViewCategoryLesson::signalFavouriteFilterSwitched, cards,
            &ZRFileCardsTableModel::currentModelModeChanged);
    connect(chooser, &ZRComboBoxCategoryFilter::signalDataChanged, this,
            qOverload<bool>(&ZRMyLessonsView::slotUserDataHasChanged));
    connect(table, &ZRTableViewFilecards::signalDataChanged, this,
            qOverload<bool>(&ZRMyLessonsView::slotUserDataHasChanged));
    connect(tree, &ZRTreeViewCategoryLesson::signalDataChanged, this,
            qOverload<bool>(&ZRMyLessonsView::slotUserDataHasChanged));
    connect(table, &ZRTableViewFilecards::signalCurrentFilecardChanged, tree,
            &ZRTreeViewCategoryLesson::slotUpdateView);
    connect(table, &ZRTableViewFilecards::signalDataChanged, tree,
            &ZRTreeViewCategoryLesson::slotUpdateView);
    connect(chooser, &ZRComboBoxCategoryFilter::signalCurrentCategoryChanged, tree,
            &ZRTreeViewCategoryLesson::slotCategoryChanged);
    connect(chooser, &ZRComboBoxCategoryFilter::signalCurrentCategoryChanged, this,
            &ZRMyLessonsView::slotCategoryChanged);
    connect(chooser, &ZRComboBoxCategoryFilter::signalCurrentCategoryChanged, this,
            &ZRMyLessonsView::reloadLearnSelection);
    connect(m_pPushButtonAdd, &QPushButton::clicked, this,
            &ZRMyLessonsView::slotAddCurrentTreeItemToLearnselection);
    connect(tree, &ZRTreeViewCategoryLesson::signalNewLessonInsert, this,
            &ZRMyLessonsView::slotAddNewCreatedLessonToTheModel);
    connect(m_pPushButtonRemove, &QPushButton::clicked, this,
            &ZRMyLessonsView::slotRemoveCurrentItemFromLearnSelection);
    connect(lessons, &ZRCategoryLessonModel::signalLessonRemoved, this,
            &ZRMyLessonsView::slotRemoveLessonFromLearnSelection);
    connect(tree, &ZRTreeViewCategoryLesson::signalDataChanged, this,
            &ZRMyLessonsView::reloadLearnSelection);
    connect(lessons, &QAbstractItemModel::dataChanged, this,
            &ZRMyLessonsView::reloadLearnSelection);
    connect(tree, &ZRTreeViewCategoryLesson::signalLessonMove, this,
            &ZRMyLessonsView::slotLessonHasMoved);
    connect(m_pSplitterRight, &QSplitter::splitterMoved, this, &ZRMyLessonsView::slotSplitterMoved);
    connect(table, &ZRTableViewFilecards::signalCurrentRowChanged, this,
            &ZRMyLessonsView::slotTableRowIndexHasChanged);
    connect(m_pTreeViewLearnSelection,
            &ZRTreeViewLearnSelection::signalDeleteItemFromLearnSelection, this,
            &ZRMyLessonsView::slotRemoveCurrentItemFromLearnSelection);
    connect(this, &ZRMyLessonsView::signalItemRemovedFromLearnSelection, m_pTreeViewLearnSelection,
            &QAbstractItemView::clearSelection);
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ZRMyLessonsView::slotSectionClicked);
    connect(table, &ZRTableViewFilecards::signalResetSortFlag, this,
            &ZRMyLessonsView::slotSectionClicked);
    connect(table, &ZRTableViewFilecards::signalReloadEditView, this,
            &ZRMyLessonsView::showCardInItsLesson);
    // Whatever changed the stored content (a command of this page or of another), the
    // lists are read anew at the next reload; the page's own commands have already
    // brought what it shows up to date.
    connect(ZRContentChanges::instance(), &ZRContentChanges::signalContentChanged, this,
            &ZRMyLessonsView::markForReload);
    connect(chooser, &ZRComboBoxCategoryFilter::signalSetPushButtonLessonEnabled, this,
            &ZRMyLessonsView::slotSetPushButtonLessonEnabled);
    connect(tree, &ZRTreeViewCategoryLesson::signalLessonWillBeDeleted, table,
            &ZRTableViewFilecards::slotLessonWillBeDeleted);
    connect(chooser, &ZRComboBoxCategoryFilter::signalLessonWillBeDeleted, table,
            &ZRTableViewFilecards::slotLessonWillBeDeleted);
    connectCardEditor();
}

void ZRMyLessonsView::connectCardEditor()
{
    QWidget* editor = m_pCardEditor->widget();
    ZRTableViewFilecards* table = m_pTableViewFilecards;
    ZRFileCardsTableModel* cards = table->fileCardsModel();
    connectByName(editor, "signalFileCardHasChanged(bool)", this, "slotUserDataHasChanged(bool)");
    connectByName(editor, "stepToNextFilecard(bool)", table, "nextOrNewFileCard(bool)");
    connectByName(table, "signalCurrentFilecardChanged(ZRFileCard*)", editor,
                  "slotCurrentFilecardChanged(ZRFileCard*)");
    connectByName(table, "signalFilecardCreated(ZRFileCard*)", editor,
                  "slotFilecardCreated(ZRFileCard*)");
    connectByName(table, "signalSetFocusOnQuestion()", editor, "setFocusOnQuestionTextedit()");
    connectByName(m_pComboBoxCategoryFilter, "signalCurrentCategoryChanged(ZRCategory*)", editor,
                  "slotHideNoteEditorElementsOnCategoryChange(ZRCategory*)");
    connectByName(m_pCardEditor->toolbar(), "signalPageFWD()", this, "slotPageFwd()");
    connectByName(m_pCardEditor->toolbar(), "signalPageBWD()", this, "slotPageBackwd()");
    connectByName(editor, "signalFavouriteStateChanged()", cards, "triggerUpdate()");
    connectByName(table, "signalToggleFavourite(bool)", editor,
                  "slotSetCurrentFavouriteIcon(bool)");
    connectByName(editor, "signalAddNewFilecard()", this, "menuActionAddFileCard()");
    connectByName(this, "signalSetPlaceholderText(bool)", editor, "slotSetPlaceholderText(bool)");
    connectByName(this, "signalSetCribTextEmpty()", editor, "slotSetCribTextEmpty()");
    connectByName(table, "signalSetTextEditsReadOnly(bool)", editor,
                  "slotSetTextEditsReadOnly(bool)");
}

void ZRMyLessonsView::retranslateTexts()
{
    m_pCardEditor->retranslateUi();
    m_pLabelLearnSelection->setText(text(15687));
    m_pPushButtonAdd->setToolTip(text(17409));
    m_pPushButtonRemove->setToolTip(text(13931));
    m_pTreeViewCategoryLesson->retranslate();
    m_pTreeViewLearnSelection->retranslate();
}

void ZRMyLessonsView::setContextMenus(QMenu* treeMenu, QMenu* tableMenu, QMenu* chooserMenu,
                                      QMenu* learnSelectionMenu)
{
    static_cast<ZRContextMenuOwner*>(m_pTreeViewCategoryLesson)->setContextMenu(treeMenu);
    static_cast<ZRContextMenuOwner*>(m_pTableViewFilecards)->setContextMenu(tableMenu);
    static_cast<ZRContextMenuOwner*>(m_pComboBoxCategoryFilter)->setContextMenu(chooserMenu);
    static_cast<ZRContextMenuOwner*>(m_pTreeViewLearnSelection)->setContextMenu(learnSelectionMenu);
}

void ZRMyLessonsView::commitCardEdits()
{
    m_pCardEditor->commitModifiedTexts();
}

void ZRMyLessonsView::updateCurrentSelection()
{
    ZRCurrentSelection* selection = holder();
    ZRCategory* category = currentUser()->categoryByTitle(m_pComboBoxCategoryFilter->currentText());
    if (!category || m_pComboBoxCategoryFilter->count() == 0) {
        selection->setCurrentCategory(nullptr);
    } else {
        ZRLesson* lesson = nullptr;
        try {
            const QModelIndex index = m_pTreeViewCategoryLesson->currentIndex();
            if (index.isValid()) {
                lesson = m_pTreeViewCategoryLesson->categoryLessonModel()->lesson(index);
            }
        } catch (const ZRException&) {
            lesson = nullptr;
        }
        selection->setCurrentLesson(lesson);
        if (lesson) {
            ZRFileCard* card = nullptr;
            try {
                const QModelIndex index = m_pTableViewFilecards->currentIndex();
                if (index.isValid()) {
                    card = m_pTableViewFilecards->fileCardsModel()->fileCardForIndex(index);
                }
            } catch (const ZRException&) {
                card = nullptr;
            }
            selection->setCurrentFileCard(card);
        }
    }
    selection->refreshIds();
}

void ZRMyLessonsView::adjustCardTableColumns()
{
    if (m_pTableViewFilecards->isVisible()) {
        m_pTableViewFilecards->adjustColumnWidths();
    }
}

int ZRMyLessonsView::currentCategoryIndex() const
{
    return std::max(0, m_pComboBoxCategoryFilter->currentIndex());
}

void ZRMyLessonsView::searchFileCards(const QString& searchText, int filters)
{
    m_pTableViewFilecards->fileCardsModel()->clear();
    m_pCardEditor->resetEditView();
    m_pTableViewFilecards->showSearchResult(searchText, filters);
}

void ZRMyLessonsView::unsetUser()
{
    m_pCardEditor->quitWorkaround();
    ZRCurrentSelection* selection = holder();
    selection->setCurrentCategory(nullptr);
    selection->setCurrentLesson(nullptr);
    selection->setCurrentFileCard(nullptr);
    m_pShownLesson = nullptr;
    m_pComboBoxCategoryFilter->clearView();
    m_pTreeViewCategoryLesson->clearView();
    m_pTableViewFilecards->clearView();
    m_pCardEditor->resetEditView();
}

void ZRMyLessonsView::showErrorMessage(const QString& message)
{
    ZRInputDialog::showError(nullptr, text(18137), message, text(16234), ZRErrorObj());
}

void ZRMyLessonsView::slotMainTabChanged(int index)
{
    if (index != 2) {
        slotHideMultimediaLesson();
    }
}

void ZRMyLessonsView::slotUserDataHasChanged(bool)
{
    slotUserDataHasChanged();
}

void ZRMyLessonsView::slotUserDataHasChanged()
{
    currentUser()->setChanged(true);
}

void ZRMyLessonsView::slotCategoryChanged(ZRCategory* category)
{
    if (category) {
        return;
    }
    m_pCardEditor->quitWorkaround();
    m_pCardEditor->resetEditView();
    slotHideMultimediaLesson();
    m_pTreeViewCategoryLesson->categoryLessonModel()->resetTree();
    m_pTableViewFilecards->fileCardsModel()->clear();
    m_pShownLesson = nullptr;
    ZRCurrentSelection* selection = holder();
    selection->setCurrentCategory(nullptr);
    selection->setCurrentLesson(nullptr);
    selection->setCurrentFileCard(nullptr);
}

void ZRMyLessonsView::slotTableViewFilecardsScrollBarRangeChanged(int min, int max)
{
    auto* source = qobject_cast<QScrollBar*>(sender());
    if (!source) {
        return;
    }
    QScrollBar* mirror = source->orientation() == Qt::Horizontal ? m_pHScroll : m_pVScroll;
    mirror->setVisible(min != 0 || max != 0);
    mirror->setRange(min, max);
    mirror->setPageStep(source->pageStep());
    mirror->setSingleStep(source->singleStep());
}

void ZRMyLessonsView::slotSectionClicked(int column)
{
    ZRTableViewFilecards* table = m_pTableViewFilecards;
    if (!table->indexAt(QPoint(0, 0)).isValid() && table->fileCardsModel()->rowCount() == 0) {
        return;
    }
    if (column == -1) {
        table->sortFileCards(-3, Qt::AscendingOrder);
        m_sortClickState = 0;
        return;
    }
    if (column != m_lastSortedColumn) {
        m_sortClickState = 0;
    }
    m_lastSortedColumn = column;
    switch (m_sortClickState) {
    case 0:
        table->sortFileCards(column, Qt::AscendingOrder);
        m_sortClickState = 2;
        break;
    case 2:
        table->sortFileCards(column, Qt::DescendingOrder);
        m_sortClickState = 1;
        break;
    default:
        table->sortFileCards(-2, Qt::AscendingOrder);
        m_sortClickState = 0;
        break;
    }
}

void ZRMyLessonsView::slotLessonImported(const ZRLesson*)
{
    // The importer wrote the lesson: read anew what the page shows.
    markForReload();
    reloadView();
}

void ZRMyLessonsView::showCardInItsLesson()
{
    markForReload();
    reloadView();
}

void ZRMyLessonsView::reloadView()
{
    ZRCurrentSelection* selection = holder();
    if (!m_reloadNeeded && !selection->isReloadNeeded()) {
        return;
    }
    ZRUser* user = currentUser();
    const int categoryId = selection->currentCategoryId();
    const int lessonId = selection->currentLessonId();
    const int cardId = selection->currentFileCardId();

    m_pShownLesson = nullptr;
    selection->setCurrentCategory(nullptr);
    selection->setCurrentLesson(nullptr);
    selection->setCurrentFileCard(nullptr);
    m_pTableViewFilecards->fileCardsModel()->clear();
    m_pTreeViewCategoryLesson->clearView();
    m_pComboBoxCategoryFilter->clearView();
    user->clear();
    if (!ZRLessonQueries::loadAllCategories(user, user->categoryList())) {
        ZRLogger::instance()->error(
            QStringLiteral("The categories could not all be read; the page shows the rest"));
    }

    m_pComboBoxCategoryFilter->refreshCombobox();
    m_pTreeViewCategoryLesson->setModel(m_pTreeViewCategoryLesson->categoryLessonModel());
    m_pTableViewFilecards->setModel(m_pTableViewFilecards->fileCardsModel());
    m_pTableViewFilecards->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_pTableViewFilecards->learningMethodChanged(currentLearningMethod());
    m_pTableViewFilecards->fileCardsModel()->clear();
    m_pCardEditor->resetEditView();
    m_pTreeViewLearnSelection->setModel(m_pLearnSelectionModel.get());
    m_reloadNeeded = false;
    selection->setReloadNeeded(false);
    selection->setIds(categoryId, lessonId, cardId);

    ZRCategory* category = user->categoryById(categoryId);
    if (!category) {
        m_pComboBoxCategoryFilter->setCurrentIndex(0);
        m_pComboBoxCategoryFilter->slotSetCurrentCategory(0);
    } else {
        // By id: the chooser's entries of bought and exam categories read otherwise.
        if (!m_pComboBoxCategoryFilter->setCurrentCategoryById(category->id())) {
            m_pComboBoxCategoryFilter->setCurrentIndex(0);
        }
        m_pComboBoxCategoryFilter->slotSetCurrentCategory(
            m_pComboBoxCategoryFilter->currentIndex());
    }
    reloadLearnSelection();
    m_pCardEditor->setNewFont(loadDefaultFont());
    retranslateTexts();
    if (!category) {
        return;
    }

    try {
        ZRLesson lessonCopy;
        if (!ZRLessonQueries::loadLesson(category, lessonId, lessonCopy)) {
            return;
        }
        QModelIndex lessonIndex;
        if (!m_pTreeViewCategoryLesson->categoryLessonModel()->indexOfLesson(lessonIndex,
                                                                             &lessonCopy) ||
            !lessonIndex.isValid()) {
            return;
        }
        m_pTreeViewCategoryLesson->setCurrentIndex(lessonIndex);
        if (m_pShownLesson == nullptr) {
            treeViewCategoryLessonClicked(
                m_pTreeViewCategoryLesson->categoryLessonModel()->lesson(lessonIndex));
        }
        ZRFileCard cardCopy;
        if (!ZRLessonQueries::loadFilecard(&lessonCopy, cardId, cardCopy)) {
            return;
        }
        ZRFileCardsTableModel* cards = m_pTableViewFilecards->fileCardsModel();
        QModelIndex cardIndex;
        if (cardCopy.lessonKey() == lessonCopy.id()) {
            const ZRFileCard* shown =
                m_pShownLesson ? m_pShownLesson->fileCardById(cardId) : nullptr;
            cardIndex = shown ? cards->indexOfFileCard(shown) : QModelIndex();
        }
        if (!cardIndex.isValid()) {
            cardIndex = cards->index(0, 0);
        }
        if (cardIndex.isValid()) {
            m_pTableViewFilecards->selectWholeRow(cardIndex.row());
        }
        m_currentRow = std::max(0, m_pTableViewFilecards->currentIndex().row());
    } catch (const ZRException&) {
    }
}

// ---- Lesson choice and media lessons -------------------------------------------------

void ZRMyLessonsView::treeViewCategoryLessonClicked(ZRLesson* lesson)
{
    ZRTableViewFilecards* table = m_pTableViewFilecards;
    if (table->width() > 0) {
        table->setRememberedSize(table->size());
    }
    emit signalLeaveSearchStatus(QString());
    slotSectionClicked(-1);
    slotHideMultimediaLesson();
    table->fileCardsModel()->clear();
    m_pCardEditor->resetEditView();
    table->clearSelection();

    ZRCurrentSelection* selection = holder();
    if (lesson) {
        emit signalSetPushButtonFilecardEnabled(true);
        slotSetPushButtonLessonEnabled(true);
        if (lesson->filecards().isEmpty()) {
            selection->setCurrentFileCard(nullptr);
            emit signalSetPlaceholderText(true);
        } else {
            emit signalSetPlaceholderText(false);
        }
        m_pCardEditor->refreshLessonFonts(lesson->id());
        if (lesson->mediaType()) {
            showMediaLesson(lesson);
        } else {
            table->showLesson(lesson);
        }
    } else {
        m_pCardEditor->setPageForwardEnabled(false);
        m_pCardEditor->setPageBackwardEnabled(false);
        emit signalSetPlaceholderText(true);
        emit signalSetPushButtonFilecardEnabled(false);
        emit signalSetCribTextEmpty();
        if (selection->hasNoCategory() || selection->isCategoryReadOnly()) {
            slotSetPushButtonLessonEnabled(false);
        }
    }

    m_pShownLesson = lesson;
    m_currentRow = 0;
    if (table->fileCardsModel()->rowCount() > 0) {
        table->selectRow(0);
    }
    table->adjustColumnWidths();
}

void ZRMyLessonsView::showMediaLesson(ZRLesson* lesson)
{
    auto media = std::make_unique<ZRMedia>();
    if (!ZRLessonQueries::loadMediaByMediaName(*media, lesson->mediaName())) {
        return;
    }
    const QString mediaDir = ZRSettingsService::getMediaDirectory();
    // The media name becomes a path: only a plain name of the media folder is used.
    const bool plainName = ZRMediaCopyRules::isPlainFileName(media->mediaName());
    try {
        m_pMediaLessonWidget->setStyleSheet(QStringLiteral("background-color: #4C4C4C;"));
        switch (lesson->lessonType()) {
        case AUDIO: {
            m_pMediaPlayer = new ZRMediaPlayer2(media.get());
            m_pMediaPlayer->setLessonViewStyle();
            ZRMediaplayerController* controller = ZRMediaplayerController::instance();
            connect(m_pMediaPlayer, &ZRMediaPlayer2::signalMediaPlayerAboutToAppear, controller,
                    &ZRMediaplayerController::addMediaPlayer, Qt::UniqueConnection);
            connect(m_pMediaPlayer, &ZRMediaPlayer2::signalMediaPlayerAboutToDisappear, controller,
                    &ZRMediaplayerController::removeMediaPlayer, Qt::UniqueConnection);
            connect(m_pMediaPlayer, &ZRMediaPlayer2::signalMediaPlayerRequestedToBeginPlayback,
                    controller,
                    qOverload<ZRMediaPlayer2*>(&ZRMediaplayerController::stopPlaybackOnAllPlayers),
                    Qt::UniqueConnection);
            break;
        }
        case VIDEO:
        case STREAMINGVIDEO: {
            m_pVideoStreamer = new ZRVideostreamer(media.get(), 1);
            connect(m_pVideoStreamer, &ZRVideostreamer::signalSwitchToLearnview, this,
                    &ZRMyLessonsView::slotSwitchVideoToLearnview, Qt::UniqueConnection);
            const QString path = QStringLiteral("%1/%2").arg(mediaDir, media->mediaName());
            if (plainName && QFileInfo(path).isFile()) {
                m_pVideoStreamer->loadStreamUrl(path);
            }
            m_pVideoStreamer->setTitle(media->originalName());
            QString lineTitle = lesson->title();
            if (lesson->parentKey() > 0) {
                ZRLesson parentLesson;
                if (ZRLessonQueries::loadLesson(nullptr, lesson->parentKey(), parentLesson)) {
                    lineTitle = parentLesson.title();
                }
            }
            m_pVideoStreamer->setSwitchToLearnviewToolTip(lineTitle);
            break;
        }
        case EPUB:
            if (!m_pEbookReader) {
                m_pEbookReader = new ZREbookReader(this);
            }
            m_pEbookReader->showEpub(media.get());
            break;
        case ATTACHMENT:
            if (!plainName) {
                throw std::runtime_error("the attachment's media name is no plain file name");
            }
            prepareAttachmentLesson(mediaDir + QLatin1Char('/') + media->mediaName());
            break;
        default:
            break;
        }
        showMultimediaLesson(static_cast<ZRMediaType>(lesson->lessonType()));
        holder()->setCurrentFileCard(nullptr);
        m_pShownMedia = std::move(media);
    } catch (const std::runtime_error& error) {
        ZRLogger::instance()->error(
            QStringLiteral("I18N Media player could not be created due to an error (%1)")
                .arg(QString::fromUtf8(error.what())));
        slotHideMultimediaLesson();
    }
}

void ZRMyLessonsView::slotSetPushButtonLessonEnabled(bool enabled)
{
    emit signalSetPushButtonLessonEnabledToMainView(enabled);
    if (!enabled) {
        emit signalSetPushButtonFilecardEnabled(false);
    }
}

void ZRMyLessonsView::prepareAttachmentLesson(const QString& path)
{
    m_pMediaLessonWidget->setStyleSheet(QStringLiteral("background-color:white;"));
    m_pAttachmentButton = new QPushButton;
    m_pAttachmentButton->setObjectName(QStringLiteral("attachmentButton"));
    m_pAttachmentButton->setIcon(
        QIcon(QStringLiteral(":/images/recources/img/assets/icons/external_link.png")));
    m_pAttachmentButton->setProperty("overrideGlobalButtonStyle", true);
    m_pAttachmentButton->setIconSize(QSize(100, 100));
    m_pAttachmentButton->setStyleSheet(QStringLiteral(
        "QPushButton:!pressed { border: 1px solid rgb(192, 188, 188); border-width: 4px; "
        "border-image: url(:/images/recources/img/assets/border-image/insetBorder_4px.png) 4 4 4 4 "
        "stretch stretch; } QPushButton:pressed {border: 1px solid rgb(192, 188, 188); "
        "border-width: 4px; padding-left:4px; padding-top: 1px; border-image: "
        "url(:/images/recources/img/assets/border-image/insetBorder_4px_disabled.png) 4 4 4 4 "
        "stretch stretch; }"));
    m_pAttachmentLabel = new QLabel(text(23440));
    m_pAttachmentLabel->setObjectName(QStringLiteral("attachmentLabel"));
    m_attachmentPath = path;
    connect(m_pAttachmentButton, &QPushButton::clicked, this, &ZRMyLessonsView::slotOpenAttachment);
}

void ZRMyLessonsView::showMultimediaLesson(ZRMediaType type)
{
    m_pSplitterRight->hide();
    m_pMediaLessonWidget->show();
    switch (type) {
    case VIDEO:
    case STREAMINGVIDEO:
        if (m_pVideoStreamer) {
            m_pVideoWidgetLayout->insertWidget(0, m_pVideoStreamer, 1);
            m_pVideoStreamer->show();
        }
        break;
    case AUDIO:
        if (m_pMediaPlayer) {
            m_pVideoWidgetLayout->insertWidget(0, m_pMediaPlayer, 1);
            m_pMediaPlayer->show();
        }
        break;
    case EPUB:
        if (m_pEbookReader) {
            m_pVideoWidgetLayout->insertWidget(0, m_pEbookReader, 1);
            m_pEbookReader->show();
        }
        break;
    case ATTACHMENT:
        if (m_pAttachmentButton) {
            m_pAttachmentLayout = new QVBoxLayout;
            m_pAttachmentLayout->addStretch();
            m_pAttachmentLayout->addWidget(m_pAttachmentButton, 0, Qt::AlignHCenter);
            m_pAttachmentLayout->addWidget(m_pAttachmentLabel, 0, Qt::AlignHCenter);
            m_pAttachmentLayout->addStretch();
            m_pVideoWidgetLayout->addLayout(m_pAttachmentLayout);
        }
        break;
    default:
        break;
    }
    emit signalHideSearchBar();
}

void ZRMyLessonsView::slotHideMultimediaLesson()
{
    if (m_pMediaPlayer) {
        m_pMediaPlayer->close();
        m_pVideoWidgetLayout->removeWidget(m_pMediaPlayer);
        delete m_pMediaPlayer;
        m_pMediaPlayer = nullptr;
    }
    if (m_pVideoStreamer) {
        m_pVideoWidgetLayout->removeWidget(m_pVideoStreamer);
        delete m_pVideoStreamer;
        m_pVideoStreamer = nullptr;
    }
    if (m_pEbookReader) {
        m_pVideoWidgetLayout->removeWidget(m_pEbookReader);
        m_pEbookReader->closeEpub();
        m_pEbookReader->hide();
        delete m_pEbookReader;
        m_pEbookReader = nullptr;
    }
    if (m_pAttachmentButton) {
        if (m_pAttachmentLayout) {
            m_pAttachmentLayout->removeWidget(m_pAttachmentButton);
            m_pAttachmentLayout->removeWidget(m_pAttachmentLabel);
        }
        delete m_pAttachmentButton;
        delete m_pAttachmentLabel;
        delete m_pAttachmentLayout;
        m_attachmentPath.clear();
        m_pAttachmentButton = nullptr;
        m_pAttachmentLabel = nullptr;
        m_pAttachmentLayout = nullptr;
    }
    m_pShownMedia.reset();
    m_pMediaLessonWidget->hide();
    m_pSplitterRight->show();
    emit signalShowSearchBar();
}

void ZRMyLessonsView::slotSwitchVideoToLearnview()
{
    ZRCurrentSelection* selection = holder();
    if (selection->hasNoLesson()) {
        return;
    }
    ZRLesson parentCopy;
    if (!ZRLessonQueries::loadLesson(nullptr, selection->getCurrentLesson()->parentKey(),
                                     parentCopy)) {
        return;
    }
    ZRCategoryLessonModel* lessons = m_pTreeViewCategoryLesson->categoryLessonModel();
    QModelIndex parentIndex;
    if (!lessons->indexOfLesson(parentIndex, &parentCopy) || !parentIndex.isValid()) {
        return;
    }
    ZRCLTreeItem* item = lessons->itemFromIndex(parentIndex);
    if (!item || !item->lesson()) {
        return;
    }
    slotRemoveAllItemsFromLearnSelectionAndDatabase();
    m_pLearnSelectionModel->insertLessonItem(item);
    const int method = currentLearningMethod().id();
    const QList<int> ids = lessonIdsOfItem(item);
    const ZRCommandResult added =
        ZRLearnSelectionCommands::addLessons(parentCopy.categoryKey(), method, ids);
    if (!added.isDone()) {
        showErrorMessage(added.message());
        return;
    }
    emit signalStartLearning();
}

// ---- Card drops on the lesson tree, keys, focus -------------------------------------

bool ZRMyLessonsView::eventFilter(QObject* watched, QEvent* event)
{
    // The event type first: while the tree view is being destroyed its viewport still
    // sends events here, and the tree view must not be asked for anything then.
    if (event->type() == QEvent::Drop && watched == m_pTreeViewCategoryLesson->viewport()) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasFormat(ZRFileCardsTableModel::fileCardMimeType())) {
            return dropFileCards(drop);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ZRMyLessonsView::isOwnCardDrag(const QDropEvent* event) const
{
    return event->source() == m_pTableViewFilecards;
}

bool ZRMyLessonsView::dropFileCards(QDropEvent* event)
{
    ZRTableViewFilecards* table = m_pTableViewFilecards;
    // Cards come only from our own card table, never from another program or widget.
    if (!isOwnCardDrag(event)) {
        event->ignore();
        return true;
    }
    ZRFileCardsTableModel* cards = table->fileCardsModel();
    if (!cards->showsLesson()) {
        ZRInputDialog::showError(nullptr, text(9169), text(3429), text(16234), ZRErrorObj());
        event->ignore();
        return true;
    }
    if (cards->isSortedByColumn()) {
        ZRInputDialog::showError(nullptr, text(9169), text(15853), text(16234), ZRErrorObj());
        event->ignore();
        return true;
    }
    ZRCurrentSelection* selection = holder();
    ZRLesson* source = selection->getCurrentLesson();
    if (selection->hasNoCategory() || selection->isCategoryReadOnly() || !source) {
        event->ignore();
        return true;
    }
    const QModelIndex targetIndex = m_pTreeViewCategoryLesson->indexAt(event->pos());
    ZRLesson* target = targetIndex.isValid()
                           ? m_pTreeViewCategoryLesson->categoryLessonModel()->lesson(targetIndex)
                           : nullptr;
    if (!target || target->id() == source->id() || target->mediaType()) {
        event->ignore();
        return true;
    }

    QList<int> rows = ZRFileCardsTableModel::rowsOfDragData(
        event->mimeData()->data(ZRFileCardsTableModel::fileCardMimeType()));
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Every row must be one the table shows, holding a card of the source lesson;
    // otherwise the whole drop is void.
    QList<ZRFileCard*> moved;
    for (int row : qAsConst(rows)) {
        ZRFileCard* card = row >= 0 && row < cards->rowCount()
                               ? cards->fileCardForIndex(cards->index(row, 1))
                               : nullptr;
        if (!card || source->filecards().indexOf(card) < 0) {
            event->ignore();
            return true;
        }
        moved << card;
    }
    if (moved.isEmpty()) {
        event->ignore();
        return true;
    }

    const ZRCommandResult result = ZRCardCommands::moveCardsToLesson(moved, *source, *target);
    if (!result.isDone()) {
        showErrorMessage(result.message());
        event->ignore();
        return true;
    }
    cards->removeRowList(rows);

    treeViewCategoryLessonClicked(source);
    selection->setCurrentLesson(source);
    m_pTreeViewCategoryLesson->slotUpdateView();
    slotUserDataHasChanged(true);
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    return true;
}

void ZRMyLessonsView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier ||
        (event->key() != Qt::Key_N && event->key() != Qt::Key_V && event->key() != Qt::Key_C)) {
        QWidget::keyPressEvent(event);
        return;
    }
    ZRCurrentSelection* selection = holder();
    const bool writable = !selection->hasNoCategory() && !selection->isCategoryReadOnly();
    const ZRLesson* lesson = selection->getCurrentLesson();
    QWidget* editor = m_pCardEditor->widget();
    switch (event->key()) {
    case Qt::Key_N:
        if (!writable) {
            break;
        }
        if (m_pTreeViewCategoryLesson->hasFocus()) {
            menuActionAddLesson();
        } else if (m_pTableViewFilecards->hasFocus() || editor->hasFocus() ||
                   editor->isAncestorOf(QApplication::focusWidget())) {
            selection->setCurrentFileCard(nullptr);
            if (selection->getCurrentLesson()) {
                menuActionAddFileCard();
            }
        }
        break;
    case Qt::Key_V:
        if (lesson && !lesson->mediaType() && writable &&
            !ZRFileCardClipboard::instance()->isEmpty()) {
            menuActionPasteFilecard();
        }
        break;
    default:
        if (lesson && !lesson->mediaType() && !selection->hasNoFileCard()) {
            menuActionCopyFilecardSelection();
        }
        break;
    }
    event->accept();
}

void ZRMyLessonsView::focusOutEvent(QFocusEvent* event)
{
    updateCurrentSelection();
    slotHideMultimediaLesson();
    QWidget::focusOutEvent(event);
}

// ---- Commands ------------------------------------------------------------------------

void ZRMyLessonsView::menuActionAddCategory()
{
    m_pComboBoxCategoryFilter->slotMenuActionAddCategory();
}

bool ZRMyLessonsView::askLessonTitle(QString& title)
{
    bool accepted = false;
    title = ZRInputDialog::getText(this, text(5619), text(28758), text(26068), &accepted);
    return accepted;
}

void ZRMyLessonsView::menuActionAddLesson()
{
    ZRCurrentSelection* selection = holder();
    if (selection->hasNoCategory() || selection->isCategoryReadOnly()) {
        return;
    }
    QString title;
    if (!askLessonTitle(title) || title.isEmpty()) {
        ZRLogger::instance()->debug(QStringLiteral("Cancelled creating new (sub) lesson"));
        return;
    }
    selection->setCurrentLesson(nullptr);
    m_pTreeViewCategoryLesson->clearCurrentLesson();
    m_pTreeViewCategoryLesson->slotMenuActionAddLesson(title, false);
}

void ZRMyLessonsView::menuActionAddFileCard()
{
    ZRCurrentSelection* selection = holder();
    if (selection->hasNoCategory() || selection->isCategoryReadOnly() || selection->hasNoLesson()) {
        return;
    }
    m_pTableViewFilecards->menuActionAddFileCard();
    m_pCardEditor->setNewFont(loadDefaultFont());
    ZRCardEditorPane* pane = m_pCardEditor.get();
    QTimer::singleShot(0, m_pCardEditor->widget(),
                       [pane]() { pane->initViewAfterCreatingNewFilecard(1); });
}

void ZRMyLessonsView::menuActionCopyFilecardSelection()
{
    if (holder()->hasNoCategory() || holder()->hasNoLesson()) {
        return;
    }
    m_pTableViewFilecards->menuActionCopyFilecardSelection();
}

void ZRMyLessonsView::menuActionPasteFilecard()
{
    ZRCurrentSelection* selection = holder();
    // Bought and exam categories take no pasted cards, from the menu as from Ctrl+V.
    if (selection->hasNoCategory() || selection->hasNoLesson() || selection->isCategoryReadOnly()) {
        return;
    }
    m_pTableViewFilecards->menuActionPasteFilecard();
}

void ZRMyLessonsView::menuActionRemoveCategory()
{
    ZRCurrentSelection* selection = holder();
    if (selection->hasNoCategory()) {
        ZRInputDialog::showError(nullptr, text(18137), text(27331), text(16234), ZRErrorObj());
        return;
    }
    if (selection->isCategoryReadOnly()) {
        return;
    }
    if (!ZRInputDialog::question(this, text(15882), text(20988), text(13214), text(15677), true)) {
        return;
    }
    m_pComboBoxCategoryFilter->slotMenuActionRemoveCategory();
}

void ZRMyLessonsView::menuActionRenameCategory()
{
    if (holder()->hasNoCategory() || holder()->isCategoryReadOnly()) {
        return;
    }
    m_pComboBoxCategoryFilter->slotMenuActionRenameCategory();
}

void ZRMyLessonsView::menuActionRenameLesson()
{
    m_pTreeViewCategoryLesson->slotMenuActionRenameLesson();
}

void ZRMyLessonsView::menuActionRemoveLesson()
{
    m_pTreeViewCategoryLesson->slotMenuActionRemoveLesson();
}

void ZRMyLessonsView::menuActionRemoveFilecard()
{
    m_pTableViewFilecards->menuActionRemoveFilecard();
}

bool ZRMyLessonsView::askPrintOptions()
{
    ZRPrintDialog dialog(nullptr);
    return dialog.exec() == QDialog::Accepted;
}

void ZRMyLessonsView::printFilecard()
{
    if (!m_pShownLesson) {
        ZRInputDialog::showError(this, text(9954), text(23882), text(16234), ZRErrorObj());
        return;
    }
    if (!askPrintOptions()) {
        return;
    }
    QList<ZRFileCard*> cards;
    collectFileCardsForPrint(cards, m_pShownLesson);
    m_printRunner(cards, this);
}

void ZRMyLessonsView::collectFileCardsForPrint(QList<ZRFileCard*>& io_cards, ZRLesson* lesson)
{
    // A failed read prints what it found; the log names the broken row.
    if (lesson->filecards().isEmpty()) {
        static_cast<void>(ZRLessonQueries::loadAllFilecardsForLesson(lesson));
    }
    for (ZRFileCard* card : lesson->filecards()) {
        io_cards << card;
    }
    QString printSubLessons;
    loadOptionValue(QStringLiteral("printSubLessons"), printSubLessons);
    if (printSubLessons != QLatin1String("1")) {
        return;
    }
    for (ZRLesson* sublesson : lesson->sublessons()) {
        collectFileCardsForPrint(io_cards, sublesson);
    }
}

QGroupBox* ZRMyLessonsView::createMoveAllChoice()
{
    auto* box = new QGroupBox;
    box->setStyleSheet(QStringLiteral("color:white;border:none;"));
    auto* recursive = new QRadioButton(text(29776));
    recursive->setObjectName(QStringLiteral("moveWithSublessons"));
    connect(recursive, &QRadioButton::clicked, this,
            &ZRMyLessonsView::slotMoveAllFilecardsRecursiveChecked);
    auto* alone = new QRadioButton(text(58));
    alone->setObjectName(QStringLiteral("moveLessonOnly"));
    connect(alone, &QRadioButton::clicked, this,
            &ZRMyLessonsView::slotMoveAllFilecardsOfThisLossonOnlyChecked);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 16, 0, 2);
    layout->addWidget(recursive);
    layout->addWidget(alone);
    layout->addStretch(1);
    box->setLayout(layout);
    recursive->setChecked(true);
    return box;
}

void ZRMyLessonsView::slotMoveAllFilecardsRecursiveChecked(bool)
{
    m_moveAllFilecardsRecursive = true;
}

void ZRMyLessonsView::slotMoveAllFilecardsOfThisLossonOnlyChecked(bool)
{
    m_moveAllFilecardsRecursive = false;
}

// ---- Moves ---------------------------------------------------------------------------

void ZRMyLessonsView::menuActionMoveCardToBox(QAction* action)
{
    menuActionMoveCardToBox(action, false);
}

void ZRMyLessonsView::menuActionMoveCardToBox(QAction* action, bool wholeLesson)
{
    if (!action) {
        return;
    }
    int box = 0;
    bool numbered = false;
    const int dataBox = action->data().toInt(&numbered);
    if (numbered && dataBox >= 1 && dataBox <= 6) {
        box = dataBox;
    } else {
        for (int i = 0; i < 6 && box == 0; ++i) {
            if (action->text() == text(kBoxNameIds[i])) {
                box = i + 1;
            }
        }
    }
    if (box == 0) {
        box = 1;
    }

    if (!wholeLesson) {
        if (m_pTableViewFilecards->selectionModel() &&
            m_pTableViewFilecards->selectionModel()->hasSelection()) {
            m_pTableViewFilecards->moveSelectedFileCardsToBox(box);
        }
        return;
    }

    ZRLesson* lesson = holder()->getCurrentLesson();
    if (!lesson) {
        return;
    }
    m_moveAllFilecardsRecursive = true;
    bool confirmed = false;
    if (lesson->hasSublessons()) {
        confirmed = ZRInputDialog::questionWithWidgets(this, text(25376).arg(box), text(1679),
                                                       {createMoveAllChoice()});
    } else {
        confirmed = ZRInputDialog::question(this, text(25376).arg(box), text(363).arg(box),
                                            text(13214), text(15677), true);
    }
    if (!confirmed) {
        return;
    }
    if (m_moveAllFilecardsRecursive) {
        updateCurrentSelection();
        const ZRCommandResult moved =
            ZRCardCommands::moveLessonCardsToBox(*lesson, true, currentLearningMethod(), box);
        if (!moved.isDone()) {
            showErrorMessage(moved.message());
            return;
        }
        // The command moved the stored cards only and announced it: the page reads them.
        reloadView();
    } else {
        m_pTableViewFilecards->moveAllFileCardsToBox(box);
    }
}

void ZRMyLessonsView::menuActionMoveLessonToCategory(QAction* action)
{
    ZRCurrentSelection* selection = holder();
    if (!action || selection->hasNoCategory() || selection->isCategoryReadOnly() ||
        selection->hasNoLesson()) {
        return;
    }
    ZRUser* user = currentUser();
    ZRCategory* target = nullptr;
    bool numbered = false;
    const int targetId = action->data().toInt(&numbered);
    if (numbered && targetId > 0) {
        target = user->categoryById(targetId);
    } else {
        target = user->categoryByTitle(action->text());
    }
    if (!target || target->isReadOnly()) {
        return;
    }
    ZRLesson* lesson = selection->getCurrentLesson();
    if (ZRLessonQueries::isLessonTitleFree(lesson->id(), lesson->title(), target->id(), true, 0)) {
        // The tree finds the target by the action's text: hand it the target's title.
        QAction byTitle(target->title());
        byTitle.setData(target->id());
        m_pTreeViewCategoryLesson->slotMoveLesson(&byTitle);
    } else {
        ZRInputDialog::showError(nullptr, text(5459), text(5891), text(16234), ZRErrorObj());
    }
}

// ---- Import, export, sharing -----------------------------------------------------------

void ZRMyLessonsView::menuActionImportFromCSV()
{
    ZRCurrentSelection* selection = holder();
    if (selection->hasNoCategory() || selection->isCategoryReadOnly()) {
        return;
    }
    updateCurrentSelection();
    // The CSV import dialog lies above this folder: the program installs its runner.
    if (ZRContentExchangeRunner* runner = ZRContentExchangeRunner::installed()) {
        runner->importCsv(selection->getCurrentCategory(),
                          [this](const ZRLesson* lesson) { slotLessonImported(lesson); });
    }
}

void ZRMyLessonsView::menuActionImportContent()
{
    ZRCurrentSelection* selection = holder();
    if (selection->hasNoCategory() || selection->isCategoryReadOnly()) {
        return;
    }
    const ZRContentExchangeRunner::Outcome outcome = execImportDialog();
    if (outcome.result == 1 && outcome.packageImport) {
        ZRInputDialog::showError(this, text(12676), text(25785), text(16234), ZRErrorObj());
    } else if (outcome.result == 1) {
        showImportedContent();
    } else if (!outcome.errorMessage.isEmpty()) {
        ZRInputDialog::showError(this, text(21216), outcome.errorMessage, text(16234),
                                 ZRErrorObj());
    }
    ZRShopDialogHandler::instance()->slotRestoreWindowOpacity();
}

ZRContentExchangeRunner::Outcome ZRMyLessonsView::execImportDialog()
{
    ZRContentExchangeRunner::Outcome outcome;
    updateCurrentSelection();
    m_pProgressBar->setRange(0, 0);
    m_pProgressBar->hide();
    ZRContentExchangeRunner* runner = ZRContentExchangeRunner::installed();
    if (runner) {
        ZRCurrentSelection* selection = holder();
        ZRContentExchangeRunner::ImportTargets targets;
        if (ZRCategory* category = selection->getCurrentCategory()) {
            targets.categoryId = category->id();
            targets.categoryCloudId = category->cloudID();
        }
        if (ZRLesson* lesson = selection->getCurrentLesson()) {
            targets.lessonId = lesson->id();
            targets.lessonCloudId = lesson->cloudID();
        }
        ZRShopDialogHandler::instance()->slotShowOverlay(m_pProgressBar, OVERLAY_DIMMING);
        outcome = runner->runContentImport(targets);
    }
    m_pProgressBar->hide();
    // The dialog may have written content whatever its end: read anew at the next visit.
    markForReload();
    return outcome;
}

void ZRMyLessonsView::showImportedContent()
{
    // What the import made appears after a reload; a new category is chosen.
    ZRUser* user = currentUser();
    const int chosenIndex = m_pComboBoxCategoryFilter->currentIndex();
    QList<ZRCategory*> known = user->categories();
    QStringList knownTitles;
    for (const ZRCategory* category : qAsConst(known)) {
        knownTitles << category->title();
    }
    if (!ZRLessonQueries::refreshUserCategories(user, known)) {
        ZRLogger::instance()->error(
            QStringLiteral("The imported categories could not be told from the known ones"));
    }
    const int stillKnown = known.size();
    qDeleteAll(known);
    reloadView();
    const QList<ZRCategory*> categories = user->categories();
    if (stillKnown != categories.size()) {
        const auto added = std::find_if(categories.cbegin(), categories.cend(),
                                        [&knownTitles](const ZRCategory* category) {
                                            return !knownTitles.contains(category->title());
                                        });
        // By id: the chooser's entries of bought and exam categories read otherwise.
        if (added == categories.cend() ||
            !m_pComboBoxCategoryFilter->setCurrentCategoryById((*added)->id())) {
            m_pComboBoxCategoryFilter->setCurrentIndex(0);
        }
    } else {
        m_pComboBoxCategoryFilter->setCurrentIndex(chosenIndex);
    }
    const ZRCommandResult renumbered =
        m_pTreeViewCategoryLesson->categoryLessonModel()->renumberAllLessons();
    ZRInputDialog::showError(this, text(12676), text(322), text(16234), ZRErrorObj());
    if (!renumbered.isDone()) {
        showErrorMessage(renumbered.message());
    }
}

void ZRMyLessonsView::menuActionStartExport()
{
    ZRCurrentSelection* selection = holder();
    ZRCategory* category = selection->getCurrentCategory();
    if (selection->hasNoCategory() || !category) {
        return;
    }
    ZRLesson* lesson = selection->getCurrentLesson();
    ZRContentExchangeRunner* runner = ZRContentExchangeRunner::installed();
    if (runner) {
        ZRShopDialogHandler::instance()->slotShowOverlay(m_pProgressBar, OVERLAY_DIMMING);
    }
    updateCurrentSelection();
    ZRContentExchangeRunner::Outcome outcome;
    if (runner) {
        outcome = runner->runExport(category, lesson);
    }
    // The export loads the cards it writes into the page's lessons: read anew at the
    // next visit.
    markForReload();
    if (outcome.result == 1) {
        ZRInputDialog::showError(this, text(29679), text(10136).arg(outcome.filePath), text(16234),
                                 ZRErrorObj());
    } else if (!outcome.errorMessage.isEmpty()) {
        ZRInputDialog::showError(this, text(21216), outcome.errorMessage, text(16234),
                                 ZRErrorObj());
    }
    if (runner) {
        ZRShopDialogHandler::instance()->slotRestoreWindowOpacity();
    }
}

void ZRMyLessonsView::menuActionExportCategory()
{
    holder()->setCurrentLesson(nullptr);
    menuActionStartExport();
}

void ZRMyLessonsView::menuExportToPackage() {}

void ZRMyLessonsView::menuActionImportAudioLesson() {}

void ZRMyLessonsView::menuActionImportVideoLesson()
{
    m_pTreeViewCategoryLesson->slotImportVideo();
}

void ZRMyLessonsView::menuActionImportEpubLesson()
{
    m_pTreeViewCategoryLesson->slotImportEpub();
}

void ZRMyLessonsView::menuActionImportAttachmentLesson()
{
    m_pTreeViewCategoryLesson->slotImportAttachment();
}

bool ZRMyLessonsView::isLessonUploaded(const ZRLesson* lesson)
{
    if (!lesson) {
        return false;
    }
    ZRLesson copy;
    if (!ZRLessonQueries::loadLesson(nullptr, lesson->id(), copy, true)) {
        return false;
    }
    if (copy.cloudID() <= 0 || copy.isChanged()) {
        return false;
    }
    // Cards that cannot be read are not known to be uploaded.
    if (!ZRLessonQueries::loadAllFilecardsForLesson(&copy, false, true)) {
        return false;
    }
    for (const ZRFileCard* card : copy.filecards()) {
        // A card deleted before its first upload never reaches the service.
        if (card->statusValue() == REMOVED) {
            continue;
        }
        if (card->cloudID() <= 0 || card->isChanged()) {
            return false;
        }
    }
    QList<ZRLesson*> sublessons;
    bool uploaded = ZRLessonQueries::loadSublessons(sublessons, copy.categoryKey(), copy.id());
    for (ZRLesson* sublesson : qAsConst(sublessons)) {
        uploaded = uploaded && isLessonUploaded(sublesson);
    }
    qDeleteAll(sublessons);
    return uploaded;
}

void ZRMyLessonsView::slotShareLesson(QAction* action)
{
    ZRCurrentSelection* selection = holder();
    if (!action || selection->hasNoCategory() || selection->hasNoLesson()) {
        return;
    }
    bool numbered = false;
    const int channel = action->data().toInt(&numbered);
    if (numbered && channel >= 1 && channel <= 3) {
        m_shareChannel = channel;
    } else if (action->text() == QLatin1String("Facebook")) {
        m_shareChannel = 1;
    } else if (action->text() == QLatin1String("Email")) {
        m_shareChannel = 2;
    } else if (action->text() == QLatin1String("Link")) {
        m_shareChannel = 3;
    }
    ZRLesson* lesson = selection->getCurrentLesson();
    if (!isLessonUploaded(lesson)) {
        ZRInputDialog::showError(this, text(15132), text(6228), text(16234), ZRErrorObj());
        return;
    }
    endShareWait();
    m_pShareDialog = new ZRShareDialog(nullptr);
    m_pShareDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_pShareDialog->setText(text(20084).arg(kProductName));
    m_pShareDialog->setButtonsVisible(false);
    m_pShareDialog->setWindowModality(Qt::ApplicationModal);
    ZRShopDialogHandler::instance()->slotShowOverlay(0.7, OVERLAY_DIMMING);
    m_pShareDialog->hide();
    m_pShareDialog->show();
    m_pShareDialog->open();

    m_shareLessonTitle = lesson->title();
    // The answer and the errors of our own request end the wait.
    m_pShareRequest =
        ZRRestfulCommunicationService::instance()->createLessonSharingToken(lesson->cloudID());
    if (m_pShareRequest) {
        m_pShareRequest->setAsker(this);
        connect(m_pShareRequest, &ZRCloudReply::finished, this,
                [this](const QVariant& code) { slotReceivedLessonToken(code.toString()); });
        connect(m_pShareRequest, &ZRCloudReply::failed, this,
                [this](ZRErrorObj* error) { slotReceivingLessonTokenFailed(error); });
    }
}

void ZRMyLessonsView::endShareWait()
{
    if (m_pShareRequest) {
        m_pShareRequest->abort();
    }
    m_pShareRequest = nullptr;
    if (m_pShareDialog) {
        m_pShareDialog->hide();
        m_pShareDialog->deleteLater();
        m_pShareDialog = nullptr;
    }
}

void ZRMyLessonsView::slotReceivedLessonToken(const QString& token)
{
    ZRShopDialogHandler::instance()->slotRestoreWindowOpacity();
    endShareWait();
    const QString title = m_shareLessonTitle;
    if (token.contains(QLatin1String("INVALID_LESSON"))) {
        ZRInputDialog::showError(this, text(18137), text(5244), text(16234), ZRErrorObj());
        return;
    }
    if (token.contains(QLatin1String("DELETED_LESSON"))) {
        ZRInputDialog::showError(this, text(18137), text(6025), text(16234), ZRErrorObj());
        return;
    }
    const QString code = token.trimmed();
    if (token.isEmpty() || token.contains(QLatin1String("error"), Qt::CaseInsensitive) ||
        !kSharingCode.match(code).hasMatch()) {
        ZRInputDialog::showError(this, text(18137), text(30990), text(16234), ZRErrorObj());
        return;
    }
    switch (m_shareChannel) {
    case 1: {
        // The template is ours; its three values are put in encoded.
        QString address = text(28403);
        address = address.arg(QString::fromLatin1(QUrl::toPercentEncoding(title)),
                              QString::fromLatin1(QUrl::toPercentEncoding(shareLocale())),
                              QString::fromLatin1(QUrl::toPercentEncoding(code)));
        ZRExternalLink::open(QUrl(address, QUrl::StrictMode));
        break;
    }
    case 2: {
        const QString body =
            text(3507).arg(QStringLiteral("\n"), title, code, kProductName, text(15254));
        QUrlQuery query;
        query.setQueryItems(
            {{QStringLiteral("subject"),
              QString::fromLatin1(QUrl::toPercentEncoding(text(9882).arg(kProductName)))},
             {QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(body))}});
        QUrl mail(QStringLiteral("mailto:"));
        mail.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        ZRExternalLink::open(mail);
        break;
    }
    case 3:
        ZRInputDialog::showCopyableText(this, text(558), text(12160).arg(kProductName), code, true);
        break;
    default:
        break;
    }
    m_shareChannel = 0;
}

void ZRMyLessonsView::slotReceivingLessonTokenFailed(ZRErrorObj* error)
{
    ZRShopDialogHandler::instance()->slotRestoreWindowOpacity();
    const int channel = m_shareChannel;
    endShareWait();
    if (error) {
        error->setHandledBy(QStringLiteral("ZRMyLessonsView"),
                            QStringLiteral("slotReceivingLessonTokenFailed"), true);
    }
    m_shareChannel = 0;
    if (channel >= 1 && channel <= 3) {
        ZRInputDialog::showError(this, text(29801), text(7138).arg(kProductName), text(16234),
                                 ZRErrorObj());
    }
    ZRLogger::instance()->error(QStringLiteral(
        "slotReceivingLessonTokenFailed: Didn't get the lesson token for sharing purposes."));
}

void ZRMyLessonsView::slotLessonShareFailed(ZRErrorObj* error)
{
    endShareWait();
    if (error) {
        error->setHandledBy(QStringLiteral("ZRMyLessonsView"),
                            QStringLiteral("slotLessonShareFailed"), true);
    }
    ZRErrorService* errors = ZRErrorService::instance();
    qint64 message = 30990;
    if (errors->isServerError(ZRErrorService::InvalidLesson)) {
        message = 5244;
    } else if (errors->isServerError(ZRErrorService::DeletedLesson)) {
        message = 6025;
    }
    ZRInputDialog::showError(this, text(18137), text(message), text(16234), ZRErrorObj());
}

void ZRMyLessonsView::slotOpenAttachment()
{
    const QFileInfo stored(m_attachmentPath);
    const QString name = stored.fileName();
    ZRMediaService copier(0);
    if (!stored.isFile() || !ZRMediaCopyRules::isPlainFileName(name) ||
        stored.absolutePath() != QDir(ZRSettingsService::getMediaDirectory()).absolutePath()) {
        showErrorMessage(text(31610));
        return;
    }
    // Only documents leave the program, as a deciphered copy under the learner's
    // temporary folder, named like the imported file.
    QString plainName = m_pShownMedia ? m_pShownMedia->originalName() : QString();
    if (!ZRMediaCopyRules::isPlainFileName(plainName)) {
        plainName = name;
    }
    const QString suffix = QFileInfo(plainName).suffix().toLower();
    if (!copier.documentSuffixes().contains(suffix, Qt::CaseInsensitive)) {
        showErrorMessage(text(31610));
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                           QStringLiteral("/Mindorra-attachments");
    QDir().mkpath(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString target = folder + QLatin1Char('/') + plainName;
    try {
        copier.openSourceAndTarget(m_attachmentPath, target, true);
    } catch (const std::runtime_error&) {
        showErrorMessage(text(31610));
        return;
    }
    copier.startCopyInBackground();
    if (!copier.waitForCopyToEnd(kAttachmentCopyMilliseconds)) {
        showErrorMessage(text(31610));
        return;
    }
    ZRPrivateFiles::restrict(target);
    m_fileOpener(target);
}

// ---- Learn selection, methods, paging, view modes -------------------------------------

ZRLesson* ZRMyLessonsView::firstTreeLesson() const
{
    ZRCategoryLessonModel* lessons = m_pTreeViewCategoryLesson->categoryLessonModel();
    const QModelIndex first = lessons->index(0, 0);
    return first.isValid() ? lessons->lesson(first) : nullptr;
}

void ZRMyLessonsView::reloadLearnSelection()
{
    m_pLearnSelectionModel->clear();
    ZRCurrentSelection* selection = holder();
    if (m_pComboBoxCategoryFilter->count() == 0 || selection->hasNoCategory()) {
        return;
    }
    const int categoryId = selection->getCurrentCategory()->id();
    int selectionId = 0;
    if (!ZRLessonQueries::learnSelectionId(selectionId, categoryId, currentLearningMethod().id()) ||
        selectionId == 0) {
        return;
    }
    QList<int> ids;
    if (!ZRLessonQueries::lessonsOfLearnSelection(ids, selectionId)) {
        ZRLogger::instance()->error(
            QStringLiteral("The lessons of learn selection %1 could not be read").arg(selectionId));
        return;
    }
    if (!ZRLessonQueries::orderLessonIds(categoryId, ids)) {
        // Shown in stored order instead of the tree's.
        ZRLogger::instance()->warn(QStringLiteral("The learn selection's lessons are not ordered"));
    }
    ZRCategoryLessonModel* lessons = m_pTreeViewCategoryLesson->categoryLessonModel();
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r|]"));
    for (int id : qAsConst(ids)) {
        ZRCLTreeItem* item = lessons->findItemById(id, lessons->rootItem());
        if (!item || !item->lesson()) {
            ZRLogger::instance()->debug(QStringLiteral(
                "ERROR: The lesson ID from the learn selection is not in this category!"));
            continue;
        }
        ZRLesson* lesson = item->lesson();
        if (lesson->mediaType()) {
            continue;
        }
        lesson->setTitle(lesson->title().remove(lineBreaks));
        m_pLearnSelectionModel->appendLessonItem(item);
    }
}

void ZRMyLessonsView::slotAddCurrentTreeItemToLearnselection()
{
    const QModelIndexList selected =
        m_pTreeViewCategoryLesson->selectionModel()
            ? m_pTreeViewCategoryLesson->selectionModel()->selectedIndexes()
            : QModelIndexList();
    if (selected.isEmpty()) {
        return;
    }
    ZRCLTreeItem* item =
        m_pTreeViewCategoryLesson->categoryLessonModel()->itemFromIndex(selected.first());
    if (!item || !item->lesson() || item->lesson()->mediaType()) {
        return;
    }
    m_pLearnSelectionModel->insertLessonItem(item);
    const int method = currentLearningMethod().id();
    const QList<int> ids = lessonIdsOfItem(item);
    const int category = static_cast<int>(item->lesson()->categoryKey());
    const ZRCommandResult added = ZRLearnSelectionCommands::addLessons(category, method, ids);
    if (!added.isDone()) {
        m_pLearnSelectionModel->removeLessonItem(item);
        showErrorMessage(added.message());
    }
}

QList<int> ZRMyLessonsView::lessonIdsOfItem(const ZRCLTreeItem* item) const
{
    QList<int> ids;
    m_pLearnSelectionModel->collectLessonIds(item, ids);
    ids << item->lesson()->id();
    return ids;
}

void ZRMyLessonsView::slotRemoveCurrentItemFromLearnSelection()
{
    const QModelIndexList selected =
        m_pTreeViewLearnSelection->selectionModel()
            ? m_pTreeViewLearnSelection->selectionModel()->selectedIndexes()
            : QModelIndexList();
    if (selected.isEmpty()) {
        return;
    }
    ZRCLTreeItem* item = m_pLearnSelectionModel->itemFromIndex(selected.first());
    ZRLesson* first = firstTreeLesson();
    if (!item || !item->lesson() || !first) {
        emit signalItemRemovedFromLearnSelection();
        return;
    }
    const QList<int> ids = lessonIdsOfItem(item);
    const ZRCommandResult removed = ZRLearnSelectionCommands::removeLessons(
        static_cast<int>(first->categoryKey()), currentLearningMethod().id(), ids);
    if (!removed.isDone()) {
        showErrorMessage(removed.message());
        return;
    }
    m_pLearnSelectionModel->removeLessonItem(item);
    emit signalItemRemovedFromLearnSelection();
}

void ZRMyLessonsView::slotRemoveAllItemsFromLearnSelectionAndDatabase()
{
    if (m_pComboBoxCategoryFilter->count() == 0) {
        return;
    }
    m_pLearnSelectionModel->clear();
    ZRLesson* first = firstTreeLesson();
    if (!first) {
        emit signalItemRemovedFromLearnSelection();
        return;
    }
    const ZRCommandResult cleared = ZRLearnSelectionCommands::clear(
        static_cast<int>(first->categoryKey()), currentLearningMethod().id());
    if (!cleared.isDone()) {
        // The list shows what the database holds again.
        reloadLearnSelection();
        showErrorMessage(cleared.message());
    }
}

void ZRMyLessonsView::slotRemoveLessonFromLearnSelection(uint primaryKey)
{
    ZRCLTreeItem* item = m_pLearnSelectionModel->findItemByIdRecursive(
        static_cast<int>(primaryKey), m_pLearnSelectionModel->rootItem());
    if (!item) {
        return;
    }
    const ZRCommandResult removed =
        ZRLearnSelectionCommands::removeLessonEverywhere(static_cast<int>(primaryKey));
    if (!removed.isDone()) {
        showErrorMessage(removed.message());
        return;
    }
    m_pLearnSelectionModel->removeLessonItem(item);
    emit signalItemRemovedFromLearnSelection();
}

void ZRMyLessonsView::slotAddNewCreatedLessonToTheModel(ZRLesson* newLesson)
{
    if (!newLesson) {
        return;
    }
    ZRCategoryLessonModel* lessons = m_pTreeViewCategoryLesson->categoryLessonModel();
    addLessonToTheModel(lessons->findItemById(newLesson->id(), lessons->rootItem()));
}

void ZRMyLessonsView::addLessonToTheModel(ZRCLTreeItem* item)
{
    if (!item || !item->lesson() || item->lesson()->mediaType()) {
        return;
    }
    m_pLearnSelectionModel->appendLessonItem(item);
    ZRLesson* first = firstTreeLesson();
    if (!first) {
        return;
    }
    const int category = static_cast<int>(first->categoryKey());
    for (int method : ZRLearningMethod::allLearningMethodIds()) {
        const ZRCommandResult added =
            ZRLearnSelectionCommands::addLessons(category, method, {item->lesson()->id()});
        if (!added.isDone()) {
            // The new lesson exists; only its place in the learn selections is missing.
            ZRLogger::instance()->warn(added.message());
            return;
        }
    }
}

void ZRMyLessonsView::slotGetCurrentLearnSelection(QList<int>& io_learnSelection)
{
    m_pLearnSelectionModel->currentLearnSelection(io_learnSelection);
}

void ZRMyLessonsView::slotGetCategory(int& category)
{
    if (ZRLesson* first = firstTreeLesson()) {
        category = static_cast<int>(first->categoryKey());
    }
}

void ZRMyLessonsView::slotLessonHasMoved(ZRCategory* moveFromCategory, ZRCategory* moveToCategory,
                                         ZRLesson* lessonToMove)
{
    if (!moveFromCategory || !moveToCategory || !lessonToMove) {
        return;
    }
    bool stop = false;
    moveLessonBetweenSelections(moveFromCategory, moveToCategory, lessonToMove, stop);
    if (!stop) {
        m_pLearnSelectionModel->refreshLayout();
    }
}

void ZRMyLessonsView::moveLessonBetweenSelections(ZRCategory* from, ZRCategory* to,
                                                  ZRLesson* lesson, bool& io_stop)
{
    QList<ZRLesson*> moved;
    std::function<void(ZRLesson*)> collect = [&](ZRLesson* tree) {
        for (ZRLesson* sublesson : tree->sublessons()) {
            collect(sublesson);
        }
        moved << tree;
    };
    collect(lesson);
    QList<int> ids;
    for (const ZRLesson* each : qAsConst(moved)) {
        ids << each->id();
    }
    const ZRCommandResult result =
        ZRLearnSelectionCommands::moveLessonsToCategory(from->id(), to->id(), ids);
    if (!result.isDone()) {
        io_stop = true;
        showErrorMessage(result.message());
        return;
    }
    for (const ZRLesson* each : qAsConst(moved)) {
        if (ZRCLTreeItem* item = m_pLearnSelectionModel->findItemByIdRecursive(
                each->id(), m_pLearnSelectionModel->rootItem())) {
            m_pLearnSelectionModel->removeLessonItem(item);
        }
    }
}

void ZRMyLessonsView::slotClearSelectionFromLearnSelection()
{
    m_pTreeViewLearnSelection->clearSelection();
}

void ZRMyLessonsView::switchLearningMethod(int method)
{
    // Choosing the method in use again writes nothing: a new change time would let this
    // device's unchanged option win over another device's newer choice.
    int stored = -1;
    loadCurrentLearnEngine(stored);
    if (stored != method) {
        storeCurrentLearnEngine(method);
    }
    slotLearningMethodChanged();
}

void ZRMyLessonsView::slotLearningMethodChanged()
{
    m_pTableViewFilecards->learningMethodChanged(currentLearningMethod());
    treeViewCategoryLessonClicked(m_pShownLesson);
    reloadLearnSelection();
}

void ZRMyLessonsView::slotSetOptionValueToLongTimeEngine()
{
    switchLearningMethod(1);
}

void ZRMyLessonsView::slotSetOptionValueToRandomEngine()
{
    switchLearningMethod(0);
}

void ZRMyLessonsView::slotSetOptionValueToSequenceEngine()
{
    switchLearningMethod(2);
}

void ZRMyLessonsView::slotTableRowIndexHasChanged(int row)
{
    m_currentRow = row;
    const int count = m_pTableViewFilecards->fileCardsModel()->rowCount();
    if (row == 0) {
        m_pCardEditor->setPageBackwardEnabled(false);
        m_pCardEditor->setPageForwardEnabled(true);
    } else if (row >= count - 1) {
        m_pCardEditor->setPageForwardEnabled(false);
        m_pCardEditor->setPageBackwardEnabled(true);
    } else {
        m_pCardEditor->setPageForwardEnabled(true);
        m_pCardEditor->setPageBackwardEnabled(true);
    }
}

void ZRMyLessonsView::page(int step)
{
    ZRFileCardsTableModel* cards = m_pTableViewFilecards->fileCardsModel();
    const int count = cards->rowCount();
    if (count < 2 || (step > 0 && m_currentRow >= count - 1) || (step < 0 && m_currentRow <= 0)) {
        return;
    }
    m_pCardEditor->commitModifiedTexts();
    m_pTableViewFilecards->clearSelection();
    m_currentRow += step;
    m_pTableViewFilecards->selectRow(m_currentRow);
    m_pTableViewFilecards->scrollTo(cards->index(m_currentRow, 0));
}

void ZRMyLessonsView::slotPageFwd()
{
    page(1);
}

void ZRMyLessonsView::slotPageBackwd()
{
    page(-1);
}

void ZRMyLessonsView::setCurrentCategoryComboboxIndex(int index)
{
    if (index < 0 || index >= m_pComboBoxCategoryFilter->count()) {
        index = 0;
    }
    m_pComboBoxCategoryFilter->setCurrentIndex(index);
}

void ZRMyLessonsView::slotSetViewToComplete()
{
    const ZRLesson* lesson = holder()->getCurrentLesson();
    if (lesson && lesson->mediaType()) {
        return;
    }
    slotShowOrHideSideBar(true);
    slotShowOrHideListOfFileCards(true);
}

void ZRMyLessonsView::slotSetViewToWithoutSidebar()
{
    slotShowOrHideSideBar(false);
    slotShowOrHideListOfFileCards(true);
}

void ZRMyLessonsView::slotSetViewToFileCardOnly()
{
    slotShowOrHideSideBar(false);
    slotShowOrHideListOfFileCards(false);
}

void ZRMyLessonsView::slotShowOrHideSideBar(bool show)
{
    if (show) {
        const int w = m_pVerticalLayoutLeft->minimumSize().width();
        m_pSplitterOverall->setSizes({w, m_pSplitterOverall->width() - w});
    } else {
        m_pSplitterOverall->setSizes({0, 1});
    }
}

void ZRMyLessonsView::slotShowOrHideListOfFileCards(bool show)
{
    if (show) {
        const int h = m_pSplitterRight->height() / 2;
        m_pSplitterRight->setSizes({h, h});
    } else {
        m_pSplitterRight->setSizes({0, 1});
    }
}

void ZRMyLessonsView::slotDefaultFontChanged()
{
    m_pCardEditor->setNewFont(loadDefaultFont());
}

void ZRMyLessonsView::slotSplitterMoved(int, int) {}
