#pragma once

#include "ZRMediaEngine.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

// A media engine that plays nothing: it records what its user asks and changes state
// at once, so that tests can drive the players' controls and see what reaches the engine.
// Tests make it end a medium (finish), fail (fail) or report a duration (setDuration).
// ZRFakeMediaEngine::install() makes ZRMediaEngine::create() hand out fakes and keeps
// the latest in ZRFakeMediaEngine::last(). Header-only.
class ZRFakeMediaEngine : public ZRMediaEngine
{
public:
    static void install(bool withRenderer = true)
    {
        rendererWanted() = withRenderer;
        ZRMediaEngine::setFactory([]() {
            auto engine = std::make_unique<ZRFakeMediaEngine>();
            lastEngine() = engine.get();
            return std::unique_ptr<ZRMediaEngine>(std::move(engine));
        });
    }
    static void uninstall() { ZRMediaEngine::setFactory(Factory()); }
    static ZRFakeMediaEngine* last() { return lastEngine().data(); }

    QWidget* createRenderer() override
    {
        if (!rendererWanted()) {
            return nullptr;
        }
        return new QWidget;
    }
    void load(const QUrl& source) override
    {
        loads << source;
        m_source = source;
        setState(StoppedState);
        m_position = 0;
        m_loaded = !source.isEmpty();
    }
    QUrl source() const override { return m_source; }
    bool isLoaded() const override { return m_loaded; }
    void play() override
    {
        if (!m_loaded) {
            return;
        }
        ++plays;
        setState(PlayingState);
    }
    void pause(bool paused) override
    {
        if (paused && m_state == PlayingState) {
            setState(PausedState);
        } else if (!paused && m_state == PausedState) {
            setState(PlayingState);
        }
    }
    void stop() override
    {
        ++stops;
        setState(StoppedState);
    }
    void setPosition(qint64 milliseconds) override
    {
        positions << milliseconds;
        m_position = milliseconds;
        emit positionChanged(m_position);
    }
    qint64 position() const override { return m_position; }
    qint64 duration() const override { return m_duration; }
    State state() const override { return m_state; }
    void setVolume(int percent) override { volumes << percent; }
    int volume() const override { return volumes.isEmpty() ? 100 : volumes.last(); }
    void setNotifyInterval(int) override {}
    QString errorName(int code) const override
    {
        return code == 1 ? QStringLiteral("ResourceError") : QStringLiteral("FormatError");
    }

    // What a test makes happen.
    void setDuration(qint64 milliseconds)
    {
        m_duration = milliseconds;
        emit durationChanged(milliseconds);
    }
    void tick(qint64 milliseconds)
    {
        m_position = milliseconds;
        emit positionChanged(milliseconds);
    }
    void finish()
    {
        m_position = 0;
        setState(StoppedState);
    }
    void fail(int code, const QString& text)
    {
        emit error(code, text);
        setState(StoppedState);
    }

    QList<QUrl> loads;
    QList<qint64> positions;
    QList<int> volumes;
    int plays = 0;
    int stops = 0;

private:
    static bool& rendererWanted()
    {
        static bool wanted = true;
        return wanted;
    }
    static QPointer<ZRFakeMediaEngine>& lastEngine()
    {
        static QPointer<ZRFakeMediaEngine> engine;
        return engine;
    }
    void setState(State state)
    {
        if (state == m_state) {
            return;
        }
        const State previous = m_state;
        m_state = state;
        emit stateChanged(state);
        if (previous == StoppedState && state == PlayingState) {
            emit started();
        } else if (state == StoppedState) {
            emit stopped();
        }
    }

    QUrl m_source;
    bool m_loaded = false;
    State m_state = StoppedState;
    qint64 m_position = 0;
    qint64 m_duration = 0;
};
