#include "platform/linux/AtspiMainContext.h"

#include <atspi/atspi.h>

#include <dlfcn.h>

#include <atomic>

namespace cantomelle {

namespace {

std::atomic<GMainContext*> g_accessibilityContext{nullptr};

} // namespace

void routeAtspiConnections(GMainContext* context)
{
    g_accessibilityContext.store(context);
}

bool startAtspiOn(GMainContext* context)
{
    if (!context)
        return false;
    routeAtspiConnections(context);
    // libatspi starts once a process, and only the first start says whether the bus is there.
    static const bool connected = atspi_init() == 0;
    if (connected)
        atspi_set_main_context(context);
    return connected;
}

} // namespace cantomelle

// Stands in for libatspi's own function, which its calls reach through the dynamic linker,
// and passes the connection on to it with the accessibility thread's context.
extern "C" void atspi_dbus_connection_setup_with_g_main(DBusConnection* connection, GMainContext* context)
{
    using Setup = void (*)(DBusConnection*, GMainContext*);
    static const auto libatspi = reinterpret_cast<Setup>(dlsym(RTLD_NEXT, "atspi_dbus_connection_setup_with_g_main"));
    GMainContext* accessibility = cantomelle::g_accessibilityContext.load();
    const bool routed = accessibility && (!context || context == g_main_context_default());
    if (libatspi)
        libatspi(connection, routed ? accessibility : context);
}
