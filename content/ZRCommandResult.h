#pragma once

#include <QString>

// What a content command did: it landed whole, or nothing of it landed and the
// message says so in the learner's words (from the text table). A result that is
// dropped is a failure that nobody sees, so the compiler refuses to let it go.
class [[nodiscard]] ZRCommandResult
{
public:
    static ZRCommandResult done();
    // Not done; the message is what the page shows.
    static ZRCommandResult failed(const QString& message);

    bool isDone() const { return m_done; }
    const QString& message() const { return m_message; }

private:
    ZRCommandResult(bool done, const QString& message);

    bool m_done;
    QString m_message;
};
