#include "ZRMediaPlayer2.h"

#include "ZRErrorObj.h"
#include "ZRInputDialog.h"
#include "ZRLogger.h"
#include "ZRMedia.h"
#include "ZRMediaPlayerOwner.h"
#include "ZRMediaTimeText.h"
#include "ZRModelFolders.h"
#include "ZRStyleSheets.h"
#include "ZRTextTable.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr int kAudioType = 3;

const char* const kTimeLabelStyle = "background:none;border:none;font: %1 \"Arial\";color:black;";

qreal screenRatio()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QPixmap typeIcon(const QString& resource)
{
    const qreal ratio = screenRatio();
    QPixmap pixmap(resource);
    pixmap = pixmap.scaled(int(42 * ratio), int(21 * ratio), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& icon)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("overrideGlobalButtonStyle", true);
    button->setIcon(QIcon(icon));
    button->setMaximumHeight(24);
    return button;
}

} // namespace

ZRMediaPlayer2::ZRMediaPlayer2(ZRMedia* media, QWidget* parent) : QWidget(parent), m_pMedia(media)
{
    if (!media) {
        throw std::runtime_error("Media object may not be NULL");
    }
    setupForm();
    QFile sheet(QStringLiteral(":/qss/recources/qss/general/phonon.css"));
    if (sheet.open(QIODevice::ReadOnly)) {
        setStyleSheet(styleSheet() + QString::fromUtf8(sheet.readAll()));
    }

    m_pEngine = ZRMediaEngine::create();
    m_pLabelPlayerTypeIcon->setPixmap(typeIcon(media->typeValue() == kAudioType
                                                   ? QStringLiteral(":/AV/AudioCategory")
                                                   : QStringLiteral(":/AV/VideoCategory")));
    updateDurationInfo(0);

    connect(m_pEngine.get(), &ZRMediaEngine::positionChanged, this,
            &ZRMediaPlayer2::slotPositionChanged);
    connect(m_pEngine.get(), &ZRMediaEngine::durationChanged, this,
            &ZRMediaPlayer2::slotDurationChanged);
    connect(m_pEngine.get(), &ZRMediaEngine::stateChanged, this,
            &ZRMediaPlayer2::slotPlaybackStateChanged);
    connect(m_pEngine.get(), &ZRMediaEngine::loadedChanged, this, &ZRMediaPlayer2::statusChanged);
    connect(m_pEngine.get(), &ZRMediaEngine::error, this,
            [this](int code, const QString&) { sloterror(code); });
    connect(m_pVolumeSlider, &QSlider::valueChanged, this, &ZRMediaPlayer2::slotVolumeChanged);
    connect(m_pPlayPause, &QPushButton::toggled, this,
            &ZRMediaPlayer2::slotToolButtonPlayPauseToggled);
    connect(m_pStop, &QPushButton::clicked, m_pEngine.get(), &ZRMediaEngine::stop);
    connect(m_pStop, &QPushButton::clicked, this, &ZRMediaPlayer2::slotPlaybackFinished);
    connect(m_pMute, &QPushButton::toggled, this, &ZRMediaPlayer2::slotToolButtonMuteToggled);
    connect(m_pDelete, &QPushButton::clicked, this, &ZRMediaPlayer2::slotToolButtonDeleteMedia);
    connect(m_pSeekSlider, &QSlider::sliderMoved, this, &ZRMediaPlayer2::slotSeeked);

    m_pSeekSlider->setRange(0, int(m_pEngine->duration() / 1000));
    m_pGroupBox->setTitle(
        m_pGroupBox->fontMetrics().elidedText(media->originalName(), Qt::ElideRight, width() - 30));
    m_groupBoxStyleTemplate = QStringLiteral(
        "QGroupBox {\n\tbackground: qlineargradient(spread:pad, x1:0.472, y1:1, x2:0.477364, "
        "y2:0, stop:0 rgba(227, 227, 227, 255), stop:0.494318 rgba(201, 223, 255, 0));\n\tfont: "
        "italic %1 \"Arial\";color:rgb(124, 124, "
        "124);\n\t%3\tmargin-top:%2;\n}\n\nQGroupBox::title "
        "{\n\tsubcontrol-origin: margin;\n    subcontrol-position: top center; /* position at "
        "the top center */\t\n}");
    applyGroupBoxStyle(QStringLiteral("border: 1px solid lightgray;\n\tborder-radius:3px;\n"));
    m_pVolumeSlider->setValue(100);
    applyPlacement();
    updateDurationInfo(0);
}

ZRMediaPlayer2::~ZRMediaPlayer2()
{
    m_pEngine->disconnect(this);
    m_pEngine->stop();
    hide();
    m_pEngine->load(QUrl());
    m_copy.remove();
}

void ZRMediaPlayer2::setupForm()
{
    setObjectName(QStringLiteral("ZRMediaPlayer2"));
    resize(537, 60);
    setMinimumHeight(60);
    setStyleSheet(QStringLiteral("background:none"));

    m_pVerticalLayout2 = new QVBoxLayout(this);
    m_pVerticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_pVerticalLayout2->setSpacing(0);
    m_pVerticalLayout2->setContentsMargins(2, 2, 2, 2);

    m_pWidgetVideoPlayer = new QWidget(this);
    m_pWidgetVideoPlayer->setObjectName(QStringLiteral("widgetVideoPlayer"));
    m_pVerticalLayout2->addWidget(m_pWidgetVideoPlayer);

    m_pWidget = new QWidget(this);
    m_pWidget->setObjectName(QStringLiteral("widget"));
    m_pWidget->setMinimumHeight(45);
    auto* verticalLayout = new QVBoxLayout(m_pWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pVerticalLayout2->addWidget(m_pWidget);

    m_pGroupBox = new QGroupBox(m_pWidget);
    m_pGroupBox->setObjectName(QStringLiteral("groupBox"));
    m_pGroupBox->setFlat(true);
    verticalLayout->addWidget(m_pGroupBox);
    auto* horizontalLayout = new QHBoxLayout(m_pGroupBox);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(5, 0, 5, 0);

    m_pLabelPlayerTypeIcon = new QLabel(m_pGroupBox);
    m_pLabelPlayerTypeIcon->setObjectName(QStringLiteral("labelPlayerTypeIcon"));
    m_pLabelPlayerTypeIcon->setStyleSheet(
        QStringLiteral("background:none;border:none;font: 9pt \"Arial\";color:black;"));
    horizontalLayout->addWidget(m_pLabelPlayerTypeIcon);

    auto* controls = new QHBoxLayout;
    controls->setObjectName(QStringLiteral("horizontalLayout_3"));
    controls->setSpacing(3);
    controls->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addLayout(controls);

    const QString flat = QStringLiteral("border:none;background:none;");
    m_pPlayPause =
        makeButton(m_pGroupBox, "toolButtonPlayPause", QStringLiteral(":/AV/ButtonPlay"));
    m_pPlayPause->setCheckable(true);
    m_pPlayPause->setStyleSheet(flat);
    controls->addWidget(m_pPlayPause);
    m_pStop = makeButton(m_pGroupBox, "toolButtonStop", QStringLiteral(":/AV/ButtonStop"));
    m_pStop->setStyleSheet(flat);
    controls->addWidget(m_pStop);

    m_pSeekSlider = new QSlider(Qt::Horizontal, m_pGroupBox);
    m_pSeekSlider->setObjectName(QStringLiteral("widgetSeekSlider"));
    m_pSeekSlider->setMaximumHeight(24);
    controls->addWidget(m_pSeekSlider);

    m_pMute = makeButton(m_pGroupBox, "toolButtonMuteUnmute", QStringLiteral(":/AV/Mute"));
    m_pMute->setCheckable(true);
    m_pMute->setStyleSheet(flat);
    controls->addWidget(m_pMute);

    m_pLabelTime = new QLabel(QStringLiteral("00:00 / 00:00"), m_pGroupBox);
    m_pLabelTime->setObjectName(QStringLiteral("labelTime"));
    m_pLabelTime->setMaximumHeight(24);
    controls->addWidget(m_pLabelTime);
    controls->addItem(new QSpacerItem(4, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    m_pVolumeSlider = new QSlider(Qt::Horizontal, m_pGroupBox);
    m_pVolumeSlider->setObjectName(QStringLiteral("widgetVolumeSlider"));
    m_pVolumeSlider->setRange(0, 100);
    m_pVolumeSlider->setMaximumSize(80, 24);
    controls->addWidget(m_pVolumeSlider);

    m_pDelete = makeButton(m_pGroupBox, "toolButtonDeleteMedia",
                           QStringLiteral(":/images/recources/img/audiovideo/close.png"));
    m_pDelete->setIconSize(QSize(21, 21));
    m_pDelete->setCursor(Qt::PointingHandCursor);
    m_pDelete->setStyleSheet(flat);
    controls->addWidget(m_pDelete);
}

void ZRMediaPlayer2::applyGroupBoxStyle(const QString& border)
{
    m_pGroupBox->setStyleSheet(
        m_groupBoxStyleTemplate.arg(QStringLiteral("9pt"), QStringLiteral("2ex"), border));
    m_pLabelTime->setStyleSheet(QString::fromLatin1(kTimeLabelStyle).arg(QStringLiteral("8pt")));
    ZRStyleSheets::repolish(m_pGroupBox);
    ZRStyleSheets::repolish(m_pLabelTime);
}

void ZRMediaPlayer2::setLessonViewStyle()
{
    m_pWidget->setStyleSheet(QStringLiteral(
        "QWidget#widget{background:white;border: 1px solid lightgray;\n\tborder-radius:"
        "3px;}"));
    applyGroupBoxStyle(QStringLiteral("border: none;\n"));
}

void ZRMediaPlayer2::applyPlacement()
{
    using Kind = ZRMediaPlayerOwner::Kind;
    bool connectDeletions = false;
    QObject* end = nullptr;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const auto* owner = dynamic_cast<ZRMediaPlayerOwner*>(ancestor);
        if (!owner) {
            continue;
        }
        if (owner->mediaPlayerOwnerKind() == Kind::CardEditor) {
            end = ancestor;
            break;
        }
        if (owner->mediaPlayerOwnerKind() == Kind::TextEdit) {
            const int kind = owner->mediaPlayerTextEditType();
            if (kind >= 0 && kind <= 2) {
                m_pDelete->hide();
            } else if (kind >= 3 && kind <= 6) {
                const int mark = owner->mediaPlayerLearnViewMark();
                if (mark == 0) {
                    connectDeletions = true;
                } else if (mark == 1) {
                    connectDeletions = false;
                }
            }
        }
    }
    if (!end) {
        for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            const auto* owner = dynamic_cast<ZRMediaPlayerOwner*>(ancestor);
            if (!owner) {
                continue;
            }
            if (owner->mediaPlayerOwnerKind() == Kind::LearnView) {
                end = ancestor;
                break;
            }
            if (owner->mediaPlayerOwnerKind() == Kind::TextEdit) {
                m_pDelete->hide();
                connectDeletions = false;
                end = ancestor;
                break;
            }
        }
    }
    if (connectDeletions && end &&
        end->metaObject()->indexOfSlot("slotDeleteAndUpdateVocabMedia(ZRMedia*)") >= 0) {
        connect(this, SIGNAL(signalDeleteAndUpdateVocabMedia(ZRMedia*)), end,
                SLOT(slotDeleteAndUpdateVocabMedia(ZRMedia*)));
    }
}

QIcon ZRMediaPlayer2::scaledIcon(const QString& resource) const
{
    QPixmap pixmap(resource);
    pixmap.setDevicePixelRatio(screenRatio());
    return QIcon(pixmap);
}

QString ZRMediaPlayer2::findMediaFile() const
{
    const QString folder = ZRModelFolders::mediaDirectory();
    if (folder.isEmpty()) {
        ZRLogger::instance()->error(QStringLiteral(
            "ZRMediaPlayer2::initplayer: Could not get the default media directory path!"));
    }
    const QString path = folder + QStringLiteral("/") + m_pMedia->mediaName();
    if (QFileInfo(path).isFile()) {
        return path;
    }
    const QString braced = QStringLiteral("{") + path + QStringLiteral("}");
    if (QFileInfo(braced).isFile()) {
        return braced;
    }
    return QString();
}

void ZRMediaPlayer2::initplayer()
{
    slotDurationChanged(0);
    const QString path = findMediaFile();
    if (path.isEmpty()) {
        const QString folder = ZRModelFolders::mediaDirectory();
        ZRLogger::instance()->error(QStringLiteral("Requested media file \"%1\" which does not "
                                                   "exist. Playback of non-existent files is "
                                                   "not supported.")
                                        .arg(folder + QStringLiteral("/") + m_pMedia->mediaName()));
        m_missingFile = true;
        setEnabled(false);
        ZRInputDialog::showError(nullptr, ZRTextTable::text(29391),
                                 ZRTextTable::text(3959).arg(QStringLiteral("Mindorra")),
                                 ZRTextTable::text(16234), ZRErrorObj());
        return;
    }
    m_pEngine->load(QUrl());
    if (!m_copy.make(path, m_pMedia->originalName())) {
        return;
    }
    m_loaded = true;
    m_pEngine->load(QUrl::fromLocalFile(m_copy.path()));
}

void ZRMediaPlayer2::stopAndRelease()
{
    m_pEngine->stop();
    if (m_loaded) {
        m_pEngine->load(QUrl());
        m_copy.remove();
        m_loaded = false;
    }
}

void ZRMediaPlayer2::show()
{
    emit signalMediaPlayerAboutToAppear(this);
    QWidget::show();
}

void ZRMediaPlayer2::hide()
{
    emit signalMediaPlayerAboutToDisappear(this);
    QWidget::hide();
}

void ZRMediaPlayer2::updateDurationInfo(qlonglong t)
{
    m_pLabelTime->setText(ZRMediaTimeText::format(t, m_duration));
}

void ZRMediaPlayer2::slotVolumeChanged(int v)
{
    QString icon;
    if (v <= 25) {
        icon = QStringLiteral(":/AV/Mute");
    } else if (v <= 50) {
        icon = QStringLiteral(":/AV/VolumeSilent");
    } else if (v <= 75) {
        icon = QStringLiteral(":/AV/VolumeMedium");
    } else {
        icon = QStringLiteral(":/AV/VolumeLoud");
    }
    m_pMute->setIcon(QIcon(icon));
    if (v > 0) {
        m_lastVolume = v;
    }
    m_pEngine->setVolume(v);
}

void ZRMediaPlayer2::slotPlaybackFinished()
{
    m_pEngine->stop();
    m_pEngine->setPosition(0);
    m_pPlayPause->setChecked(false);
}

void ZRMediaPlayer2::slotPlaybackStateChanged(ZRMediaEngine::State state)
{
    if (state == ZRMediaEngine::StoppedState) {
        slotPlaybackFinished();
    }
}

void ZRMediaPlayer2::slotToolButtonPlayPauseToggled(bool checked)
{
    if (!checked) {
        m_pPlayPause->setIcon(QIcon(QStringLiteral(":/AV/ButtonPlay")));
        m_pEngine->pause(true);
        return;
    }
    const QIcon pauseIcon = scaledIcon(QStringLiteral(":/AV/ButtonPause"));
    emit signalMediaPlayerRequestedToBeginPlayback(this);
    // A controller that stopped this player too (the lessons page asks it to) turned the
    // button off on the way: it stays on for the play that follows.
    if (!m_pPlayPause->isChecked()) {
        const QSignalBlocker blocker(m_pPlayPause);
        m_pPlayPause->setChecked(true);
    }
    m_pPlayPause->setIcon(pauseIcon);
    if (!m_loaded) {
        initplayer();
    }
    if (!m_loaded) {
        // Nothing to play: the missing file was reported, or the copy failed (logged).
        m_pPlayPause->setChecked(false);
        return;
    }
    m_pEngine->play();
}

void ZRMediaPlayer2::slotToolButtonMuteToggled(bool checked)
{
    m_pVolumeSlider->setValue(checked ? m_lastVolume : 0);
}

void ZRMediaPlayer2::slotSeeked(int val)
{
    m_pEngine->setPosition(qint64(val) * 1000);
}

void ZRMediaPlayer2::slotDurationChanged(qlonglong duration)
{
    m_duration = duration / 1000;
    m_pSeekSlider->setMaximum(int(m_duration));
}

void ZRMediaPlayer2::slotPositionChanged(qlonglong progress)
{
    const qlonglong seconds = progress / 1000;
    if (!m_pSeekSlider->isSliderDown()) {
        m_pSeekSlider->setValue(int(seconds));
    }
    updateDurationInfo(seconds);
}

void ZRMediaPlayer2::statusChanged(bool) {}

void ZRMediaPlayer2::slotToolButtonDeleteMedia()
{
    emit signalDeleteAndUpdateVocabMedia(m_pMedia);
}

void ZRMediaPlayer2::sloterror(int error)
{
    ZRLogger::instance()->debug(QStringLiteral("ERROR. QMediaPlayer::") +
                                m_pEngine->errorName(error));
}
