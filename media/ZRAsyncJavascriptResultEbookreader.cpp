#include "ZRAsyncJavascriptResultEbookreader.h"

#include "ZREbookReader.h"

#include <QVariant>

ZRAsyncJavascriptResultEbookreader::ZRAsyncJavascriptResultEbookreader(ZREbookReader* reader)
    : m_pReader(reader)
{}

void ZRAsyncJavascriptResultEbookreader::operator()(const QVariant& result) const
{
    // The value is not used: the scripts end on a short text so that no copy of
    // the book travels back.
    Q_UNUSED(result.toString());
    if (m_pReader) {
        emit m_pReader->notifyRanJavaScript();
    }
}
