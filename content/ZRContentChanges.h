#pragma once

#include <QObject>

// The one announcement that stored content changed: every content command emits
// signalContentChanged() once after its work landed, and the item models and pages
// that show stored content listen to it to bring their lists up to date. Nothing is
// announced for a command that failed: then nothing changed.
class ZRContentChanges : public QObject
{
    Q_OBJECT
public:
    static ZRContentChanges* instance();

    void announce() { emit signalContentChanged(); }

signals:
    void signalContentChanged();

private:
    ZRContentChanges() = default;
};
