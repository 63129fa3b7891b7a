#include "platform/linux/LinuxInputServices.h"

#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/AtspiWorkspace.h"
#include "platform/linux/KGlobalAccelHotKeys.h"
#include "platform/linux/MutterClipboard.h"
#include "platform/linux/NoSecureInput.h"
#include "platform/linux/PortalGlobalShortcuts.h"
#include "platform/linux/PortalKeyboard.h"
#include "platform/linux/PortalRemoteDesktop.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/SwayFocusWatch.h"
#include "platform/linux/SwayWorkspace.h"
#include "platform/linux/WaylandClipboard.h"
#include "platform/linux/WaylandInputConnection.h"
#include "platform/linux/WaylandKeyboard.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11GlobalHotKeys.h"
#include "platform/linux/X11PasteMarker.h"
#include "platform/linux/X11ShortcutEventTap.h"
#include "platform/linux/X11Workspace.h"
#include "platform/linux/XTestKeyboard.h"

#include <QDBusConnection>
#include <QPointer>

namespace cantomelle {

namespace {

// One road per session, so a press never arrives twice: the program's own key grab on X11;
// on Wayland KDE Plasma's global shortcuts, else the desktop's shortcut portal, and where that
// binds nothing the desktop's own shortcut running the toggle command.
std::unique_ptr<GlobalHotKeys> hotKeysFor(
    const LinuxSession& session, std::shared_ptr<X11Connection> x11, std::optional<QString> x11Reason)
{
    if (!session.wayland)
        return std::make_unique<X11GlobalHotKeys>(std::move(x11), std::move(x11Reason));
    if (session.desktop == LinuxSession::Desktop::kde)
        return std::make_unique<KGlobalAccelHotKeys>(QDBusConnection::sessionBus());
    return std::make_unique<PortalGlobalShortcuts>(QDBusConnection::sessionBus());
}

// GNOME's road as the person answered its remote desktop dialog.
std::optional<QString> gnomeInsertionRoad(PortalRemoteDesktop::State state, const std::optional<QString>& asking)
{
    using State = PortalRemoteDesktop::State;
    switch (state) {
    case State::allowed:
        return QStringLiteral("Cantomelle pastes into other apps through GNOME’s remote desktop, which you allowed, "
                              "and puts your clipboard back afterwards.");
    case State::refused:
    case State::unanswered:
    case State::unavailable:
        return QStringLiteral("GNOME’s remote desktop is not allowed, so Cantomelle types only through the desktop’s "
                              "accessibility, into GTK and Qt apps; elsewhere it offers the result for copying. "
                              "Quit and open Cantomelle to be asked again.");
    case State::notAsked:
    case State::asking:
        break;
    }
    return asking;
}

} // namespace

LinuxInputServices LinuxInputServices::make(
    const LinuxSession& session, QClipboard* clipboard, ApplicationIdentifierResolver resolver)
{
    LinuxInputServices services;
    // Xwayland's display is never opened in a Wayland session: native applications see
    // neither its key grabs nor its keys.
    if (!session.x11Unavailable())
        services.x11 = X11Connection::open();
    // Only the X11 half is chosen here: the accessibility services are made in every session,
    // and without a bus they find nothing, as the Setup page's accessibility check says.
    const LinuxSessionServices available = LinuxSessionServices::of(session, bool(services.x11), true);
    services.unavailableReason = available.x11Reason;
    services.typingUnavailable = available.typing;
    if (services.x11 && !XTestKeyboard::extensionPresent(*services.x11))
        services.typingUnavailable = QStringLiteral("The X server has no XTEST extension: Cantomelle can't type into "
                                                    "other apps. Copy results from the history instead.");
    const bool xtest = services.x11 && XTestKeyboard::extensionPresent(*services.x11);
    services.pastes = [xtest] { return xtest; };
    services.insertionRoad = [typing = services.typingUnavailable] { return typing; };
    services.hotKeys = hotKeysFor(session, services.x11, services.unavailableReason);
    auto accessibility = std::make_unique<AtspiAccessibilityClient>();
    if (session.wayland && !session.swaySocket.isEmpty()) {
        // sway knows the windows that show the accessibility bus nothing, terminals among them.
        auto focus = std::make_shared<SwayFocusWatch>(session.swaySocket);
        focus->start();
        services.workspace = std::make_unique<SwayWorkspace>(
            std::make_unique<AtspiWorkspace>(accessibility->frontmostFrame(), std::move(resolver)), std::move(focus));
    } else if (session.wayland)
        services.workspace = std::make_unique<AtspiWorkspace>(accessibility->frontmostFrame(), std::move(resolver));
    else
        services.workspace = std::make_unique<X11Workspace>(services.x11, std::move(resolver));
    services.accessibility = std::move(accessibility);
    services.secureInput = std::make_unique<NoSecureInput>();
    auto pasteMarker = X11PasteMarker::create(services.x11);
    services.eventTap = std::make_unique<X11ShortcutEventTap>(
        bool(services.x11), QByteArray(), pasteMarker ? pasteMarker->window() : xcb_window_t(XCB_WINDOW_NONE));
    if (session.wayland && session.wlroots()) {
        // The compositor's data control and virtual keyboard: pastes work once it said it has both.
        auto connection = std::make_shared<WaylandInputConnection>(qgetenv("WAYLAND_DISPLAY"));
        services.wayland = connection;
        // GTK 3 ignores the virtual keyboard's modified keys: its fields take the text directly.
        services.writesFirst = true;
        services.pastes = [connection] {
            const auto available = connection->availability();
            return available && available->dataControl && available->virtualKeyboard;
        };
        services.clipboard = std::make_unique<WaylandClipboard>(connection);
        services.keyboard = std::make_unique<WaylandKeyboard>(connection);
        return services;
    }
    if (session.wayland && session.desktop == LinuxSession::Desktop::gnome) {
        // mutter offers clients neither: the selection through a remote desktop session of its
        // own, the keys through the portal's, which the person allows once per program run.
        auto remoteDesktop = std::make_shared<PortalRemoteDesktop>(QDBusConnection::sessionBus());
        auto mutterClipboard = std::make_unique<MutterClipboard>(QDBusConnection::sessionBus());
        services.remoteDesktop = remoteDesktop;
        services.writesFirst = true;
        services.pastes = [remoteDesktop, selection = QPointer<MutterClipboard>(mutterClipboard.get())] {
            return remoteDesktop->allowed() && selection && selection->ready();
        };
        services.keyboard = std::make_unique<PortalKeyboard>(*remoteDesktop);
        services.clipboard = std::move(mutterClipboard);
        services.insertionRoad = [remoteDesktop, asking = services.typingUnavailable] {
            return gnomeInsertionRoad(remoteDesktop->state(), asking);
        };
        services.watchInsertionRoad = [remoteDesktop](QObject* receiver, std::function<void()> changed) {
            QObject::connect(remoteDesktop.get(), &PortalRemoteDesktop::stateChanged, receiver, std::move(changed));
        };
        remoteDesktop->ask();
        return services;
    }
    services.clipboard = std::make_unique<QtClipboard>(clipboard, services.x11);
    services.keyboard = std::make_unique<XTestKeyboard>(services.x11, std::move(pasteMarker));
    return services;
}

} // namespace cantomelle
