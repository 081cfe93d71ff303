// What the lesson tree's and the card table's picture programs share: lessons made in
// memory with ids of their own, and the white window they are photographed in.
#pragma once

#include "ZRCategory.h"
#include "ZRLesson.h"
#include "ZRScreenshotShot.h"

#include <QPalette>
#include <QWidget>

namespace ZRLessonShots {

// The next id for a category, lesson or card made here: 1, 2, ...
inline int nextId()
{
    static int next = 1;
    return next++;
}

// A lesson of `category`, or a sub-lesson of `parent` when one is given, with the next id,
// the last place among its siblings, `cards` cards and the lesson type `mediaType` (0 for a
// lesson of cards).
inline ZRLesson* addLesson(ZRCategory& category, ZRLesson* parent, const QString& title, int cards,
                           int mediaType = 0)
{
    ZRLesson* created = parent ? parent->createSublesson(title) : category.createLesson(title);
    created->setId(nextId());
    created->setOrderID(parent ? parent->sublessons().size() - 1 : category.lessons().size() - 1);
    created->setFilecardCount(cards);
    created->setLessonType(mediaType);
    created->setMediaType(mediaType != 0);
    return created;
}

// Gives the window a white ground.
inline void paintWhite(QWidget* window)
{
    QPalette ground = window->palette();
    ground.setColor(QPalette::Window, Qt::white);
    window->setPalette(ground);
    window->setAutoFillBackground(true);
}

// Shows the window at (40, 40) and, once it has been painted, creates the ready file (and
// writes the window's own picture, when one is asked for).
inline void showAndMarkReady(QWidget* window, const ZRScreenshotShot::Arguments& arguments)
{
    window->move(40, 40);
    window->show();
    ZRScreenshotShot::markWindowReady(window, arguments.readyFile, arguments.extra, 700);
}

} // namespace ZRLessonShots
