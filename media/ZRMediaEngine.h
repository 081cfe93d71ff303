#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// The program's player layer: what the audio player and the video streamer ask of a
// media engine, whatever plays underneath (Qt Multimedia in the program, a fake in the
// tests). One engine plays one source at a time.
//
// States: stopped, playing and paused. isPlaying() is true while playing or paused
// (a paused engine is still under way); isPaused() only while paused. started() comes
// when playback begins from the stopped state (not on a resume), stopped() whenever
// the engine enters the stopped state: by stop(), at the end of the medium (which also
// rewinds it) and after an error. Every error stops playback and is reported by
// error() with the engine's code and its text, before stopped().
//
// Positions and durations are milliseconds. positionChanged() ticks while playing at
// the notify interval, and once after every seek. Volume is a percentage from 0 to 100:
// the engine cannot amplify.
//
// GUI thread only; the engine decodes and renders on threads of its own.
class ZRMediaEngine : public QObject
{
    Q_OBJECT
public:
    enum State
    {
        StoppedState = 0,
        PlayingState = 1,
        PausedState = 2
    };
    Q_ENUM(State)

    using Factory = std::function<std::unique_ptr<ZRMediaEngine>()>;

    // A new engine of the installed factory, by default one over Qt Multimedia.
    static std::unique_ptr<ZRMediaEngine> create();
    // Installs the factory that create() uses (tests install a fake); an empty
    // factory restores the default.
    static void setFactory(Factory factory);

    explicit ZRMediaEngine(QObject* parent = nullptr) : QObject(parent) {}
    ~ZRMediaEngine() override = default;

    // Makes the widget the engine renders its picture into and attaches it; the caller
    // owns the widget. Null when no renderer can be made (an audio-only engine, or a
    // platform without video output).
    virtual QWidget* createRenderer() = 0;

    // Makes the source the current medium, stopped at position 0; an empty URL unloads.
    virtual void load(const QUrl& source) = 0;
    // The current medium, empty when none.
    virtual QUrl source() const = 0;
    // Whether the current medium was found and opened (also after its end).
    virtual bool isLoaded() const = 0;
    // Plays the current medium, from where it stands; resumes a paused engine.
    virtual void play() = 0;
    // load(source), then play().
    void play(const QUrl& source)
    {
        load(source);
        play();
    }
    // pause(true) pauses a playing engine, pause(false) resumes a paused one; anything
    // else does nothing.
    virtual void pause(bool paused) = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 milliseconds) = 0;
    void seek(qint64 milliseconds) { setPosition(milliseconds); }
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual State state() const = 0;
    bool isPlaying() const { return state() != StoppedState; }
    bool isPaused() const { return state() == PausedState; }
    virtual void setVolume(int percent) = 0;
    virtual int volume() const = 0;
    // How often positionChanged() ticks while playing.
    virtual void setNotifyInterval(int milliseconds) = 0;

    // The name of an error code, as the engine's own enumeration spells it
    // ("ResourceError").
    virtual QString errorName(int code) const = 0;

signals:
    void started();
    void stopped();
    void stateChanged(ZRMediaEngine::State state);
    void positionChanged(qint64 position);
    void durationChanged(qint64 duration);
    void loadedChanged(bool loaded);
    void error(int code, const QString& text);
};
