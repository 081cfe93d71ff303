#pragma once

#include "ZRStoredForm.h"

#include <QObject>
#include <QVector>

#include <functional>

class ZRFileCard;

// Computes the stored forms of many card texts at once before anything reads them (the
// cards an upload is about to send), through the installed card HTML converter's batch
// conversion (ZRCardHtmlConverter::prepareTextsForStorage), which runs no event loop of
// its own. A text whose stored form is kept already, or that needs no converter, is not
// converted again.
//
// run(done) calls done once every text added keeps its stored form: at once when none
// needs converting, else from the event loop. Deleting the batch drops what it would
// still do, so nothing is written into cards that may have gone with it; the cards added
// must live as long as the batch runs. GUI thread only.
class ZRStoredFormBatch : public QObject
{
    Q_OBJECT
public:
    explicit ZRStoredFormBatch(QObject* parent = nullptr);
    ~ZRStoredFormBatch() override;

    // Adds the card's question, answer and crib and its options' answers and explanations.
    void add(const ZRFileCard& card);
    // The texts that wait for the converter.
    int pending() const { return m_pending.size(); }
    void run(std::function<void()> done);

private:
    QVector<ZRStoredForm::Pending> m_pending;
};
