#pragma once

#include "ZRBenchDatabase.h"
#include "ZREnumMapping.h"
#include "ZRFileCard.h"
#include "ZRFilecardLearningMethod.h"
#include "ZRFilecardStatistics.h"
#include "ZRFilecardUserdata.h"
#include "ZRFilecardUserdataNote.h"
#include "ZRMultipleChoiceOption.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// The bare side of the benchmarks that measure the realistic limit of a load: rows of
// bare SQL queries turned into the program's objects by setting their fields directly,
// as a loader written for one case by hand would, with none of the storage's own code.
namespace ZRBenchObjects {

// Reads every column of every row, as a bare load that builds nothing.
inline int readAll(QSqlQuery& query)
{
    int rows = 0;
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c) {
            benchmark::DoNotOptimize(query.value(c));
        }
        ++rows;
    }
    return rows;
}

// Runs a bare statement with one bound value; false (printed) when it fails.
inline bool run(QSqlQuery& query, const QString& statement, const QVariant& value = QVariant())
{
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        return ZRBenchDatabase::exec(query);
    }
    if (value.isValid()) {
        query.addBindValue(value);
    }
    return ZRBenchDatabase::exec(query);
}

// A new card as a loader makes it, its statistics record for this computer, whose
// hardware ID is looked up once.
inline ZRFileCard* newCard(QObject* parent)
{
    static const QString hardwareId = ZRFileCard::thisHardwareId();
    return new ZRFileCard(parent, hardwareId);
}

// A whole card row (SELECT * FROM ZRFileCard) into a card.
inline void fillCard(ZRFileCard* card, const QSqlQuery& query, qlonglong lessonRef)
{
    card->setId(query.value(0).toInt());
    card->setOrderID(query.value(1).toInt());
    card->setTypeValue(query.value(2).toInt());
    card->setTitleHtml(query.value(3).toString());
    card->setQuestionHtml(query.value(4).toString());
    card->setAnswerHtml(query.value(5).toString());
    card->setCribHtml(query.value(6).toString());
    card->setLessonKey(query.value(7).toInt());
    card->setTimestamp(query.value(8).toDateTime());
    card->setCloudID(query.value(12).toLongLong());
    card->setStatusValue(query.value(14).toInt() != 0 ? REMOVED : ACTIVE);
    card->setChanged(query.value(15).toInt() == 1);
    card->setLastModified(query.value(13).toLongLong());
    card->setShared(query.value(16).toBool());
    card->setShareable(query.value(17).toBool());
    card->setExpirationDate(query.value(18).toLongLong());
    card->setUserCardID(query.value(19).toString());
    card->setMaxAllowedMCAnswer(query.value(20).toInt());
    card->setDisplayType(query.value(21).toInt());
    card->setPretendPossibleAnswers(query.value(22).toInt() != 0);
    card->setCasesensitive(query.value(23).toInt() != 0);
    card->setLesson_ref(lessonRef);
}

// An option row (SELECT * FROM ZRFileCardMC) as a new option of its card.
inline void addOption(ZRFileCard* card, const QSqlQuery& query)
{
    auto* option = new ZRMultipleChoiceOption(card);
    option->setId(query.value(0).toInt());
    option->setState(query.value(2).toInt() != 0);
    option->setAnswerHtml(query.value(3).toString());
    const QString explanation = query.value(4).toString();
    option->setHasExplanation(!explanation.isEmpty());
    option->setExplanationHtml(explanation);
    option->setChanged(false);
    card->addMultipleChoiceOption(option);
}

// A user-data row (SELECT * FROM ZRFilecardUserdata) into the card's user data.
inline void fillUserdata(ZRFileCard* card, const QSqlQuery& query)
{
    ZRFilecardUserdata& data = card->userdata();
    data.setId(query.value(0).toInt());
    data.setCloudID(query.value(1).toLongLong());
    data.setChanged(query.value(4).toInt() == 1);
    data.setLastModified(query.value(2).toLongLong());
    data.setStatusValue(query.value(3).toInt() == 1 ? REMOVED : ACTIVE);
    data.setIs_favourite(query.value(5).toInt() != 0);
    data.setFilecardKey(query.value(6).toLongLong());
    data.setCard_ref(card->cloudID());
}

// A note row (SELECT * FROM ZRFilecardUserdataNote, its columns from `first` on) as a new
// note of the user data.
inline void addNote(ZRFilecardUserdata& data, const QSqlQuery& query, int first = 0)
{
    auto* note = new ZRFilecardUserdataNote(nullptr);
    note->setId(query.value(first).toInt());
    note->setCloudID(query.value(first + 1).toLongLong());
    note->setChanged(query.value(first + 4).toInt() == 1);
    note->setLastModified(query.value(first + 2).toLongLong());
    note->setStatusValue(query.value(first + 3).toInt() == 1 ? REMOVED : ACTIVE);
    note->setText(query.value(first + 5).toString());
    note->setOrderID(query.value(first + 6).toInt());
    note->setUserdataKey(query.value(first + 7).toInt());
    note->setUserdata_ref(data.cloudID());
    QList<ZRFilecardUserdataNote*> notes = data.notes();
    notes.append(note);
    data.setNotes(notes);
}

// A learning-method row (SELECT * FROM ZRFilecardLearningMethod) as a record.
inline ZRFilecardLearningMethod learningMethod(const QSqlQuery& query)
{
    ZRFilecardLearningMethod record;
    record.setId(query.value(0).toInt());
    record.setCurrentBox(query.value(2).toInt());
    record.setLastLearnedDateTime(
        QDateTime::fromString(query.value(3).toString(), Qt::ISODateWithMs));
    record.setMethod_ref(query.value(4).toInt());
    record.setActivated(query.value(5).toInt() != 0);
    record.setCloudID(query.value(6).toLongLong());
    record.setStatusValue(query.value(8).toInt() == 1 ? REMOVED : ACTIVE);
    record.setChanged(query.value(9).toInt() == 1);
    record.setLastModified(query.value(7).toLongLong());
    return record;
}

// A statistics row (SELECT * FROM ZRFilecardStatistics) as a record.
inline ZRFilecardStatistics statistics(const QSqlQuery& query)
{
    ZRFilecardStatistics record(query.value(2).toInt(), query.value(3).toInt(), QDateTime());
    record.setId(query.value(0).toInt());
    record.setChanged(query.value(8).toInt() != 0);
    record.setLastModified(query.value(6).toLongLong());
    record.setCard_ref(query.value(5).toLongLong());
    record.setStatusValue(query.value(7).toInt() == 1 ? REMOVED : ACTIVE);
    record.device().setHardwareID(query.value(4).toString());
    return record;
}

} // namespace ZRBenchObjects
