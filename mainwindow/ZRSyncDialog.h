#pragma once

#include "ZRObjectType.h"

#include <QWidget>

#include <memory>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The progress window of a synchronisation: frameless, translucent and application
// modal. It shows an animation for the download and for the upload phase, the phase
// word, the kind being synchronised with a detail line of counts, and at the end a
// picture in the program language.
//
// Once the synchronisation has ended, the way out is the confirmation (confirmButton, a
// left click anywhere, Return, Enter or Escape), which counts only while confirmButton is
// enabled: the main window enables it, and so shows it, then and hides the dialog on
// signalDialogConfirmed(). While the synchronisation runs the button is hidden, and the
// learner can still close the dialog at any moment (Escape, or closing the window): it
// asks for the synchronisation to stop with signalCancelRequested() and stays until the
// main window takes it down. At most one
// animation is alive at any time. After setSuccessState() the heading above the finished
// picture shows the end message of success.
class ZRSyncDialog : public QWidget
{
    Q_OBJECT
public:
    explicit ZRSyncDialog(QWidget* parent = nullptr);
    ~ZRSyncDialog() override;

    void resetTexts();
    void setDownloadMode();
    void setSuccessState();
    // The end of a synchronisation that stopped: the message names the kind that was
    // under way when it stopped (the last one slotObjectTypeProcessed() showed since
    // setDownloadMode()), or no area when none had begun.
    void setInterruptedState();
    void enableConfirmButton();
    void disableConfirmButton();
    void resetProgressBar();
    void setAdditionalInformation(const QString& text);

    // The user-language name of a kind, as the detail lines show it.
    static QString objectTypeText(int kind);
    // The animation shown, or null.
    QMovie* animation() const { return m_pAnimation.get(); }
    // The resource name of the finished picture in the language of the settings.
    static QString finishedPictureName();

signals:
    void signalDialogConfirmed();
    void signalCancelRequested();

public slots:
    void slotObjectTypeProcessed(ZRObjectType kind);
    void slotObjectCountChanged(ZRObjectType type, qlonglong count);
    void slotParsingFilecardProgressed(ZRObjectType type, qlonglong count);
    void slotProvingFCIntegrity();
    void slotSwitchToUploadMode();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void playAnimation(const QString& resource);
    void stopAnimation();
    void showFinishedPicture();
    void confirm();

    QHBoxLayout* m_pHorizontalLayout = nullptr;
    QWidget* m_pWidgetContainer = nullptr;
    QVBoxLayout* m_pVerticalLayout = nullptr;
    QGridLayout* m_pGridLayout = nullptr;
    QLabel* m_pLabelUploadDownload = nullptr;
    QLabel* m_pProcessLabel = nullptr;
    QLabel* m_pAnimationLabel = nullptr;
    QLabel* m_pAdditionalInformationLabel = nullptr;
    QProgressBar* m_pProgressBarSync = nullptr;
    QPushButton* m_pConfirmButton = nullptr;
    QHBoxLayout* m_pHorizontalLayout2 = nullptr;
    QLabel* m_pLabelObjectType = nullptr;
    QLabel* m_pLabelProcessDetail = nullptr;
    std::unique_ptr<QMovie> m_pAnimation;
    ZRObjectType m_kindUnderWay = ZRObjectTypeNone;
};
