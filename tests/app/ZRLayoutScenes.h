#pragma once

#include "ZREnumMapping.h"
#include "ZRLayoutFit.h"
#include "ZRLearnViewFixture.h"
#include "ZRSilentNotice.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;
class ZRCategory;
class ZRHtmlProcessor;
class ZRLesson;
class ZRMainView;

// The program's pages and dialogs as a learner meets them, for the layout test and its
// screenshots: a signed-in learner's enciphered database with a lesson of each card type
// (texts as the card editor writes them: a whole document with its style header), a
// vocabulary card with pictures and sound, a crib, a month of learning history and the
// long-time method; the main window at its default size (1119 x 800) with the program's
// style, style sheet and card editor.
//
// A page scene is a page of the main window in one state ("options-longtime",
// "lessons-cloze", "learn-vocabulary", ...); a dialog scene a dialog at its default size.
class ZRLayoutScenes
{
public:
    ZRLayoutScenes();
    ~ZRLayoutScenes();
    ZRLayoutScenes(const ZRLayoutScenes&) = delete;
    ZRLayoutScenes& operator=(const ZRLayoutScenes&) = delete;

    // The application's style, style sheet and base font, the database with its content
    // and the main window (not shown yet). False when the database did not open.
    bool open();

    static QStringList pageScenes();
    static QStringList dialogScenes();

    // Shows the main window at its default size on the scene's page in the scene's state
    // and waits until it has settled. False, with a warning, for an unknown scene.
    bool showPage(const QString& scene);
    // Builds and shows the scene's dialog at its default size; nullptr for an unknown one.
    std::unique_ptr<QWidget> showDialog(const QString& scene);
    ZRMainView* mainWindow() const { return m_pMainWindow.get(); }

    // What the scenes may do on purpose: the texts they shorten themselves, the scroll
    // bars that belong to a list or a long text.
    static ZRLayoutFit rules();

    // The application's font at `percent` of the base size (9 points, what Qt takes on an
    // X screen without a desktop's settings): 125 is a desktop's larger text.
    static void setFontScale(int percent);
    // Processes events for `ms` milliseconds, so layouts, pages and animations settle.
    static void settle(int ms);
    // Processes events until `done` holds, at most `timeoutMs`; whether it came to hold.
    static bool settleUntil(const std::function<bool()>& done, int timeoutMs);

private:
    void addContent();
    ZRLesson* addMediaLesson(const QString& title, ZRMediaType type, const QString& fileName,
                             const QByteArray& data);
    // A small CSV file of vocabulary for the import dialog.
    QString csvFile();
    // Learns the lesson alone on the learning page; false when no card came.
    bool learn(ZRLesson* lesson);
    // Types the answer into the learner's field and shows the right one.
    void showAnswer(const QString& typed);
    void showCard(ZRLesson* lesson);
    bool showOptions(int method);
    bool showStatistics(int tab);

    ZRLearnViewFixture m_fixture;
    QTemporaryDir m_files;
    ZRSilentNotice m_notice;
    std::unique_ptr<ZRHtmlProcessor> m_pProcessor;
    std::unique_ptr<ZRMainView> m_pMainWindow;
    ZRCategory* m_pCategory = nullptr;
    ZRLesson* m_pTextLesson = nullptr;
    ZRLesson* m_pChoiceLesson = nullptr;
    ZRLesson* m_pClozeLesson = nullptr;
    ZRLesson* m_pVocabularyLesson = nullptr;
    ZRLesson* m_pAudioLesson = nullptr;
    ZRLesson* m_pVideoLesson = nullptr;
    ZRLesson* m_pBookLesson = nullptr;
    ZRLesson* m_pAttachmentLesson = nullptr;
};
