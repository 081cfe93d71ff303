#pragma once

#include <QString>
#include <QVector>

// One card as a delimited text file describes it, in plain text: a text card (question,
// answer, crib) or a multiple-choice card (question, crib and its options, right ones
// first). The importer turns it into a card.
struct ZRCsvRecord
{
    struct Option
    {
        QString text;
        QString explanation;
        bool right = false;
    };

    QString question;
    QString answer;
    QString crib;
    QVector<Option> options;
    bool multipleChoice = false;
    // The record's number in the file, from 1, blank records counted.
    int recordNumber = 0;
};
