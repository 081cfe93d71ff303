#pragma once

#include "ZRCloudReply.h"
#include "ZRErrorObj.h"

#include <QDate>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLocale;
class QTimer;
class Ui_ZRNewHomeview;
class ZRHomeViewColumn;

// The home page (page 0 of the main window): a greeting of the signed-in learner and two
// columns side by side. The learn column's button asks for the learning page and its
// entries are the latest news; the edit column's button asks for the learner's own
// lessons and its entries are the to-do list, the cards due today and on each of the six
// following days (ZRHomeQueries::dueCardsPerDay).
//
// The main window calls, in this order: showNoNews() and startNews() when it is shown;
// refreshWelcomeLabel() and fillTodoFromDB() whenever the home page is opened;
// fillTodoFromDB() after a failed synchronisation and when the synchronisation dialog is
// confirmed; retranslateUi() after a change of language; clearNews() and stopNews() at
// sign-out.
//
// News cycle: startNews() shows the stored news, then starts a check, and the timer
// starts one every five hours. A check asks the server whether it is in maintenance
// (ZRRestfulCommunicationService::isServerInMaintenanceMode); when it is not, the news
// are downloaded (loadAllNews), and every finished download, whoever started it, rebuilds
// the list (fillNewsFromDB). The check hears the answer and the errors on its own
// request's reply: its error is marked handled and shown by this page and the stored
// news are shown. A new check gives up the one under way, and so does a page destroyed
// first. Nothing is rebuilt or asked while a pop-up of
// the learn column is opening, open or closing. Without stored news the learn column
// shows the one entry that says there are none (text 32650).
class ZRNewHomeview : public QWidget
{
    Q_OBJECT
public:
    explicit ZRNewHomeview(QWidget* parent = nullptr);
    ~ZRNewHomeview() override;

    void refreshWelcomeLabel();
    void setWelcomeLabel(QString name);
    QString welcomeText() const;
    void fillTodoFromDB();
    void retranslateUi();

    void startNews();
    void stopNews();
    void showNoNews();
    void clearNews();

    ZRHomeViewColumn* learnColumn() const { return m_learnColumn; }
    ZRHomeViewColumn* editColumn() const { return m_editColumn; }
    QTimer* newsTimer() const { return m_newsTimer; }
    // Whether a news check waits for the server's maintenance answer.
    bool isCheckingNews() const { return !m_pNewsCheck.isNull(); }

    // The to-do entry's title of a day: "today", "tomorrow" or the day's name, then the
    // day and month (", 5.03:"; ", 5-03:" under English).
    static QString todoDayLabel(const QDate& day, const QDate& today, const QLocale& locale);
    // The room of each of count news entries (count at most 4 taken).
    static int newsSlotHeight(int count);
    // The preview of a news body (HTML) under a heading, as the learn column shows it
    // when it holds loadedCount news: plain text, line breaks as blanks, cut to the room
    // of the slot and ending in "..." after the last whole word.
    static QString newsPreview(const QString& bodyHtml, const QString& heading, int loadedCount,
                               const QFont& titleFont, const QFont& bodyFont);

    // The interval of the news cycle, five hours.
    static constexpr int kNewsIntervalMs = 18000000;
    static constexpr int kMaximumNewsItems = 4;

signals:
    void signalLearningRequested();
    void signalMylessonsviewRequested();
    // For the main window's shop link; nothing on the page emits it.
    void signalOpenShopInExternalBrowser();

public slots:
    void slotLoadNewsAgain();
    void slotServerMaintenanceModeReceived(bool inMaintenance);
    void slotHandleError(ErrorObject* error);
    void fillNewsFromDB();

private:
    void endNewsCheck();

    std::unique_ptr<Ui_ZRNewHomeview> m_ui;
    ZRHomeViewColumn* m_learnColumn = nullptr;
    ZRHomeViewColumn* m_editColumn = nullptr;
    QTimer* m_newsTimer = nullptr;
    // The maintenance request of the news check under way; null for none.
    QPointer<ZRCloudReply> m_pNewsCheck;
};
