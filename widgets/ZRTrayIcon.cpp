#include "ZRTrayIcon.h"

#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <QCoreApplication>
#include <QIcon>
#include <QSystemTrayIcon>

ZRTrayIcon* ZRTrayIcon::instance()
{
    static ZRTrayIcon theInstance;
    return &theInstance;
}

ZRTrayIcon::ZRTrayIcon(QObject* parent) : QObject(parent)
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_pTrayIcon = new QSystemTrayIcon(QIcon(QString::fromLatin1(kIcon)), this);
        m_pTrayIcon->setToolTip(ZRTextTable::text(kToolTipText));
        m_pTrayIcon->setVisible(true);
    } else {
        ZRLogger::instance()->warn(QStringLiteral("System Tray Icon Feature is unavailable."));
    }
}

ZRTrayIcon::~ZRTrayIcon()
{
    // The program's instance is destroyed after the application, when the icon's
    // window can no longer be taken down; the process is ending then anyway.
    if (m_pTrayIcon && !QCoreApplication::instance()) {
        m_pTrayIcon->setParent(nullptr);
    }
}
