// A learner's session end to end, and what it leaves in the log and on the terminal: a real
// start (ZRStartup::run) against the local cloud test server, the seeded account signing on
// through the sign-on page, a card typed on the lessons page with a formula rendered into
// its question, the card copied and pasted, and a sign-out. Afterwards the log holds no
// ERROR line and no text id ("I18N"), and neither the log nor the terminal holds a
// handshake the web engine refused or a style a page refused.
//
// Everything the process and the web engine's processes write to standard error goes
// through a pipe from the very start, so the terminal's lines can be read back; they are
// passed on as they come.
#include "Ui_ZRMainView.h"
#include "ZRComboBoxCategoryFilter.h"
#include "ZREditToolbar.h"
#include "ZREndToEndSteps.h"
#include "ZRFileCardEditView.h"
#include "ZRLatexFormulaDialog.h"
#include "ZRMyLessonsView.h"
#include "ZRSSOSettings.h"
#include "ZRStartupTestSupport.h"
#include "ZRTableViewFilecards.h"
#include "ZRTestLog.h"
#include "ZRTestUpdateFeed.h"
#include "ZRTestUsers.h"
#include "ZRTextEdit.h"
#include "ZRWebEngineStart.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

#include <thread>

#include <unistd.h>

using namespace ZRStartupTest;
using namespace ZREndToEnd;

namespace {

const QString kAnn = QStringLiteral("ann@example.org");
const QString kAnnsPassword = QStringLiteral("geheim42");

// Standard error of the process, read back while it is passed on.
class StandardErrorTee
{
public:
    StandardErrorTee()
    {
        int ends[2];
        if (::pipe(ends) != 0) {
            return;
        }
        m_terminal = ::dup(STDERR_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
        m_reader = std::thread([this, source = ends[0]]() {
            char buffer[4096];
            for (;;) {
                const ssize_t count = ::read(source, buffer, sizeof buffer);
                if (count <= 0) {
                    break;
                }
                if (::write(m_terminal, buffer, size_t(count)) < 0) {
                    // The terminal is gone; the text is still kept.
                }
                QMutexLocker lock(&m_mutex);
                m_text.append(buffer, int(count));
            }
            ::close(source);
        });
    }
    ~StandardErrorTee()
    {
        if (m_terminal < 0) {
            return;
        }
        // Back to the terminal; the web engine's processes still hold the pipe, so the
        // reader is left to end with the process.
        ::dup2(m_terminal, STDERR_FILENO);
        m_reader.detach();
    }
    QByteArray text() const
    {
        QMutexLocker lock(&m_mutex);
        return m_text;
    }

private:
    int m_terminal = -1;
    std::thread m_reader;
    mutable QMutex m_mutex;
    QByteArray m_text;
};

StandardErrorTee* g_standardError = nullptr;

// The lines of the text that hold any of the words.
QStringList linesWith(const QString& text, const QStringList& words)
{
    QStringList found;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QString& word : words) {
            if (line.contains(word)) {
                found << line.trimmed();
                break;
            }
        }
    }
    return found;
}

} // namespace

class tst_SessionLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void signOnCardWithFormulaPasteSignOut();

private:
    ZRCloudTestServer* m_pServer = nullptr;
};

void tst_SessionLog::initTestCase()
{
    QVERIFY(g_standardError != nullptr);
    ZRTestUsers::installValues();
    ZRUser::setPasswordIterations(1000);
    m_pServer = ZRCloudTestServer::instance();
    QVERIFY2(m_pServer->isRunning(), qPrintable(m_pServer->errorString()));
    // As the program's start does before the web engine's first page.
    m_pServer->useForClient();
    ZRWebEngineStart::trustCloudServers(
        {QUrl(m_pServer->baseUrl()), QUrl(m_pServer->baseUrl() + QStringLiteral("sso/"))});
    useTestServer(m_pServer);
    // The update check finds this version, as against the update server while none is out.
    QVERIFY(ZRTestUpdateFeed::publishThisVersion(*m_pServer));
}

void tst_SessionLog::signOnCardWithFormulaPasteSignOut()
{
    ProgramFolder folder;
    DialogAcceptor dialogs;
    const qint64 logStart = ZRTestLog::size();
    const int terminalStart = g_standardError->text().size();
    bool signedOut = false;

    const Run run = runStartup({m_pServer->baseUrl()}, folder.path(), [&](ZRStartup& startup) {
        ZRLoginMainView* login = startup.loginWindow();
        ZRMainView* main = startup.mainWindow();
        signOn(login, main, kAnn, kAnnsPassword);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(confirmSync(main));

        // A category and a lesson on the lessons page.
        auto* lessons = main->findChild<ZRMyLessonsView*>();
        QVERIFY(lessons != nullptr);
        newLesson(main, lessons, QStringLiteral("Mathematik"), QStringLiteral("Bruchrechnen"));
        if (QTest::currentTestFailed()) {
            return;
        }

        // A card whose question holds a formula from the formula dialog.
        auto* editor = lessons->findChild<ZRFileCardEditView*>();
        QVERIFY(editor != nullptr);
        main->ui()->actionNewFilecard->trigger();
        QTest::qWait(200);
        typeInto(editor->questionEdit(), QStringLiteral("Vereinfache den Bruch "));
        ZRModalResponder formula([](QWidget* dialog) {
            auto* formulaDialog = qobject_cast<ZRLatexFormulaDialog*>(dialog);
            if (formulaDialog == nullptr) {
                return;
            }
            formulaDialog->formulaLine()->setText(QStringLiteral("\\frac{12}{18}"));
            QTest::keyClick(formulaDialog->formulaLine(), Qt::Key_Return);
        });
        editor->getEditToolbar()->formulaAction()->trigger();
        QVERIFY(formula.answered());
        QTRY_COMPARE(editor->questionEdit()->documentObjects().size(), 1);
        typeInto(editor->answerEdit(), QStringLiteral("2/3"));
        lessons->commitCardEdits();
        QTRY_COMPARE(lessons->cardTable()->model()->rowCount(), 1);

        // Copied and pasted with the keys of the lessons page.
        lessons->cardTable()->selectWholeRow(0);
        lessons->updateCurrentSelection();
        QTest::keyClick(lessons, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(lessons, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(lessons->cardTable()->model()->rowCount(), 2);

        // Signed out: the login window again, once the server has ended the session.
        main->ui()->actionSignOut->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(login->isVisible(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ZRTestLog::since(logStart).contains(
                                     QLatin1String("Server-side logout of user is complete.")),
                                 20000);
        // The web engine writes its lines as its requests end.
        QTest::qWait(1000);
        signedOut = true;
    });

    QCOMPARE(run.exitCode, 0);
    QVERIFY(signedOut);
    qInfo("dialogs answered: %s", qPrintable(dialogs.seen.join(QStringLiteral("; "))));
    const QString log = ZRTestLog::since(logStart);
    const QString terminal = QString::fromLocal8Bit(g_standardError->text().mid(terminalStart));
    const QStringList refusals{QStringLiteral("handshake failed"), QStringLiteral("net_error -202"),
                               QStringLiteral("Content Security Policy")};
    QStringList found = linesWith(log, {QStringLiteral("][ERROR ]"), QStringLiteral("I18N")});
    found += linesWith(log, refusals);
    found += linesWith(terminal, refusals);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv)
{
    // Before the web engine starts processes that inherit standard error.
    StandardErrorTee standardError;
    g_standardError = &standardError;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    SingleApplication application(argc, argv, QStringLiteral(ZR_PRODUCT_NAME));
    tst_SessionLog test;
    QTEST_SET_MAIN_SOURCE_PATH
    const int result = QTest::qExec(&test, argc, argv);
    g_standardError = nullptr;
    return result;
}

#include "tst_sessionlog.moc"
