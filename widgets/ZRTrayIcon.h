#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

// The program's icon in the system tray for the whole run, with the tool tip of
// text 14224 in the language in force when it is made. Without a system tray it
// logs one warning and trayIcon() is null; users (the login window's connection
// and menu, the hiding at exit) leave the tray alone then.
//
// instance() is the one object of the program, made on first use and destroyed at
// exit; main hides its icon after the event loop ended.
class ZRTrayIcon : public QObject
{
    Q_OBJECT
public:
    static ZRTrayIcon* instance();

    explicit ZRTrayIcon(QObject* parent = nullptr);
    ~ZRTrayIcon() override;

    QSystemTrayIcon* trayIcon() const { return m_pTrayIcon; }

    static constexpr const char* kIcon = ":/images/Mindorra_Icon";
    static constexpr qint64 kToolTipText = 14224;

private:
    // A child of this object.
    QPointer<QSystemTrayIcon> m_pTrayIcon;
};
