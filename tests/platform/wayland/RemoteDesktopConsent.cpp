#include "RemoteDesktopConsent.h"

#include <atspi/atspi.h>

#include <QString>

#include <functional>

namespace cantomelle::test {

namespace {

constexpr int kNodeLimit = 400;
// Reads of the check box after pressing it, each a round trip to the dialog.
constexpr int kCheckReads = 200;

QString nameOf(AtspiAccessible* accessible)
{
    GError* error = nullptr;
    gchar* name = atspi_accessible_get_name(accessible, &error);
    g_clear_error(&error);
    const QString text = QString::fromUtf8(name ? name : "");
    g_free(name);
    return text;
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    // The cached states follow only the events this process listens to, not the check box's.
    atspi_accessible_clear_cache(accessible);
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    const bool has = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return has;
}

// The first element under `root` (itself included) that `matches`, with a reference taken.
AtspiAccessible* find(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& matches, int& budget)
{
    if (--budget < 0)
        return nullptr;
    if (matches(root))
        return static_cast<AtspiAccessible*>(g_object_ref(root));
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(root, &error);
    g_clear_error(&error);
    for (int i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(root, i, &error);
        g_clear_error(&error);
        if (!child)
            continue;
        AtspiAccessible* found = find(child, matches, budget);
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

bool act(AtspiAccessible* accessible)
{
    GError* error = nullptr;
    const bool done = atspi_action_do_action(ATSPI_ACTION(accessible), 0, &error);
    g_clear_error(&error);
    return done;
}

} // namespace

bool acceptRemoteDesktopDialog()
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    int budget = kNodeLimit;
    AtspiAccessible* portal = find(
        desktop,
        [](AtspiAccessible* node) {
            return atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_APPLICATION
                && nameOf(node) == QLatin1String("xdg-desktop-portal-gnome");
        },
        budget);
    g_object_unref(desktop);
    if (!portal)
        return false;
    budget = kNodeLimit;
    AtspiAccessible* allow = find(
        portal, [](AtspiAccessible* node) { return atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_CHECK_BOX; },
        budget);
    // The box is pressed only once it reads unchecked, and Share waits until it reads checked:
    // pressing again on a state not yet told would turn it back off.
    bool allowed = allow && hasState(allow, ATSPI_STATE_CHECKED);
    if (allow && !allowed && act(allow)) {
        for (int read = 0; read < kCheckReads && !allowed; ++read)
            allowed = hasState(allow, ATSPI_STATE_CHECKED);
    }
    if (allow)
        g_object_unref(allow);
    if (!allowed) {
        g_object_unref(portal);
        return false;
    }
    budget = kNodeLimit;
    // GTK 4 names the button by its label with and without the mnemonic mark: "_Share Share".
    AtspiAccessible* share = find(
        portal,
        [](AtspiAccessible* node) {
            return atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_PUSH_BUTTON
                && nameOf(node).endsWith(QLatin1String("Share"));
        },
        budget);
    g_object_unref(portal);
    if (!share)
        return false;
    const bool pressed = hasState(share, ATSPI_STATE_SENSITIVE) && act(share);
    g_object_unref(share);
    return pressed;
}

} // namespace cantomelle::test
