#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineView>

#include <memory>

class ZRMedia;
class ZRWebRequestGuard;

// The web view that compares a typed vocabulary answer with the expected one. It
// shows the page of system text 24939 with the folder "resources/diff-match-patch/"
// beside the program as its base, from which the page loads its scripts.
//
// Contract:
// - The owner sets the view's page, then calls setupView() once.
// - showVocabQuestion(html) shows a question; showVocabAnswer(typed, expected)
//   compares and later emits signalDiffMatchPatchFinished(errors, answerEntered):
//   a page result n >= 0 gives (n, true), n < 0 (nothing typed) gives (0, false),
//   anything that is not a whole number, or no result, gives (9999, false).
//   Every request gets its own signal.
// - Values reach the page only as JSON arguments, so any text (quotes,
//   backslashes, line breaks) arrives unchanged. The page's security policy runs
//   only its own script files and loads nothing from elsewhere; it lets the style
//   attributes of card HTML apply, so a card keeps its formatting. The page cleans card
//   HTML before it shows it, and a request guard lets the view read nothing outside
//   its folder.
// - A link that opens a new window is handed to the desktop through
//   ZRExternalLink (web and mail addresses only); no window stays behind.
class ZrLearnAnswerDiffView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit ZrLearnAnswerDiffView(QWidget* parent = nullptr);
    ~ZrLearnAnswerDiffView() override;

    void setupView();
    void loadPage();
    void showVocabQuestion(QString html);
    void showVocabAnswer(QString typedAnswer, QString expected);

    // Keeps a copy of a medium's bytes: an image (media type 1) as the image data, a
    // sound (type 3) as the audio data; null or another type changes nothing.
    void setMedia(ZRMedia* media);
    const QByteArray& imageData() const { return m_imageData; }
    const QByteArray& audioData() const { return m_audioData; }

    // The application folder + "/resources/diff-match-patch/".
    QString basePath() const { return m_basePath; }

signals:
    void signalDiffMatchPatchFinished(int countErrors = 0, bool answerEntered = false);

public slots:
    void newWindowFinished(bool ok);

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;

private:
    QString m_basePath;
    QByteArray m_imageData;
    QByteArray m_audioData;
    std::unique_ptr<ZRWebRequestGuard> m_pGuard;
};
