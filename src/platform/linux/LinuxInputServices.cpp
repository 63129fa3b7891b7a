#include "platform/linux/LinuxInputServices.h"

#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/NoSecureInput.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11GlobalHotKeys.h"
#include "platform/linux/X11PasteMarker.h"
#include "platform/linux/X11ShortcutEventTap.h"
#include "platform/linux/X11Workspace.h"
#include "platform/linux/XTestKeyboard.h"

namespace cantomelle {

LinuxInputServices LinuxInputServices::make(const LinuxSession& session, QClipboard* clipboard,
                                            ApplicationIdentifierResolver resolver)
{
    LinuxInputServices services;
    services.unavailableReason = session.x11Unavailable();
    if (!services.unavailableReason) {
        services.x11 = X11Connection::open();
        if (!services.x11)
            services.unavailableReason = QStringLiteral("The X server cannot be reached: global shortcuts and typing into "
                                                        "other applications do not work. Use the tray icon to record.");
    }
    services.typingUnavailable = services.unavailableReason;
    if (services.x11 && !XTestKeyboard::extensionPresent(*services.x11))
        services.typingUnavailable = QStringLiteral("The X server has no XTEST extension: Cantomelle can't type into "
                                                    "other apps. Copy results from the history instead.");
    services.hotKeys = std::make_unique<X11GlobalHotKeys>(services.x11, services.unavailableReason);
    services.accessibility = std::make_unique<AtspiAccessibilityClient>();
    services.workspace = std::make_unique<X11Workspace>(services.x11, std::move(resolver));
    services.secureInput = std::make_unique<NoSecureInput>();
    services.clipboard = std::make_unique<QtClipboard>(clipboard, services.x11);
    auto pasteMarker = X11PasteMarker::create(services.x11);
    services.eventTap = std::make_unique<X11ShortcutEventTap>(
        bool(services.x11), QByteArray(), pasteMarker ? pasteMarker->window() : xcb_window_t(XCB_WINDOW_NONE));
    services.keyboard = std::make_unique<XTestKeyboard>(services.x11, std::move(pasteMarker));
    return services;
}

} // namespace cantomelle
