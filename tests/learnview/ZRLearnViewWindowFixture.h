#pragma once

#include "ZRHtmlProcessor.h"
#include "ZRInternalEventDialog.h"
#include "ZRInternalEventService.h"
#include "ZRLearnRandom.h"
#include "ZRLearnView.h"
#include "ZRLearnViewFixture.h"
#include "ZRLogger.h"
#include "ZRTestUsers.h"
#include "ZRUser.h"
#include "ZRUserController.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <memory>

// The base of the learning page's window tests: the page in a test window on the
// fixture's enciphered database, learning the learn selection stored for m_categoryId
// and m_method, with fixed random numbers and the one-time notices recorded instead of
// shown. Its slot closes all of it after the test case.
class ZRLearnViewWindowFixture : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase()
    {
        m_view->slotStopLearning();
        m_window.reset();
        m_processor.reset();
        ZRInternalEventService::instance()->setEventDialog(nullptr);
        m_fixture.close();
        ZRLearnRandom::setFixedSeed(std::nullopt);
    }

protected:
    // Records the one-time notices instead of showing them.
    class RecordingNotice : public ZRInternalEventDialog
    {
    public:
        bool showNotice(const QString& text) override
        {
            texts << text;
            return false;
        }
        QStringList texts;
    };

    // Opens the database and shows the page in a window of the size, once it is exposed.
    void openLearnView(const QSize& size)
    {
        ZRLogger::instance()->setMinimumLevel(ZRLogger::INFO);
        ZRLearnRandom::setFixedSeed(4711);
        QVERIFY(m_fixture.open());
        // The learner whose splitter layout the page keeps.
        ZRTestUsers::addUser(QStringLiteral("lernende"), QString());
        ZRUserController::instance()->getCurrentUser()->setUsername(QStringLiteral("lernende"));
        ZRInternalEventService::instance()->setEventDialog(&m_notice);
        m_processor = std::make_unique<ZRHtmlProcessor>();

        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_view = new ZRLearnView(m_window.get());
        layout->addWidget(m_view);
        connect(m_view, &ZRLearnView::signalGetCurrentLearnSelection, this,
                [this](QList<int>& ids) {
                    ids = ZRLearnViewFixture::learnSelection(m_categoryId, m_method);
                });
        m_window->resize(size);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    ZRLearnViewFixture m_fixture;
    RecordingNotice m_notice;
    std::unique_ptr<ZRHtmlProcessor> m_processor;
    std::unique_ptr<QWidget> m_window;
    ZRLearnView* m_view = nullptr;
    int m_categoryId = -1;
    int m_method = 0;
};
