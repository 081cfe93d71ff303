#pragma once

#include <QString>

class ZRLesson;

// What the media-lesson imports need of the lesson tree they add their lesson to (the
// tree lives in a higher folder and implements this): add a multimedia lesson with a
// title to the current category (below the current lesson when one is chosen), make it
// the current lesson and answer it, or answer null when the tree adds none (no
// category, a read-only one, a multimedia lesson chosen); and, once the lesson is
// complete, select the current row again so the views show it.
//
// Before anything is chosen or copied the imports ask why a lesson could not be added:
// a message for the learner, or an empty text when one can.
class ZRMediaLessonTarget
{
public:
    virtual ~ZRMediaLessonTarget();
    virtual QString mediaLessonRefusal() const { return QString(); }
    virtual ZRLesson* addMediaLesson(const QString& title) = 0;
    virtual void reselectCurrentLesson() = 0;
};
