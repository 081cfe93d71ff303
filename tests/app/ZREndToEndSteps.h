#pragma once

// The steps of the end-to-end tests (tst_endtoend, tst_sessionlog), each as a learner
// takes it on the real windows of a run of the program (ZRStartupTest::runStartup).
#include "Ui_ZRMainView.h"
#include "ZRComboBoxCategoryFilter.h"
#include "ZRLoginMainView.h"
#include "ZRLoginWindowTestSupport.h"
#include "ZRMainToolBar.h"
#include "ZRMainView.h"
#include "ZRModalResponder.h"
#include "ZRMyLessonsView.h"
#include "ZRSSOController.h"
#include "ZRSyncDialog.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWebEnginePage>
#include <QtTest>

#include <functional>
#include <memory>

namespace ZREndToEnd {

// Answers every modal dialog that comes up while it lives with its accepting button, and
// notes what it was.
class DialogAcceptor : public QObject
{
public:
    DialogAcceptor()
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this]() {
            QWidget* modal = QApplication::activeModalWidget();
            // The synchronisation's window is confirmed by the test's own steps.
            if (modal == nullptr || !modal->isVisible() || modal->inherits("ZRSyncDialog")) {
                return;
            }
            seen << QString::fromLatin1(modal->metaObject()->className()) + QStringLiteral(": ") +
                        modal->windowTitle();
            if (auto* yes = modal->findChild<QPushButton*>(QStringLiteral("yes"))) {
                yes->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->accept();
            }
        });
        m_timer.start();
    }
    QStringList seen;

private:
    QTimer m_timer;
};

// The picture of a step: the whole X screen under Xvfb, else the window itself.
inline void photograph(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZR_END_TO_END_SHOTS");
    if (folder.isEmpty() || window == nullptr) {
        return;
    }
    QDir().mkpath(folder);
    QTest::qWait(700);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    } else {
        window->grab().save(file);
    }
}

// Answers the next text prompt (ZRInputDialog::getText) with the text.
inline std::unique_ptr<ZRModalResponder> answerPrompt(const QString& text)
{
    return std::make_unique<ZRModalResponder>([text](QWidget* dialog) {
        if (auto* line = dialog->findChild<QLineEdit*>()) {
            line->selectAll();
            QTest::keyClicks(line, text);
        }
        if (auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("yes"))) {
            QTest::mouseClick(yes, Qt::LeftButton);
        }
    });
}

// Clicks the tool bar's button of the action, as the learner does.
inline void clickToolBarAction(ZRMainView* main, QAction* action)
{
    QWidget* button = main->mainToolBar()->widgetForAction(action);
    if (button != nullptr) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        action->trigger();
    }
}

// Waits until the synchronisation's window says it has ended, photographs it when a name
// is given, and confirms it with a click as the learner does; false when it did not end.
inline bool confirmSync(ZRMainView* main, const QString& picture = QString())
{
    QWidget* dialog = main->syncDialog();
    auto* confirm = dialog != nullptr
                        ? dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))
                        : nullptr;
    if (confirm == nullptr) {
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (!(dialog->isVisible() && confirm->isEnabled()) && waited.elapsed() < 60000) {
        QTest::qWait(100);
    }
    if (!confirm->isEnabled()) {
        return false;
    }
    if (!picture.isEmpty()) {
        photograph(main, picture);
    }
    QTest::mouseClick(dialog, Qt::LeftButton);
    QTest::qWait(300);
    return !dialog->isVisible();
}

// Types into a card text area.
inline void typeInto(QWidget* edit, const QString& text)
{
    // Without a window manager the window only becomes active when asked.
    QApplication::setActiveWindow(edit->window());
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    QTest::qWait(50);
    QTest::keyClicks(edit, text);
}

// Signs the account on in the login window as the program opens it: single sign-on only,
// on the sign-on page of the server in the single-sign-on window. Ends with the main window
// shown and the login window gone; `shot` (when given) is called with the login window and
// with the sign-on window before the form is sent. Fails the test function otherwise.
inline void signOn(ZRLoginMainView* login, ZRMainView* main, const QString& email,
                   const QString& password,
                   const std::function<void(QWidget*, const QString&)>& shot = {})
{
    QTRY_VERIFY(login->isVisible());
    QVERIFY(login->ssoButton()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(login->ssoButton()->isEnabled(), 20000);
    const auto newUser = login->findChild<QPushButton*>(QStringLiteral("pushButtonNewUser"));
    QVERIFY(newUser != nullptr && !newUser->isVisible());
    if (shot) {
        shot(login, QStringLiteral("01-login-window"));
    }
    QTest::mouseClick(login->ssoButton(), Qt::LeftButton);
    ZRSSOController* sso = login->ssoController();
    QTRY_VERIFY_WITH_TIMEOUT(sso->window()->isVisible(), 10000);
    QWebEnginePage* page = sso->view()->page();
    QTRY_VERIFY_WITH_TIMEOUT(ZRLoginWindowTest::showsSignOnForm(page), 20000);
    if (shot) {
        shot(sso->window(), QStringLiteral("02-sign-on-page"));
    }
    ZRLoginWindowTest::submitSignOnForm(page, email, password);
    QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 30000);
    QVERIFY(!login->isVisible());
    QCOMPARE(ZRUserController::instance()->getCurrentUser()->username(), email);
}

// Opens the lessons page from the tool bar and makes a lesson there through the menus, in
// a new category when there is none yet. Fails the test function when a step fails.
inline void newLesson(ZRMainView* main, ZRMyLessonsView* lessons, const QString& category,
                      const QString& lesson)
{
    clickToolBarAction(main, main->mainToolBar()->m_pEditAction);
    QTRY_COMPARE(main->currentPage(), int(ZRMainView::LessonsPage));
    if (lessons->categoryChooser()->count() == 0) {
        auto prompt = answerPrompt(category);
        main->ui()->actionCreateCategory->trigger();
        QTRY_VERIFY(prompt->answered());
    }
    QTRY_VERIFY(lessons->categoryChooser()->count() > 0);
    auto prompt = answerPrompt(lesson);
    main->ui()->actionCreateLesson->trigger();
    QTRY_VERIFY(prompt->answered());
    QTRY_VERIFY(lessons->shownLesson() != nullptr);
}

} // namespace ZREndToEnd
