#include "ZRVideostreamer.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRErrorService.h"
#include "ZRGlobalObjectNotifier.h"
#include "ZRInputDialog.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaTimeText.h"
#include "ZRRestfulCommunicationService.h"
#include "ZRServiceTypes.h"
#include "ZRTextTable.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRubberBand>
#include <QScreen>
#include <QSlider>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 200;

qreal screenRatio()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QPushButton* makeButton(QWidget* parent, const char* name, int maximum)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("overrideGlobalButtonStyle", true);
    button->setMaximumSize(maximum, maximum);
    button->setStyleSheet(QStringLiteral("border:none;background:none;"));
    return button;
}

QToolButton* makeToolButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("overrideGlobalButtonStyle", true);
    button->setText(QStringLiteral("..."));
    button->setIconSize(QSize(21, 21));
    return button;
}

QScreen* screenOf(const QWidget* widget)
{
    QScreen* screen = widget->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

ZRVideostreamer::ZRVideostreamer(ZRMedia* media, int displayMode, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_pMedia(media)
    , m_displayMode(displayMode)
{
    setupForm();
    initPlayer();
    setLayoutMode(m_displayMode);
}

ZRVideostreamer::~ZRVideostreamer()
{
    disconnectRequest();
    releasePlayer();
    showCursorAgain();
}

void ZRVideostreamer::setupForm()
{
    setObjectName(QStringLiteral("ZRVideostreamer"));
    resize(429, 293);
    setWindowTitle(QStringLiteral("Form"));

    m_pVerticalLayout = new QVBoxLayout(this);
    m_pVerticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pVerticalLayout->setSpacing(0);
    m_pVerticalLayout->setContentsMargins(0, 0, 0, 0);

    m_pContentWidget = new QWidget(this);
    m_pContentWidget->setObjectName(QStringLiteral("contentWidgetVideoStreamer"));
    m_pContentWidget->setStyleSheet(QStringLiteral(
        "QWidget#contentWidgetVideoStreamer{border:1px solid lightgray;border-radius:5px;}"));
    m_pVerticalLayout->addWidget(m_pContentWidget);
    m_pContentLayout = new QVBoxLayout(m_pContentWidget);
    m_pContentLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    m_pContentLayout->setSpacing(0);
    m_pContentLayout->setContentsMargins(0, 0, 0, 0);

    m_pTitleWidget = new QWidget(m_pContentWidget);
    m_pTitleWidget->setObjectName(QStringLiteral("titleWidget"));
    m_pContentLayout->addWidget(m_pTitleWidget);
    m_pTitleLayout = new QHBoxLayout(m_pTitleWidget);
    m_pTitleLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pTitleLayout->setSpacing(0);
    m_pTitleLayout->setContentsMargins(0, 0, 0, 0);
    m_pLabelPlayerTypeIcon = new QLabel(m_pTitleWidget);
    m_pLabelPlayerTypeIcon->setObjectName(QStringLiteral("labelPlayerTypeIcon"));
    m_pLabelPlayerTypeIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pLabelPlayerTypeIcon->setMaximumSize(42, 21);
    m_pLabelPlayerTypeIcon->setStyleSheet(
        QStringLiteral("background:none;border:none;font: 9pt \"Arial\";color:black;"));
    m_pTitleLayout->addWidget(m_pLabelPlayerTypeIcon);
    m_pLabelTitle = new QLabel(m_pTitleWidget);
    m_pLabelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_pLabelTitle->setMaximumHeight(21);
    m_pLabelTitle->setStyleSheet(QStringLiteral("color:gray"));
    m_pTitleLayout->addWidget(m_pLabelTitle);
    m_pTitleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pVideoOptions = makeToolButton(m_pTitleWidget, "toolButtonVideoOptions");
    m_pTitleLayout->addWidget(m_pVideoOptions);
    m_pSwitchToLearnview = makeToolButton(m_pTitleWidget, "toolButtonSwitchToLearnview");
    m_pSwitchToLearnview->setIcon(QIcon(QStringLiteral(":/images/Mindorra_Icon")));
    m_pTitleLayout->addWidget(m_pSwitchToLearnview);

    m_pPlaceholderWidget = new QWidget(m_pContentWidget);
    m_pPlaceholderWidget->setObjectName(QStringLiteral("playerPlaceholderWidget"));
    m_pPlaceholderWidget->setSizePolicy(QSizePolicy::MinimumExpanding,
                                        QSizePolicy::MinimumExpanding);
    m_pPlaceholderWidget->setStyleSheet(QStringLiteral("background:none"));
    m_pPlaceholderWidget->setMouseTracking(true);
    m_pContentLayout->addWidget(m_pPlaceholderWidget);
    m_pPlaceholderLayout = new QHBoxLayout(m_pPlaceholderWidget);
    m_pPlaceholderLayout->setObjectName(QStringLiteral("playerPlaceholderLayout"));
    m_pPlaceholderLayout->setSpacing(0);
    m_pPlaceholderLayout->setContentsMargins(0, 0, 0, 0);

    m_pControlWidget = new QWidget(m_pContentWidget);
    m_pControlWidget->setObjectName(QStringLiteral("controlWidget"));
    m_pControlWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pControlWidget->setFixedHeight(32);
    m_pContentLayout->addWidget(m_pControlWidget);
    m_pControlLayout = new QHBoxLayout(m_pControlWidget);
    m_pControlLayout->setObjectName(QStringLiteral("controlLayout"));
    m_pControlLayout->setSpacing(0);
    m_pControlLayout->setContentsMargins(0, 0, 0, 0);

    m_pPlayPause = makeButton(m_pControlWidget, "toolButtonPlayPause", 30);
    m_pPlayPause->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pPlayPause->setCheckable(true);
    m_pPlayPause->setIconSize(QSize(24, 24));
    m_pControlLayout->addWidget(m_pPlayPause);
    m_pStop = makeButton(m_pControlWidget, "toolButtonStop", 30);
    m_pStop->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pStop->setIconSize(QSize(24, 24));
    setButtonImage(m_pStop, QStringLiteral(":/AV/ButtonStop"));
    m_pControlLayout->addWidget(m_pStop);
    m_pSeekSlider = new QSlider(Qt::Horizontal, m_pControlWidget);
    m_pSeekSlider->setObjectName(QStringLiteral("widgetSeekSlider"));
    m_pSeekSlider->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_pSeekSlider->setMaximumHeight(24);
    m_pSeekSlider->setStyleSheet(QStringLiteral("font: 9pt \"Arial\";"));
    m_pSeekSlider->setRange(0, 0);
    m_pControlLayout->addWidget(m_pSeekSlider);
    m_pLabelTime = new QLabel(QStringLiteral("00:00 / 00:00"), m_pControlWidget);
    m_pLabelTime->setObjectName(QStringLiteral("labelTime"));
    m_pLabelTime->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_pLabelTime->setMaximumHeight(24);
    m_pControlLayout->addWidget(m_pLabelTime);
    m_pControlLayout->addItem(new QSpacerItem(4, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pMute = makeButton(m_pControlWidget, "toolButtonMuteUnmute", 24);
    m_pMute->setMaximumSize(QWIDGETSIZE_MAX, 24);
    m_pMute->setCheckable(true);
    m_pMute->setIconSize(QSize(22, 22));
    setButtonImage(m_pMute, QStringLiteral(":/AV/Mute"));
    m_pControlLayout->addWidget(m_pMute);
    m_pVolumeSlider = new QSlider(Qt::Horizontal, m_pControlWidget);
    m_pVolumeSlider->setObjectName(QStringLiteral("widgetVolumeSlider"));
    m_pVolumeSlider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pVolumeSlider->setMaximumSize(60, 24);
    m_pVolumeSlider->setRange(0, 99);
    m_pControlLayout->addWidget(m_pVolumeSlider);
    m_pFullscreen = makeButton(m_pControlWidget, "pushButtonFullscreen", 30);
    m_pFullscreen->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pFullscreen->setFlat(true);
    m_pFullscreen->setStyleSheet(QString());
    m_pFullscreen->setIconSize(QSize(22, 22));
    m_pControlLayout->addWidget(m_pFullscreen);
    m_pResizeWidget = new QWidget(m_pControlWidget);
    m_pResizeWidget->setObjectName(QStringLiteral("resizeWidget"));
    m_pControlLayout->addWidget(m_pResizeWidget);
    m_pResizeLayout = new QVBoxLayout(m_pResizeWidget);
    m_pResizeLayout->setObjectName(QStringLiteral("layoutResizeLabel"));
    m_pResizeLayout->setSpacing(0);
    m_pResizeLayout->setContentsMargins(0, 0, 0, 0);
    m_pResizeLayout->addItem(new QSpacerItem(0, 100, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pResizeLabel = new QLabel(m_pResizeWidget);
    m_pResizeLabel->setObjectName(QStringLiteral("labelResizeBottomRight"));
    m_pResizeLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pResizeLabel->setMaximumSize(15, 15);
    m_pResizeLabel->setPixmap(QPixmap(QStringLiteral(":/images/sizegrip")));
    m_pResizeLabel->setScaledContents(true);
    m_pResizeLabel->setCursor(Qt::SizeFDiagCursor);
    m_pResizeLayout->addWidget(m_pResizeLabel);

    QMetaObject::connectSlotsByName(this);
}

void ZRVideostreamer::setButtonImage(QPushButton* button, const QString& resource, bool scaled)
{
    QPixmap pixmap(resource);
    if (scaled) {
        const qreal ratio = screenRatio();
        pixmap = pixmap.scaled(int(24 * ratio), int(44 * ratio), Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    button->setIcon(QIcon(pixmap));
}

void ZRVideostreamer::initPlayer()
{
    m_pPlayer = ZRMediaEngine::create();
    m_pRenderer = m_pPlayer->createRenderer();
    if (!m_pRenderer) {
        // Without a picture the streamer cannot play: its controls stay disabled.
        m_pPlayer.reset();
        m_pControlWidget->setEnabled(false);
        m_pVideoOptions->setEnabled(false);
        ZRInputDialog::showError(nullptr, ZRTextTable::text(15000), ZRTextTable::text(15001),
                                 ZRTextTable::text(16234));
        return;
    }
    m_pRenderer->setObjectName(QStringLiteral("videoRenderer"));
    m_pRenderer->setMouseTracking(true);
    m_pRenderer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_pRenderer->setWindowFlag(Qt::FramelessWindowHint);
    m_pRenderer->setFocusPolicy(Qt::StrongFocus);
    m_pRenderer->setAutoFillBackground(true);
    QPalette black = m_pRenderer->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_pRenderer->setPalette(black);
    m_pPlayer->setNotifyInterval(200);
    m_pPlayer->installEventFilter(this);
    m_pPlaceholderLayout->addWidget(m_pRenderer);
    m_rendererSize = m_pRenderer->size();
    setCursor(Qt::PointingHandCursor);
    m_pRenderer->installEventFilter(this);

    const qreal ratio = screenRatio();
    QPixmap icon(QStringLiteral(":/AV/VideoCategory"));
    icon = icon.scaled(int(42 * ratio), int(21 * ratio), Qt::KeepAspectRatio,
                       Qt::SmoothTransformation);
    icon.setDevicePixelRatio(ratio);
    m_pLabelPlayerTypeIcon->setPixmap(icon);
    setButtonImage(m_pFullscreen, QStringLiteral(":/AV/MaximizeVideo"));
    setButtonImage(m_pPlayPause, QStringLiteral(":/AV/ButtonPlay"));

    m_pRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    QPalette white = m_pRubberBand->palette();
    white.setBrush(QPalette::Highlight, QBrush(Qt::white));
    m_pRubberBand->setPalette(white);

    if (m_displayMode == 0) {
        m_pSwitchToLearnview->hide();
        m_pResizeWidget->show();
    } else if (m_displayMode == 1) {
        m_pSwitchToLearnview->show();
        m_pResizeWidget->hide();
        m_pContentWidget->setStyleSheet(QStringLiteral("border:none"));
    }
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_pRubberBand->setMinimumSize(kMinimumWidth, kMinimumHeight);

    m_pOptionsWidget = new QWidget(this);
    m_pOptionsWidget->setObjectName(QStringLiteral("optionsWidget"));
    m_pOptionsWidget->setFixedSize(250, 40);
    m_pOptionsWidget->setAttribute(Qt::WA_StyledBackground);
    m_pOptionsWidget->setStyleSheet(
        QStringLiteral("QLabel{color:white;}QWidget#optionsWidget{background:rgb(93,93,93);}"));
    auto* form = new QFormLayout(m_pOptionsWidget);
    m_pResolutionComboBox = new QComboBox(m_pOptionsWidget);
    m_pResolutionComboBox->setObjectName(QStringLiteral("resolutionComboBox"));
    m_pResolutionComboBox->addItems(
        {QStringLiteral("hi"), QStringLiteral("mid"), QStringLiteral("low")});
    m_pResolutionComboBox->setMaxVisibleItems(3);
    m_pResolutionComboBox->setFrame(true);
    form->addRow(ZRTextTable::text(1958), m_pResolutionComboBox);
    QFile sheet(QStringLiteral(":/qss/videostreamer.css"));
    if (sheet.open(QIODevice::ReadOnly)) {
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    m_pOptionsWidget->hide();

    m_pVideoOptions->setCheckable(true);
    m_pVideoOptions->setStyleSheet(QStringLiteral("background:none;border:none"));
    m_pVideoOptions->setIcon(QIcon(QStringLiteral(":/images/Zahnrad_white")));

    m_pShowOptionsAnimation = new QPropertyAnimation(m_pOptionsWidget, "pos", this);
    m_pHideOptionsAnimation = new QPropertyAnimation(m_pOptionsWidget, "pos", this);

    m_pHideControlsTimer = new QTimer(this);
    m_pHideCursorTimer = new QTimer(this);
    m_pReactivateTimer = new QTimer(this);
    connect(m_pReactivateTimer, &QTimer::timeout, this, &ZRVideostreamer::slotActivateControls);

    connectSignals();
    // 20 is the medium's own level, shown as 30 of the slider's 0 to 99 at the start.
    m_pVolumeSlider->setValue(20 * 150 / 100);
    on_widgetVolumeSlider_sliderMoved(100);
    on_widgetVolumeSlider_sliderMoved(m_pVolumeSlider->value());
}

void ZRVideostreamer::connectSignals()
{
    connect(m_pPlayer.get(), &ZRMediaEngine::positionChanged, this, &ZRVideostreamer::slotTick,
            Qt::UniqueConnection);
    connect(m_pPlayer.get(), &ZRMediaEngine::stopped, this,
            &ZRVideostreamer::on_toolButtonStop_clicked);
    connect(m_pPlayer.get(), &ZRMediaEngine::error, this, &ZRVideostreamer::slotErrorOccurred);
    connect(m_pVolumeSlider, &QSlider::valueChanged, this,
            &ZRVideostreamer::on_widgetVolumeSlider_sliderMoved);
    connect(m_pPlayer.get(), &ZRMediaEngine::started, this, &ZRVideostreamer::slotPlaybackStarted);
    // The engine learns the duration after playback began.
    connect(m_pPlayer.get(), &ZRMediaEngine::durationChanged, this,
            [this](qint64 duration) { m_pSeekSlider->setRange(0, int(duration)); });
    connect(m_pResolutionComboBox, &QComboBox::currentTextChanged, this,
            &ZRVideostreamer::slotComboboxResolutionChanged);
    connect(m_pVideoOptions, &QToolButton::toggled, this,
            &ZRVideostreamer::slotOptionsButtonToggled);
    connect(m_pHideOptionsAnimation, &QPropertyAnimation::finished, m_pOptionsWidget,
            &QWidget::hide);
    connect(m_pSwitchToLearnview, &QToolButton::clicked, this,
            &ZRVideostreamer::signalSwitchToLearnview);
}

void ZRVideostreamer::setTimings(int controlsLock, int hideControls, int hideCursor)
{
    m_controlsLock = controlsLock;
    m_hideControlsAfter = hideControls;
    m_hideCursorAfter = hideCursor;
}

void ZRVideostreamer::loadStreamUrl(const QString& source)
{
    m_streamUrl = source;
    if (!m_pPlayer || !localFile().isEmpty()) {
        // A local file is deciphered at the first play.
        return;
    }
    m_pPlayer->load(QUrl(source));
}

void ZRVideostreamer::setTitle(const QString& title)
{
    m_pLabelTitle->setText(title);
}

void ZRVideostreamer::setSwitchToLearnviewToolTip(const QString& lessonTitle)
{
    m_pSwitchToLearnview->setToolTip(ZRTextTable::text(28694).arg(lessonTitle));
}

QString ZRVideostreamer::localFile() const
{
    if (m_streamUrl.isEmpty()) {
        return QString();
    }
    const QFileInfo file(m_streamUrl);
    return file.isFile() ? file.absoluteFilePath() : QString();
}

void ZRVideostreamer::on_toolButtonPlayPause_clicked()
{
    if (!m_pPlayer || m_errorOccurred || m_pReactivateTimer->isActive()) {
        return;
    }
    slotDeactivateControls();
    if (m_pPlayer->isPlaying()) {
        setButtonImage(m_pPlayPause,
                       m_pPlayer->isPaused() ? QStringLiteral(":/AV/ButtonPause")
                                             : QStringLiteral(":/AV/ButtonPlay"),
                       true);
        m_pPlayer->pause(!m_pPlayer->isPaused());
        return;
    }
    if (m_pPlayer->isLoaded()) {
        setButtonImage(m_pPlayPause, QStringLiteral(":/AV/ButtonPause"));
        m_pPlayer->pause(true);
        m_pPlayer->play();
        return;
    }
    const QString file = localFile();
    if (!file.isEmpty()) {
        QString path = file;
        if (ZRPlainMediaCopy::isEnciphered(file)) {
            if (!m_copy.make(file, m_pMedia ? m_pMedia->originalName() : file)) {
                slotErrorOccurred(-1, m_copy.failure());
                return;
            }
            path = m_copy.path();
        }
        resetTimeline();
        setButtonImage(m_pPlayPause, QStringLiteral(":/AV/ButtonPause"));
        m_pPlayer->pause(true);
        m_pPlayer->play(QUrl::fromLocalFile(path));
        return;
    }
    requestStreamUrl();
}

void ZRVideostreamer::requestStreamUrl()
{
    if (!m_pMedia) {
        return;
    }
    qlonglong cloudId = m_pMedia->cloudID();
    if (cloudId <= 0) {
        ZRDatabase* database = getDatabase();
        if (database) {
            cloudId =
                database->getCloudIDForLocalID(m_pMedia->id(), ZRTextTable::systemText(29946));
        }
    }
    if (cloudId <= 0) {
        return;
    }
    disconnectRequest();
    m_pRequest = ZRRestfulCommunicationService::instance()->getVideostreamingUrl(cloudId);
    if (!m_pRequest) {
        return;
    }
    m_pRequest->setAsker(this);
    connect(m_pRequest, &ZRCloudReply::finished, this,
            [this](const QVariant& url) { slotVideoStreamingURLRetrieved(url.toString()); });
    connect(m_pRequest, &ZRCloudReply::failed, this, &ZRVideostreamer::slotCouldNotRetrieveUrl);
}

void ZRVideostreamer::disconnectRequest()
{
    if (m_pRequest) {
        m_pRequest->abort();
    }
    m_pRequest = nullptr;
}

void ZRVideostreamer::slotVideoStreamingURLRetrieved(QString url)
{
    disconnectRequest();
    url.append(QStringLiteral("&res=vp9_%1").arg(m_resolution));
    loadStreamUrl(url);
    playLoadedStream();
}

void ZRVideostreamer::playLoadedStream()
{
    if (!m_pPlayer) {
        return;
    }
    resetTimeline();
    connect(m_pPlayer.get(), &ZRMediaEngine::positionChanged, this, &ZRVideostreamer::slotTick,
            Qt::UniqueConnection);
    setButtonImage(m_pPlayPause, QStringLiteral(":/AV/ButtonPause"));
    m_pPlayer->pause(true);
    m_pPlayer->play(QUrl(m_streamUrl));
}

void ZRVideostreamer::slotCouldNotRetrieveUrl(ErrorObject* error_obj)
{
    if (!error_obj) {
        return;
    }
    error_obj->setHandledBy(QStringLiteral("ZRVideostreamer"),
                            QStringLiteral("slotCouldNotRetrieveUrl"), true);
    m_errorOccurred = true;
    disconnectRequest();
    ZRLogger::instance()->error(
        QStringLiteral("ZRVideoStreamer: Could not retrieve the Video URL for %1, id %2 from "
                       "the server.")
            .arg(m_pMedia ? m_pMedia->originalName() : QString())
            .arg(m_pMedia ? m_pMedia->cloudID() : 0));
}

void ZRVideostreamer::resetTimeline()
{
    if (!m_fullscreen && m_pRenderer) {
        m_rendererSize = m_pRenderer->size();
    }
    m_pSeekSlider->setRange(0, int(m_pPlayer ? m_pPlayer->duration() : 0));
    slotTick(0);
}

void ZRVideostreamer::slotTick(qlonglong position)
{
    if (!m_pSeekSlider->isSliderDown()) {
        m_pSeekSlider->setValue(int(position));
    }
    m_pLabelTime->setText(formatTimeText(position));
}

QString ZRVideostreamer::formatTimeText(qint64 position) const
{
    const qint64 duration = m_pPlayer ? m_pPlayer->duration() : 0;
    return ZRMediaTimeText::format(position / 1000, duration / 1000);
}

void ZRVideostreamer::slotPlaybackStarted()
{
    m_pSeekSlider->setRange(0, int(m_pPlayer->duration()));
}

void ZRVideostreamer::on_widgetSeekSlider_sliderReleased()
{
    if (!m_pPlayer) {
        return;
    }
    const int value = m_pSeekSlider->value();
    slotTick(value);
    m_pPlayer->pause(true);
    m_pPlayer->seek(value);
    m_pPlayer->pause(false);
    slotDeactivateControls();
}

void ZRVideostreamer::on_widgetSeekSlider_sliderMoved(int position)
{
    QToolTip::showText(QCursor::pos(), formatTimeText(position), this, rect());
}

void ZRVideostreamer::on_toolButtonStop_clicked()
{
    if (!m_pPlayer || !(m_pPlayer->isPlaying() || m_pSeekSlider->value() > 0)) {
        return;
    }
    slotDeactivateControls();
    m_pSeekSlider->setValue(0);
    slotTick(0);
    setButtonImage(m_pPlayPause, QStringLiteral(":/AV/ButtonPlay"));
    m_pPlayer->setPosition(0);
    m_pPlayer->pause(true);
    m_pPlayer->stop();
}

void ZRVideostreamer::on_widgetVolumeSlider_sliderMoved(int position)
{
    if (m_pPlayer) {
        m_pPlayer->setVolume(std::min(100, 5 * position));
    }
    QString icon;
    if (position <= 25) {
        icon = QStringLiteral(":/AV/Mute");
    } else if (position <= 50) {
        icon = QStringLiteral(":/AV/VolumeSilent");
    } else if (position <= 75) {
        icon = QStringLiteral(":/AV/VolumeMedium");
    } else {
        icon = QStringLiteral(":/AV/VolumeLoud");
    }
    setButtonImage(m_pMute, icon);
    if (position > 0) {
        m_lastVolume = position;
    }
}

void ZRVideostreamer::on_toolButtonMuteUnmute_toggled(bool checked)
{
    m_pVolumeSlider->setValue(checked ? 0 : m_lastVolume);
    on_widgetVolumeSlider_sliderMoved(m_pVolumeSlider->value());
}

void ZRVideostreamer::slotComboboxResolutionChanged(const QString& resolution)
{
    m_resolution = resolution;
}

void ZRVideostreamer::slotOptionsButtonToggled(bool checked)
{
    if (checked) {
        m_pVideoOptions->setIcon(QIcon(QStringLiteral(":/images/Zahnrad")));
        const QPoint p = m_pVideoOptions->mapTo(this, m_pVideoOptions->rect().bottomLeft());
        m_pOptionsWidget->move(p.x() - m_pOptionsWidget->width(), 0);
        m_pShowOptionsAnimation->setDuration(150);
        m_pShowOptionsAnimation->setStartValue(m_pOptionsWidget->pos());
        m_pShowOptionsAnimation->setEndValue(QPoint(m_pOptionsWidget->x(), p.y() + 5));
        m_pOptionsWidget->show();
        m_pOptionsWidget->raise();
        m_pShowOptionsAnimation->start();
    } else {
        m_pVideoOptions->setIcon(QIcon(QStringLiteral(":/images/Zahnrad_white")));
        m_pHideOptionsAnimation->setDuration(150);
        m_pHideOptionsAnimation->setStartValue(m_pOptionsWidget->pos());
        m_pHideOptionsAnimation->setEndValue(QPoint(m_pOptionsWidget->x(), 0));
        m_pHideOptionsAnimation->start();
    }
}

void ZRVideostreamer::slotErrorOccurred(int code, const QString& text)
{
    Q_UNUSED(code)
    m_errorOccurred = true;
    // Every error of the engine stops playback, so the time and the button go back.
    slotTick(0);
    setButtonImage(m_pPlayPause, QStringLiteral(":/AV/ButtonPlay"));
    ZRLogger::instance()->error(QStringLiteral("Error in ZRVideostreamer occured: %1").arg(text));
}

void ZRVideostreamer::slotHideFullscreenControls()
{
    m_pControlWidget->hide();
}

void ZRVideostreamer::slotHideMouseCursor()
{
    const QCursor* current = QApplication::overrideCursor();
    if (current && current->shape() == Qt::BlankCursor) {
        return;
    }
    QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_cursorHidden = true;
}

void ZRVideostreamer::showCursorAgain()
{
    if (m_cursorHidden) {
        QApplication::restoreOverrideCursor();
        m_cursorHidden = false;
    }
}

void ZRVideostreamer::slotActivateControls()
{
    m_pPlayPause->setEnabled(true);
    m_pSeekSlider->setEnabled(true);
    m_pReactivateTimer->stop();
}

void ZRVideostreamer::slotDeactivateControls()
{
    m_pPlayPause->setEnabled(false);
    m_pSeekSlider->setEnabled(false);
    m_pReactivateTimer->start(m_controlsLock);
}

void ZRVideostreamer::on_pushButtonFullscreen_clicked()
{
    if (!m_pRenderer) {
        return;
    }
    if (m_fullscreen) {
        leaveFullscreen();
    } else {
        enterFullscreen();
    }
}

void ZRVideostreamer::enterFullscreen()
{
    ZRGlobalObjectNotifier::instance()->emitSignal(0);
    if (m_pOptionsWidget->isVisible()) {
        m_pOptionsWidget->hide();
    }
    m_rendererSize = m_pRenderer->size();
    m_pPlaceholderLayout->removeWidget(m_pRenderer);
    QScreen* screen = screenOf(m_pRenderer);
    const QRect area = screen->geometry();
    m_pRenderer->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Sized and centred before it goes full screen: resizing a window afterwards ends its
    // full screen, and without a window manager the window stays where it was put.
    m_pRenderer->resize(area.width(), area.height());
    m_pRenderer->move(area.center() - QPoint(m_pRenderer->width() / 2, m_pRenderer->height() / 2));
    m_pRenderer->setWindowState(Qt::WindowFullScreen);
    m_pRenderer->showFullScreen();
    m_pRenderer->show();
    m_fullscreen = true;
    setButtonImage(m_pFullscreen, QStringLiteral(":/AV/MinimizeVideo"));
    m_pResizeWidget->hide();
    m_pSwitchToLearnview->hide();
    setLayoutMode(2);
    connect(m_pHideControlsTimer, &QTimer::timeout, this,
            &ZRVideostreamer::slotHideFullscreenControls, Qt::UniqueConnection);
    connect(m_pHideCursorTimer, &QTimer::timeout, this, &ZRVideostreamer::slotHideMouseCursor,
            Qt::UniqueConnection);
    m_pHideControlsTimer->start(m_hideControlsAfter);
    m_pHideCursorTimer->start(m_hideCursorAfter);
}

void ZRVideostreamer::leaveFullscreen()
{
    m_fullscreen = false;
    const bool pausedForTheChange = m_pPlayer && m_pPlayer->isPlaying() && !m_pPlayer->isPaused();
    if (pausedForTheChange) {
        m_pPlayer->pause(true);
    }
    m_pHideControlsTimer->stop();
    m_pHideCursorTimer->stop();
    m_pHideControlsTimer->disconnect(this);
    m_pHideCursorTimer->disconnect(this);
    m_pRenderer->setWindowState(Qt::WindowNoState);
    m_pRenderer->setWindowFlags(Qt::Widget);
    m_pPlaceholderLayout->addWidget(m_pRenderer);
    m_pRenderer->showNormal();
    m_pRenderer->resize(m_rendererSize);
    setButtonImage(m_pFullscreen, QStringLiteral(":/AV/MaximizeVideo"));
    m_pResizeWidget->setVisible(m_displayMode == 0);
    m_pSwitchToLearnview->setVisible(m_displayMode == 1);
    m_pResizeLabel->setFixedSize(15, 15);
    setLayoutMode(m_displayMode);
    if (pausedForTheChange) {
        m_pPlayer->pause(false);
    }
    ZRGlobalObjectNotifier::instance()->emitSignal(1);
    showCursorAgain();
    m_pRenderer->setFocus();
    m_pRenderer->raise();
}

void ZRVideostreamer::setLayoutMode(int mode)
{
    if (mode == 0) {
        m_pContentLayout->setContentsMargins(6, 6, 6, 4);
        m_pContentLayout->setSpacing(4);
        m_pPlaceholderLayout->setContentsMargins(0, 0, 0, 0);
        m_pTitleLayout->setContentsMargins(0, 0, 0, 0);
        m_pResizeLayout->setContentsMargins(8, 0, 0, 4);
        m_pTitleWidget->show();
        dockControlBar();
    } else if (mode == 1) {
        m_pContentLayout->setContentsMargins(6, 6, 6, 6);
        m_pContentLayout->setSpacing(11);
        m_pPlaceholderLayout->setContentsMargins(6, 0, 2, 0);
        m_pTitleLayout->setContentsMargins(6, 0, 0, 0);
        m_pTitleWidget->show();
        dockControlBar();
    } else if (mode == 2) {
        floatControlBar();
    }
    m_pTitleLayout->setSpacing(20);
    m_pControlLayout->setContentsMargins(0, 0, 0, 0);
    m_pControlLayout->setSpacing(4);
    m_pPlaceholderLayout->setSpacing(0);
}

void ZRVideostreamer::dockControlBar()
{
    if (m_pControlWidget->parentWidget() == m_pContentWidget) {
        return;
    }
    m_pControlWidget->setParent(m_pContentWidget);
    m_pControlWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pControlWidget->setStyleSheet(QString());
    m_pControlWidget->setContentsMargins(0, 0, 0, 0);
    m_pControlWidget->unsetCursor();
    m_pControlWidget->setMinimumWidth(0);
    m_pControlWidget->setMaximumWidth(QWIDGETSIZE_MAX);
    m_pContentLayout->addWidget(m_pControlWidget);
    m_pControlWidget->show();
}

void ZRVideostreamer::floatControlBar()
{
    if (!m_pRenderer) {
        return;
    }
    m_pContentLayout->removeWidget(m_pControlWidget);
    m_pControlWidget->setParent(m_pRenderer);
    m_pControlWidget->setAttribute(Qt::WA_StyledBackground);
    m_pControlWidget->setStyleSheet(QStringLiteral(
        "QWidget#controlWidget { background: white; border: 1px solid gray; border-radius:3px }"));
    m_pControlWidget->setContentsMargins(4, 4, 4, 4);
    m_pControlWidget->setCursor(Qt::PointingHandCursor);
    const QRect screen = screenOf(m_pRenderer)->geometry();
    m_pControlWidget->setMinimumWidth(screen.width() - screen.width() / 2);
    m_pControlWidget->adjustSize();
    m_pControlWidget->move((screen.width() - m_pControlWidget->width()) / 2,
                           (screen.height() - m_pControlWidget->height()) -
                               int(0.015 * screen.height()));
    m_pControlWidget->show();
    m_pControlWidget->raise();
}

bool ZRVideostreamer::eventFilter(QObject* watched, QEvent* event)
{
    const bool onRenderer = m_pRenderer && watched == m_pRenderer.data();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (onRenderer) {
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (onRenderer) {
            event->accept();
            on_pushButtonFullscreen_clicked();
            return true;
        }
        break;
    case QEvent::Close:
        if (onRenderer && m_fullscreen) {
            // The program goes on: closing the full-screen window only leaves full screen.
            event->ignore();
            leaveFullscreen();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_fullscreen) {
            showCursorAgain();
            m_pHideControlsTimer->start(m_hideControlsAfter);
            m_pHideCursorTimer->start(m_hideCursorAfter);
            if (m_pControlWidget->isHidden()) {
                m_pControlWidget->show();
                m_pControlWidget->raise();
            }
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space) {
            on_toolButtonPlayPause_clicked();
        } else if (key == Qt::Key_F) {
            on_pushButtonFullscreen_clicked();
            return true;
        } else if (key == Qt::Key_Escape && m_fullscreen) {
            on_pushButtonFullscreen_clicked();
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ZRVideostreamer::mousePressEvent(QMouseEvent* event)
{
    const QRect grip(m_pResizeLabel->mapTo(this, QPoint(0, 0)), m_pResizeLabel->size());
    if (m_displayMode == 0 && m_pResizeLabel->isVisible() && grip.contains(event->pos())) {
        m_resizing = true;
        m_resizeOrigin = rect().topLeft();
        m_pRubberBand->setGeometry(QRect(m_resizeOrigin, rect().bottomRight()));
        m_pRubberBand->show();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ZRVideostreamer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_resizing && event->pos().x() > pos().x() && event->pos().y() > pos().y()) {
        const QPoint extent = event->pos() - m_resizeOrigin;
        m_pRubberBand->setGeometry(
            QRect(m_resizeOrigin, QSize(extent.x(), extent.y())).normalized());
        resize(m_pRubberBand->size().expandedTo(QSize(kMinimumWidth, kMinimumHeight)));
        emit signalSizeChanged(size());
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ZRVideostreamer::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_resizing) {
        m_pRubberBand->hide();
        m_resizing = false;
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ZRVideostreamer::releasePlayer()
{
    m_pMedia = nullptr;
    if (!m_pRenderer || !m_pPlayer) {
        m_pPlayer.reset();
        return;
    }
    if (m_fullscreen) {
        m_fullscreen = false;
        m_pHideControlsTimer->stop();
        m_pHideCursorTimer->stop();
        dockControlBar();
    }
    m_pRenderer->removeEventFilter(this);
    m_pPlayer->removeEventFilter(this);
    m_pPlayer->disconnect(this);
    if (m_pPlayer->isPlaying() || m_pSeekSlider->value() > 0) {
        m_pPlayer->pause(true);
        m_pPlayer->stop();
    }
    // The engine lets go of its picture before the picture goes.
    m_pPlayer.reset();
    delete m_pRenderer.data();
    m_copy.remove();
}
