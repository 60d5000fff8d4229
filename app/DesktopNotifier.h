#pragma once

#include <QString>

// A notification on the desktop through the freedesktop.org notification
// service on the session bus. Without a session bus or the service nothing
// is shown, and nothing is said about it: the window tells the same.
class DesktopNotifier
{
public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";

    // Returns at once; false when there was no session bus to send it on.
    static bool notify(const QString &summary, const QString &body);

private:
    static bool hasSessionBus();
};
