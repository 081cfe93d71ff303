#pragma once

#include "ZRLearnEngine.h"
#include "ZRLearningMethod.h"

#include <QList>
#include <QObject>

#include <memory>

// Builds the engine of a learning method from the learning options and loads the cards
// of the lessons into it.
//
// - Random (0): the six box probabilities ("box_N_prob", a missing row and those after
//   it as 0) and the activation buffer ("activation_buffer_size"; missing, 0 or
//   negative as 1).
// - Long-time (1): the probabilities and the six intervals ("box_N_days").
// - Sequence (2): no options here (the engine reads its order when loading).
// Throws ZRException code 37 (EngineSetupFailed) for any other method id and when the
// random or long-time engine cannot be set up (probabilities that do not add up to
// 100). Whether the cards could be loaded is not checked: an engine without cards
// reports that it has none when asked to draw.
class ZRLearnEngineFactory : public QObject
{
    Q_OBJECT
public:
    static std::unique_ptr<ZRLearnEngine> createLearnEngine(ZRLearningMethod method,
                                                            QList<int> lessonIds);
    // The same for a method id as stored, which may name no method at all.
    static std::unique_ptr<ZRLearnEngine> createLearnEngine(int methodId, QList<int> lessonIds);
};
