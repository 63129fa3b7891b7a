/*
 * Asks a running application, through libatspi, which element has the focus or whether an element
 * of a given name is showing. Both public functions step through the desktop's children for those
 * with the wanted process id, and go on to the next one when a search finds nothing. The focus
 * read tries the application's own search first and falls back to walking its tree. Both tree
 * walks are bounded by a node limit and give up once AccessibilityThread reports the job
 * abandoned.
 */
#include "BareAtspiRead.h"

#include "platform/AccessibilityThread.h"

#include <atspi/atspi.h>

#include <utility>
#include <vector>

namespace cantomelle::test {

namespace {

// Owns one reference of an accessible.
struct Held {
    AtspiAccessible* accessible = nullptr;
    explicit Held(AtspiAccessible* taken) : accessible(taken) { }
    // Emptying the source leaves a single owner to drop the reference. With a move constructor
    // declared and no copy constructor, a Held cannot be copied, so none is released twice.
    Held(Held&& other) noexcept : accessible(std::exchange(other.accessible, nullptr)) { }
    Held& operator=(Held&&) = delete;
    ~Held()
    {
        if (accessible)
            g_object_unref(accessible);
    }
};

bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    if (!states)
        return false;
    const bool has = atspi_state_set_contains(states, state);
    g_object_unref(states);
    return has;
}

// A failed call gives a Held with a null accessible, so callers check it before use.
Held childAt(AtspiAccessible* parent, int index)
{
    GError* error = nullptr;
    AtspiAccessible* child = atspi_accessible_get_child_at_index(parent, index, &error);
    g_clear_error(&error);
    return Held(child);
}

int childCount(AtspiAccessible* parent)
{
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(parent, &error);
    g_clear_error(&error);
    // A failed count is negative; as 0 it makes the callers' loops do nothing.
    return count < 0 ? 0 : count;
}

// Walks depth first, in the order of the tree. Children are pushed last to first, so of A, B, C
// the walk pops A, then everything below A, before B. The application itself is not tested. An
// empty result can mean no focus, the limit reached or the job abandoned.
std::optional<Held> focusedIn(AtspiAccessible* application, int nodeLimit)
{
    std::vector<Held> stack;
    for (int i = childCount(application) - 1; i >= 0; --i)
        if (Held child = childAt(application, i); child.accessible)
            stack.push_back(std::move(child));
    for (int visited = 0; !stack.empty() && visited < nodeLimit; ++visited) {
        Held node = std::move(stack.back());
        stack.pop_back();
        // Checked at every node, since each visit may cost several calls to the other process.
        if (AccessibilityThread::currentJobAbandoned())
            return std::nullopt;
        if (hasState(node.accessible, ATSPI_STATE_FOCUSED))
            return node;
        // Hidden parts (closed menus, other tabs) hold no focus, and lists that manage their
        // own descendants may be huge and never hold a text field. GTK 4 marks its shown
        // widgets visible but not always showing.
        if (!hasState(node.accessible, ATSPI_STATE_VISIBLE)
            || hasState(node.accessible, ATSPI_STATE_MANAGES_DESCENDANTS))
            continue;
        for (int i = childCount(node.accessible) - 1; i >= 0; --i)
            if (Held child = childAt(node.accessible, i); child.accessible)
                stack.push_back(std::move(child));
    }
    return std::nullopt;
}

// The application's own search for its focused element, one call where the application
// offers the collection interface (ATK's bridge does: GTK 3, Chromium, Firefox).
std::optional<Held> focusedByCollection(AtspiAccessible* application)
{
    AtspiCollection* collection = atspi_accessible_get_collection_iface(application);
    if (!collection)
        return std::nullopt;
    AtspiStateSet* states = atspi_state_set_new(nullptr);
    atspi_state_set_add(states, ATSPI_STATE_FOCUSED);
    // The focused state is the only criterion; the null ones restrict nothing.
    AtspiMatchRule* rule = atspi_match_rule_new(states, ATSPI_Collection_MATCH_ALL, nullptr,
        ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, false);
    GError* error = nullptr;
    GArray* matches
        = atspi_collection_get_matches(collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 1, true, &error);
    g_clear_error(&error);
    std::optional<Held> focused;
    if (matches) {
        // Each entry carries a reference that g_array_free would not release, so every one goes
        // into a Held, wanted or not. When the only match is the application itself, the result
        // stays empty and the caller walks the tree instead.
        for (guint i = 0; i < matches->len; ++i) {
            Held match(g_array_index(matches, AtspiAccessible*, i));
            if (!focused && match.accessible != application)
                focused.emplace(std::move(match));
        }
        g_array_free(matches, true);
    }
    g_object_unref(rule);
    g_object_unref(states);
    g_object_unref(collection);
    return focused;
}

FocusedElementRead readOf(AtspiAccessible* element)
{
    FocusedElementRead read;
    // One error variable serves all the calls, so it is cleared after each: GLib expects it to be
    // null when passed in.
    GError* error = nullptr;
    if (gchar* role = atspi_accessible_get_role_name(element, &error)) {
        read.role = QString::fromUtf8(role);
        g_free(role);
    }
    g_clear_error(&error);
    read.editable = hasState(element, ATSPI_STATE_EDITABLE);
    if (AtspiText* text = atspi_accessible_get_text_iface(element)) {
        const int count = atspi_text_get_character_count(text, &error);
        g_clear_error(&error);
        // A count of 5 reads offsets 0 to 5. A failed count passes -1, the usual mark for the end
        // of the text.
        if (gchar* characters = atspi_text_get_text(text, 0, count < 0 ? -1 : count, &error)) {
            read.text = QString::fromUtf8(characters);
            g_free(characters);
        }
        g_clear_error(&error);
        g_object_unref(text);
    }
    return read;
}

// `index` is the caller's place in the desktop's children, so a repeated call finds the next
// application of the same process. The child count is asked again each round, as applications may
// come and go meanwhile.
std::optional<Held> applicationOf(qint64 pid, const Held& desktop, int& index)
{
    for (; index < childCount(desktop.accessible); ++index) {
        Held application = childAt(desktop.accessible, index);
        if (!application.accessible)
            continue;
        GError* error = nullptr;
        const guint applicationPid = atspi_accessible_get_process_id(application.accessible, &error);
        g_clear_error(&error);
        if (qint64(applicationPid) != pid)
            continue;
        // Without event listeners this client's cached states go stale: read them afresh.
        atspi_accessible_clear_cache(application.accessible);
        // The return skips the loop's own increment. A match at 2 leaves 3; without this the next
        // call would find the same application again.
        ++index;
        return application;
    }
    return std::nullopt;
}

bool hasActiveWindow(AtspiAccessible* application)
{
    for (int i = 0; i < childCount(application); ++i)
        if (Held window = childAt(application, i); window.accessible && hasState(window.accessible, ATSPI_STATE_ACTIVE))
            return true;
    return false;
}

} // namespace

std::optional<FocusedElementRead> readFocusedElement(qint64 pid, int nodeLimit)
{
    Held desktop(atspi_get_desktop(0));
    if (!desktop.accessible)
        return std::nullopt;
    int index = 0;
    while (const auto application = applicationOf(pid, desktop, index)) {
        std::optional<FocusedElementRead> read;
        if (const auto focused = focusedByCollection(application->accessible))
            read = readOf(focused->accessible);
        else if (const auto inTree = focusedIn(application->accessible, nodeLimit))
            read = readOf(inTree->accessible);
        // One process may appear as several applications, and the focus may be in a later one.
        if (!read)
            continue;
        // An application can keep a focused element while another one is in front, so the active
        // window is reported separately.
        read->windowActive = hasActiveWindow(application->accessible);
        return read;
    }
    return std::nullopt;
}

// The name must match in full, compared as UTF-8 bytes. False also covers an abandoned job and a
// limit reached before the element.
bool showsElementNamed(qint64 pid, const QString& name, int nodeLimit)
{
    Held desktop(atspi_get_desktop(0));
    if (!desktop.accessible)
        return false;
    const QByteArray wanted = name.toUtf8();
    int index = 0;
    while (const auto application = applicationOf(pid, desktop, index)) {
        std::vector<Held> stack;
        for (int i = childCount(application->accessible) - 1; i >= 0; --i)
            if (Held child = childAt(application->accessible, i); child.accessible)
                stack.push_back(std::move(child));
        // The count restarts for each application: with a limit of 500, two applications may cost
        // 1000 visits.
        for (int visited = 0; !stack.empty() && visited < nodeLimit; ++visited) {
            Held node = std::move(stack.back());
            stack.pop_back();
            if (AccessibilityThread::currentJobAbandoned())
                return false;
            // Skips everything below as well. Such nodes still count towards the limit.
            if (!hasState(node.accessible, ATSPI_STATE_SHOWING))
                continue;
            GError* error = nullptr;
            gchar* nodeName = atspi_accessible_get_name(node.accessible, &error);
            g_clear_error(&error);
            // An element whose name could not be read is no match, but its children are still
            // searched.
            const bool found = nodeName && wanted == nodeName;
            g_free(nodeName);
            if (found)
                return true;
            for (int i = childCount(node.accessible) - 1; i >= 0; --i)
                if (Held child = childAt(node.accessible, i); child.accessible)
                    stack.push_back(std::move(child));
        }
    }
    return false;
}

} // namespace cantomelle::test
