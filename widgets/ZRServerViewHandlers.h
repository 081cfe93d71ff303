#pragma once

#include "ZREntityLists.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class ZRServerView;

// Receives the REST service's results for the developer console (ZRServerView) and
// shows them: media contents in message boxes, category, lesson and card lists in the
// overview page. It keeps the media object the last media download delivered (the
// current media), on which the console's two update buttons work; a category list clears
// it. The message boxes are Qt's standard boxes without parent, with one OK button.
class ZRServerViewHandlers : public QObject
{
    Q_OBJECT
public:
    explicit ZRServerViewHandlers(ZRServerView* view);

    // The media object of the last media download; null when none arrived (or it was
    // deleted since).
    ZRMedia* currentMedia() const { return m_pCurrentMedia; }

public slots:
    void slotCategoriesCreatedOrUpdated(ZRCategoryList categories);
    void slotMediaDownloaded(ZRMedia* media);
    void slotMediaDownloadedAsOctet(QByteArray bytes);
    void slotMediaUpdated(ZRMedia* media);
    void slotCategoriesDownloaded(ZRCategoryList categories);
    void slotLessonsDownloadedForCategory(ZRLessonList lessons, int categoryId);
    void slotFileCardsDownloadedForLesson(ZRFilecardList cards, int lessonId);

private:
    ZRServerView* m_pView;
    QPointer<ZRMedia> m_pCurrentMedia;
};
