// Not a test: one instance of the program's application object, started by
// tst_singleinstance as a separate process.
//   zrsingleinstancehelper first KEY          becomes an instance and reports every message
//   zrsingleinstancehelper send KEY MESSAGE   reports isRunning and the result of sending
// Prints "running=<0|1>", then "ready" (first) or "sent=<0|1>" (send); each message
// arrives as "message=" with the message's UTF-8 bytes in hexadecimal; the message
// "quit" ends the first instance normally.
#include "SingleApplication.h"

#include <cstdio>
#include <cstring>

namespace {

void report(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        return 2;
    }
    const QByteArray mode = argv[1];
    const QString key = QString::fromUtf8(argv[2]);
    const QString message = argc > 3 ? QString::fromUtf8(argv[3]) : QString();
    SingleApplication app(argc, argv, key);
    report("running=" + QByteArray::number(app.isRunning() ? 1 : 0));
    if (mode == "send") {
        report("sent=" + QByteArray::number(app.sendMessage(message) ? 1 : 0));
        return 0;
    }
    QObject::connect(&app, &SingleApplication::messageAvailable, [](const QString& text) {
        report("message=" + text.toUtf8().toHex());
        if (text == QLatin1String("quit")) {
            QCoreApplication::quit();
        }
    });
    report("ready");
    return app.exec();
}
