#include "app/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

// Without an address or the runtime folder's bus there is no session bus;
// asking for one then could start a bus of its own.
bool DesktopNotifier::hasSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

bool DesktopNotifier::notify(const QString &summary, const QString &body)
{
    if (!hasSessionBus())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
        QString::fromLatin1(kService), QStringLiteral("Notify"));
    // Application name, no notification to replace, the application's icon,
    // summary, body, no actions, no hints, the server's own timeout.
    call << QStringLiteral("Kestrin") << uint(0) << QStringLiteral("org.kestrin.Kestrin") << summary << body
         << QStringList() << QVariantMap() << int(-1);
    return bus.send(call);
}
