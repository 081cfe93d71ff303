#pragma once

#include "ZRMediaKeyUser.h"
#include "ZRUser.h"

#include <QObject>
#include <QString>

// The signed-in learner, for the whole process. getCurrentUser never returns null and
// always the same object: a sign-in clears and refills it, so a pointer taken once stays
// valid for the run (after a sign-out it holds the last user until the next sign-in).
//
// login is the local sign-in that the login window starts with: it opens the profile
// database of the user name through ZRUserService::loginWithPassword, which checks the
// password against the salted record inside the enciphered profile, and fills the
// current user from it. Both roads sign in with the password they are given: with
// automatic login the login window passes the remembered password ("LoginMask") or,
// for a sign-on session, the placeholder password of the login run. The public
// "Password" value is no login equivalent and is never read here. A failure throws the
// ZRException of the local sign-in (its codes are listed at ZRUserService), and only a
// successful sign-in writes "Lastuser" and "Autologin".
//
// rememberPassword keeps the password for automatic login in the enciphered "LoginMask"
// value (UTF-8) and removes any digest an earlier version left in "Password".
// changeLocalPassword replaces the local password record after the cloud account's
// password changed. Nothing here logs a password or a record. GUI thread only.
//
// The controller is the media devices' key user (ZRMediaKeyUser) from its making to its
// end: the current user's name.
class ZRUserController : public QObject, public ZRMediaKeyUser
{
    Q_OBJECT
public:
    static ZRUserController* instance();

    // The local sign-in (see above); answers the current user. With autoLogin true and
    // automatic login not yet stored, the password is remembered first, even when the
    // sign-in then fails.
    ZRUser* login(const QString& userName, const QString& password, bool& autoLogin);
    void rememberPassword(const QString& password);
    // Forgets the remembered login: "Autologin" false, "Password" empty and "LoginMask"
    // removed (sign-out).
    void forgetRememberedLogin();
    // Stores a new record of the password for local user 1 of the open profile and gives
    // it to the current user; with automatic login on, the new password is remembered.
    // False, with nothing changed, when the user cannot be loaded or stored.
    bool changeLocalPassword(const QString& newPassword);

    QString mediaKeyUserName() const override;

public slots:
    ZRUser* getCurrentUser();

private:
    explicit ZRUserController(QObject* parent = nullptr);
    ~ZRUserController() override;

    ZRUser m_currentUser;
};
