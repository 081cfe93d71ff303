#include "ZRSyncDialog.h"

#include "ZRJsonParser.h"
#include "ZRSettingsService.h"
#include "ZRSyncTexts.h"
#include "ZRTextTable.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

constexpr qint64 kSynchronising = 8011;
constexpr qint64 kDownloading = 13838;
constexpr qint64 kRemaining = 15995;
constexpr qint64 kConfirm = 16234;
constexpr qint64 kTitle = 20178;
constexpr qint64 kRead = 22865;
constexpr qint64 kProvingIntegrity = 24268;
constexpr qint64 kFinished = 28533;
constexpr qint64 kUploading = 28772;

const char* const kStyleSheet = ":/qss/recources/qss/general/zrsyncdialog.qss";
const char* const kDownloadAnimation = ":images/sync_download";
const char* const kUploadAnimation = ":images/sync_upload";

} // namespace

ZRSyncDialog::ZRSyncDialog(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);
    QFile style(QString::fromLatin1(kStyleSheet));
    if (style.open(QIODevice::ReadOnly)) {
        setStyleSheet(QString::fromUtf8(style.readAll()));
    }
    resetTexts();
    connect(m_pConfirmButton, &QPushButton::clicked, this, &ZRSyncDialog::confirm);
    m_pProgressBarSync->setRange(0, 16);
    m_pAdditionalInformationLabel->hide();
    m_pConfirmButton->hide();
    m_pProcessLabel->hide();
    m_pProgressBarSync->hide();
    connect(ZRJsonParser::getInstance(), &ZRJsonParser::signalObjectParsed, this,
            &ZRSyncDialog::slotParsingFilecardProgressed);
}

ZRSyncDialog::~ZRSyncDialog() = default;

void ZRSyncDialog::buildForm()
{
    setObjectName(QStringLiteral("ZRSyncDialog"));
    resize(700, 263);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    setMinimumSize(0, 0);
    setWindowTitle(QStringLiteral("Form"));

    m_pHorizontalLayout = new QHBoxLayout(this);
    m_pHorizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pWidgetContainer = new QWidget(this);
    m_pWidgetContainer->setObjectName(QStringLiteral("widgetContainer"));
    m_pHorizontalLayout->addWidget(m_pWidgetContainer);

    m_pVerticalLayout = new QVBoxLayout(m_pWidgetContainer);
    m_pVerticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pVerticalLayout->setSpacing(0);
    m_pVerticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pGridLayout = new QGridLayout();
    m_pGridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_pGridLayout->setContentsMargins(12, 12, 12, 12);
    m_pGridLayout->setHorizontalSpacing(6);
    m_pGridLayout->setVerticalSpacing(12);
    m_pVerticalLayout->addLayout(m_pGridLayout);

    m_pLabelUploadDownload = new QLabel(QStringLiteral("TextLabel"), m_pWidgetContainer);
    m_pLabelUploadDownload->setObjectName(QStringLiteral("labelUploadDownload"));
    m_pGridLayout->addWidget(m_pLabelUploadDownload, 0, 1);

    m_pProcessLabel = new QLabel(QStringLiteral("Processing download..."), m_pWidgetContainer);
    m_pProcessLabel->setObjectName(QStringLiteral("processLabel"));
    m_pProcessLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_pGridLayout->addWidget(m_pProcessLabel, 1, 0);

    m_pAnimationLabel = new QLabel(m_pWidgetContainer);
    m_pAnimationLabel->setObjectName(QStringLiteral("animationLabel"));
    m_pAnimationLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_pAnimationLabel->setMinimumSize(0, 0);
    m_pAnimationLabel->setMaximumSize(10000, 10000);
    m_pGridLayout->addWidget(m_pAnimationLabel, 1, 1, 2, 1);

    m_pAdditionalInformationLabel = new QLabel(m_pWidgetContainer);
    m_pAdditionalInformationLabel->setObjectName(QStringLiteral("additionalInformationLabel"));
    m_pAdditionalInformationLabel->setSizePolicy(QSizePolicy::MinimumExpanding,
                                                 QSizePolicy::MinimumExpanding);
    m_pAdditionalInformationLabel->setWordWrap(true);
    m_pGridLayout->addWidget(m_pAdditionalInformationLabel, 2, 0);

    m_pProgressBarSync = new QProgressBar(m_pWidgetContainer);
    m_pProgressBarSync->setObjectName(QStringLiteral("progressBarSync"));
    m_pProgressBarSync->setTextVisible(false);
    m_pGridLayout->addWidget(m_pProgressBarSync, 3, 0, 1, 2);

    m_pConfirmButton = new QPushButton(m_pWidgetContainer);
    m_pConfirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_pConfirmButton->setDefault(true);
    m_pGridLayout->addWidget(m_pConfirmButton, 5, 1, Qt::AlignRight);

    m_pHorizontalLayout2 = new QHBoxLayout();
    m_pHorizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pLabelObjectType = new QLabel(QStringLiteral("TextLabel"), m_pWidgetContainer);
    m_pLabelObjectType->setObjectName(QStringLiteral("labelObjectType"));
    m_pLabelObjectType->setAlignment(Qt::AlignCenter);
    m_pLabelProcessDetail = new QLabel(QStringLiteral("TextLabel"), m_pWidgetContainer);
    m_pLabelProcessDetail->setObjectName(QStringLiteral("labelProcessDetail"));
    m_pLabelProcessDetail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pHorizontalLayout2->addWidget(m_pLabelObjectType);
    m_pHorizontalLayout2->addWidget(m_pLabelProcessDetail);
    m_pGridLayout->addLayout(m_pHorizontalLayout2, 6, 1);
}

QString ZRSyncDialog::objectTypeText(int kind)
{
    qint64 id = 12876;
    switch (kind) {
    case ZRObjectTypeCategory:
        id = 10815;
        break;
    case ZRObjectTypeLesson:
        id = 30255;
        break;
    case ZRObjectTypeFilecard:
    case ZRObjectTypeFilecardUserdata:
    case ZRObjectTypeFilecardUserdataNote:
        id = 24770;
        break;
    case ZRObjectTypeMedia:
        id = 5140;
        break;
    case ZRObjectTypeLearnSelection:
        id = 18029;
        break;
    case ZRObjectTypeLearningHistory:
        id = 6691;
        break;
    case ZRObjectTypeFilecardStatistics:
        id = 12209;
        break;
    case ZRObjectTypeFilecardLearningMethod:
        id = 2595;
        break;
    case ZRObjectTypeOptions:
        id = 492;
        break;
    case ZRObjectTypeAnswerStatistics:
        return QString();
    default:
        break;
    }
    return ZRTextTable::text(id);
}

QString ZRSyncDialog::finishedPictureName()
{
    return QStringLiteral(":images/sync_finished_") + ZRSettingsService::getLanguage().toUpper();
}

void ZRSyncDialog::resetTexts()
{
    m_pAdditionalInformationLabel->clear();
    m_pConfirmButton->setText(ZRTextTable::text(kConfirm));
    m_pProcessLabel->setText(ZRTextTable::text(kDownloading));
    setWindowTitle(ZRTextTable::text(kTitle));
}

void ZRSyncDialog::stopAnimation()
{
    if (m_pAnimation) {
        m_pAnimation->stop();
        m_pAnimationLabel->setMovie(nullptr);
        m_pAnimation.reset();
    }
}

void ZRSyncDialog::playAnimation(const QString& resource)
{
    m_pAnimationLabel->clear();
    stopAnimation();
    m_pAnimation = std::make_unique<QMovie>(resource);
    m_pAnimationLabel->setScaledContents(true);
    m_pAnimationLabel->setMovie(m_pAnimation.get());
    m_pAnimation->start();
    m_pAnimationLabel->show();
}

void ZRSyncDialog::setDownloadMode()
{
    m_kindUnderWay = ZRObjectTypeNone;
    m_pLabelObjectType->clear();
    m_pLabelProcessDetail->clear();
    m_pLabelUploadDownload->clear();
    m_pAnimationLabel->setCursor(Qt::ArrowCursor);
    m_pLabelUploadDownload->setText(ZRTextTable::text(kDownloading));
    playAnimation(QString::fromLatin1(kDownloadAnimation));
}

void ZRSyncDialog::slotSwitchToUploadMode()
{
    resetTexts();
    m_pLabelUploadDownload->setText(ZRTextTable::text(kUploading));
    playAnimation(QString::fromLatin1(kUploadAnimation));
    m_pProcessLabel->setText(ZRTextTable::text(kUploading));
}

void ZRSyncDialog::slotObjectTypeProcessed(ZRObjectType kind)
{
    m_kindUnderWay = kind;
    m_pLabelObjectType->setText(
        QStringLiteral("%1 %2").arg(ZRTextTable::text(kSynchronising), objectTypeText(kind)));
    m_pLabelProcessDetail->clear();
    m_pLabelProcessDetail->setText(m_pProcessLabel->text());
}

void ZRSyncDialog::slotObjectCountChanged(ZRObjectType type, qlonglong count)
{
    m_pLabelProcessDetail->setText(QStringLiteral("%1 %2: %3")
                                       .arg(ZRTextTable::text(kRemaining), objectTypeText(type))
                                       .arg(count));
}

void ZRSyncDialog::slotParsingFilecardProgressed(ZRObjectType type, qlonglong count)
{
    m_pLabelProcessDetail->setText(
        QStringLiteral("%1 %2: %3").arg(ZRTextTable::text(kRead), objectTypeText(type)).arg(count));
}

void ZRSyncDialog::slotProvingFCIntegrity()
{
    m_pLabelProcessDetail->setText(ZRTextTable::text(kProvingIntegrity));
}

void ZRSyncDialog::showFinishedPicture()
{
    m_pLabelUploadDownload->clear();
    stopAnimation();
    m_pAnimationLabel->setScaledContents(false);
    m_pAnimationLabel->setPixmap(QPixmap(finishedPictureName()));
    m_pAnimationLabel->setCursor(Qt::PointingHandCursor);
    m_pAdditionalInformationLabel->clear();
    m_pLabelObjectType->clear();
    m_pLabelProcessDetail->clear();
}

void ZRSyncDialog::setSuccessState()
{
    resetTexts();
    showFinishedPicture();
    m_pProcessLabel->setText(ZRTextTable::text(kFinished));
    // processLabel stays hidden and the finished picture carries no words: the heading
    // above the picture tells the learner that the synchronisation has ended well.
    m_pLabelUploadDownload->setText(m_pProcessLabel->text());
}

void ZRSyncDialog::setInterruptedState()
{
    resetTexts();
    showFinishedPicture();
    m_pProcessLabel->setText(ZRSyncTexts::interruptedMessage(m_kindUnderWay));
}

void ZRSyncDialog::enableConfirmButton()
{
    m_pConfirmButton->setEnabled(true);
    m_pConfirmButton->show();
}

void ZRSyncDialog::disableConfirmButton()
{
    m_pConfirmButton->setEnabled(false);
    m_pConfirmButton->hide();
}

void ZRSyncDialog::resetProgressBar()
{
    m_pProgressBarSync->reset();
}

void ZRSyncDialog::setAdditionalInformation(const QString& text)
{
    m_pAdditionalInformationLabel->setText(text);
    m_pAdditionalInformationLabel->adjustSize();
}

void ZRSyncDialog::confirm()
{
    resetProgressBar();
    setDownloadMode();
    stopAnimation();
    emit signalDialogConfirmed();
}

void ZRSyncDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pConfirmButton->isEnabled()) {
        confirm();
    }
    event->accept();
}

void ZRSyncDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_pConfirmButton->isEnabled()) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            confirm();
        }
    } else if (key == Qt::Key_Escape) {
        emit signalCancelRequested();
    }
    event->accept();
}

void ZRSyncDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void ZRSyncDialog::closeEvent(QCloseEvent* event)
{
    // The main window takes the dialog down: once ended by the confirmation, while
    // running by stopping the synchronisation.
    if (m_pConfirmButton->isEnabled()) {
        confirm();
    } else {
        emit signalCancelRequested();
    }
    event->ignore();
}
