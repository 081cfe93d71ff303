#pragma once

#include "ZRDefaultOptionsWriter.h"
#include "ZRLearningMethod.h"

#include <QFont>
#include <QString>

// The learning options: per-user option rows of the user database, read and
// written through the facade's option slots. Integers are decimal text, flags
// "1" and "0".

void loadBoxProbabilities(int& box1, int& box2, int& box3, int& box4, int& box5, int& box6);
void loadBoxDays(int& box1, int& box2, int& box3, int& box4, int& box5, int& box6);
void storeBoxProbabilities(int box1, int box2, int box3, int box4, int box5, int box6);
void storeBoxDays(int box1, int box2, int box3, int box4, int box5, int box6);
void loadCurrentLearnEngine(int& method);
ZRLearningMethod currentLearningMethod();
void storeCurrentLearnEngine(int method);
void storeOptionValue(const QString& key, const QString& value);
void loadOptionValue(const QString& key, QString& value);
bool alwaysShowCrib();
void setAlwaysShowCrib(bool show);
// Stored inverted: "0" means twisted.
bool twistQuestionAnswer();
void setTwistQuestionAnswer(bool twist);
QFont loadDefaultFont();
// The 21 default rows, in ascending key order, each with the time 1 ms after the
// epoch, changed false and its own transaction; failures do not stop the loop.
void storeDefaultOptions();

// Installs storeDefaultOptions as the writer the database opening calls for a
// new user database.
class ZRLearningDefaultOptionsWriter : public ZRDefaultOptionsWriter
{
public:
    void storeDefaultOptions() override;
};
