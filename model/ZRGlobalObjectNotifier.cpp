#include "ZRGlobalObjectNotifier.h"

#include <QMetaMethod>

ZRGlobalObjectNotifier* ZRGlobalObjectNotifier::instance()
{
    static ZRGlobalObjectNotifier notifier;
    return &notifier;
}

ZRGlobalObjectNotifier::ZRGlobalObjectNotifier() : QObject(nullptr)
{
    m_signalNames.insert(0, QByteArrayLiteral("signalVideoplayerIsEnteringFullscreen"));
    m_signalNames.insert(1, QByteArrayLiteral("signalVideoplayerIsLeavingFullscreen"));
    m_signalNames.insert(2, QByteArrayLiteral("signalVideoplayerQuitsAfterFullscreen"));
}

bool ZRGlobalObjectNotifier::connectToSignal(int id, QObject* receiver, const char* slot,
                                             Qt::ConnectionType type)
{
    if (!m_signalNames.contains(id) || !receiver || !slot) {
        return false;
    }
    const QByteArray signal = QByteArrayLiteral("2") + m_signalNames.value(id) + "()";
    return static_cast<bool>(connect(this, signal.constData(), receiver, slot, type));
}

void ZRGlobalObjectNotifier::emitSignal(int id)
{
    const QByteArray name = m_signalNames.value(id);
    if (name.isEmpty()) {
        return;
    }
    const QMetaObject* meta = metaObject();
    int found = -1;
    for (int i = 0; i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == name) {
            found = i;
        }
    }
    if (found >= 0) {
        meta->method(found).invoke(this, Qt::AutoConnection);
    }
}
