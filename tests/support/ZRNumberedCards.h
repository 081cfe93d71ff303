#pragma once

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// Many cards written past the facade, for the tests and benchmarks that need a large
// user database fast. Header-only: its users link Qt SQL themselves.
namespace ZRNumberedCards {

// Writes `count` cards in lessons of 100 through the connection, in one transaction:
// card n titled "Card n", asking what n times 7 is, with its plain texts, a cloud id and
// a change time of its own. False, with a warning, when a write failed (nothing is
// committed then).
inline bool add(QSqlDatabase connection, int count)
{
    QSqlQuery insert(connection);
    bool stored = connection.transaction() &&
                  insert.prepare(QStringLiteral(
                      "INSERT INTO ZRFileCard (orderID, spec, title, question, answer, crib, "
                      "fk_lesson_filecard, plain_question, plain_answer, cloudID, "
                      "object_changed_timestamp) VALUES (?, 0, ?, ?, ?, '', ?, ?, ?, ?, ?)"));
    for (int i = 0; stored && i < count; ++i) {
        insert.bindValue(0, i);
        insert.bindValue(1, QStringLiteral("Card %1").arg(i));
        insert.bindValue(2, QStringLiteral("<p>Question %1: what is %1 times 7?</p>").arg(i));
        insert.bindValue(3, QStringLiteral("<p>%1</p>").arg(i * 7));
        insert.bindValue(4, 1 + i / 100);
        insert.bindValue(5, QStringLiteral("Question %1: what is %1 times 7?").arg(i));
        insert.bindValue(6, QString::number(i * 7));
        insert.bindValue(7, qlonglong(1000000 + i));
        insert.bindValue(8, qlonglong(1700000000000LL + i));
        stored = insert.exec();
    }
    if (!stored) {
        qWarning() << "the numbered cards could not be stored:" << insert.lastError().text();
    }
    return stored && connection.commit();
}

} // namespace ZRNumberedCards
