#pragma once

#include <QPointer>

class QVariant;
class ZREbookReader;

// The callback of every script the e-book reader runs: once the engine hands the
// script's result back, the reader (when it still exists) emits notifyRanJavaScript.
class ZRAsyncJavascriptResultEbookreader
{
public:
    explicit ZRAsyncJavascriptResultEbookreader(ZREbookReader* reader);

    void operator()(const QVariant& result) const;

private:
    QPointer<ZREbookReader> m_pReader;
};
