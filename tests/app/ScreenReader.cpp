/*
 * Drives another program's windows through AT-SPI by reducing each request to a test or act on a
 * single accessible element. The public methods hand that function to `until`, which repeats whole
 * passes through `ask`; `waitUntilGone` and `shownNames` call `ask` themselves. `ask` posts the
 * work to one process-wide thread, which finds the application by process id and runs the work
 * there, while the calling thread keeps its Qt events going. Results travel back through variables
 * the work captured by reference, which holds only because `ask` does not return before the work
 * has ended.
 */
#include "ScreenReader.h"

#include "platform/AccessibilityThread.h"
#include "platform/linux/AtspiMainContext.h"
#include "support/EventLoop.h"

#include <atspi/atspi.h>

#include <QElapsedTimer>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace cantomelle::test {

namespace {

// Owns one reference of a libatspi object.
template <class T>
struct Held {
    T* object = nullptr;
    explicit Held(T* taken) : object(taken) { }
    // Leaves the source null, so one reference is released once however often a vector moves its
    // elements. Declaring the move also rules out copies, which would release it twice.
    Held(Held&& other) noexcept : object(std::exchange(other.object, nullptr)) { }
    Held& operator=(Held&&) = delete;
    ~Held()
    {
        if (object)
            g_object_unref(object);
    }
};

// Takes over the text and frees it. A null text, as after a failed call, becomes a null QString.
QString taken(gchar* text)
{
    const QString read = QString::fromUtf8(text);
    g_free(text);
    return read;
}

// False as well when no state set could be had, so an element that has just vanished counts as not
// showing and not enabled.
bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    Held<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return states.object && atspi_state_set_contains(states.object, state);
}

// A failed read gives an empty name instead of an error; the wait's next pass reads it anew.
QString nameOf(AtspiAccessible* accessible)
{
    GError* error = nullptr;
    QString name = taken(atspi_accessible_get_name(accessible, &error));
    g_clear_error(&error);
    return name;
}

// The shown elements under `root`, in the order of the windows' trees.
std::vector<Held<AtspiAccessible>> shownUnder(AtspiAccessible* root)
{
    // Depth first with an explicit stack. `root` itself is not part of the result.
    std::vector<Held<AtspiAccessible>> shown;
    std::vector<Held<AtspiAccessible>> stack;
    const auto pushChildren = [&stack](AtspiAccessible* parent) {
        GError* error = nullptr;
        const int count = atspi_accessible_get_child_count(parent, &error);
        g_clear_error(&error);
        // Last child first, so that the first is popped first: for children A and B, where A holds
        // A1, the result is A, A1, B. A negative count after a failed call skips the loop.
        for (int i = count - 1; i >= 0; --i) {
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(parent, i, &error))
                stack.emplace_back(child);
            g_clear_error(&error);
        }
    };
    pushChildren(root);
    while (!stack.empty()) {
        Held<AtspiAccessible> node = std::move(stack.back());
        stack.pop_back();
        // Drops the whole subtree too: the children of an element that is not showing are never
        // asked for.
        if (!hasState(node.object, ATSPI_STATE_SHOWING))
            continue;
        // Before the move below, which leaves `node.object` null.
        pushChildren(node.object);
        shown.push_back(std::move(node));
    }
    return shown;
}

bool matches(AtspiAccessible* accessible, const std::function<bool(const QString&)>& named, AtspiRole role)
{
    // ATSPI_ROLE_INVALID stands for any role. A role that differs spares the read of the name.
    if (role != ATSPI_ROLE_INVALID) {
        GError* error = nullptr;
        const AtspiRole found = atspi_accessible_get_role(accessible, &error);
        g_clear_error(&error);
        if (found != role)
            return false;
    }
    return named(nameOf(accessible));
}

// Both a test and an act: false for an element that is disabled or has no actions makes `until` go
// on looking, and true ends the wait, so a successful press is not repeated.
bool pressed(AtspiAccessible* accessible)
{
    if (!hasState(accessible, ATSPI_STATE_ENABLED))
        return false;
    Held<AtspiAction> action(atspi_accessible_get_action_iface(accessible));
    if (!action.object)
        return false;
    GError* error = nullptr;
    const bool done = atspi_action_do_action(action.object, 0, &error);
    g_clear_error(&error);
    return done;
}

// No value when the element has no text interface, which differs from an empty field: compared
// with an empty QString, the first is unequal and the second equal.
std::optional<QString> textIn(AtspiAccessible* accessible)
{
    Held<AtspiText> text(atspi_accessible_get_text_iface(accessible));
    if (!text.object)
        return std::nullopt;
    GError* error = nullptr;
    const int count = atspi_text_get_character_count(text.object, &error);
    g_clear_error(&error);
    // An end offset of -1 reads to the end of the text, for when the count could not be had.
    QString read = taken(atspi_text_get_text(text.object, 0, count < 0 ? -1 : count, &error));
    g_clear_error(&error);
    return read;
}

bool describedAs(AtspiAccessible* accessible, const QString& description)
{
    GError* error = nullptr;
    const QString found = taken(atspi_accessible_get_description(accessible, &error));
    g_clear_error(&error);
    return found == description;
}

// One thread for every reader of the process, kept to its end: libatspi is not thread-safe.
// Its connections' messages (applications coming and going) are read by this thread's loop,
// not the main one's, so they never run beside a read.
AccessibilityThread& readersThread()
{
    // Allocated and never deleted, so no destructor runs at exit while the thread may still be
    // working.
    static AccessibilityThread* const thread = new AccessibilityThread([] {
        // The context is asked for inside the function given to the thread, since the thread
        // default differs from thread to thread. The timeouts are in milliseconds: 5 s for a call,
        // and 10 s of grace for an application that is starting.
        if (startAtspiOn(g_main_context_get_thread_default()))
            atspi_set_timeout(5000, 10000);
    });
    return *thread;
}

} // namespace

ScreenReader::ScreenReader(qint64 pid) : m_pid(pid) { }

bool ScreenReader::ask(const std::function<bool(AtspiAccessible*)>& work)
{
    // -1 while the work is pending, then 0 or 1.
    auto answer = std::make_shared<std::atomic<int>>(-1);
    const qint64 pid = m_pid;
    readersThread().post([answer, pid, work] {
        bool found = false;
        Held<AtspiAccessible> desktop(atspi_get_desktop(0));
        GError* error = nullptr;
        const int count = desktop.object ? atspi_accessible_get_child_count(desktop.object, &error) : 0;
        g_clear_error(&error);
        for (int i = 0; i < count && !found; ++i) {
            Held<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.object, i, &error));
            g_clear_error(&error);
            // An application can leave the bus between the count and this call.
            if (!application.object)
                continue;
            const guint applicationPid = atspi_accessible_get_process_id(application.object, &error);
            g_clear_error(&error);
            if (qint64(applicationPid) != pid)
                continue;
            // Without event listeners this client's cached names and states go stale.
            atspi_accessible_clear_cache(application.object);
            // A false result lets the search go on to a further application with the same process
            // id.
            found = work(application.object);
        }
        // Stored last: once the waiting thread sees it, everything `work` wrote is complete and
        // visible there.
        answer->store(found ? 1 : 0);
    });
    // Begins again after each `patience` with no limit of its own. Giving up early would leave
    // `work` running with references to locals of a caller that has returned.
    while (answer->load() < 0)
        processEventsUntil([&answer] { return answer->load() >= 0; }, patience);
    return answer->load() == 1;
}

bool ScreenReader::until(
    const QString& name, AtspiRole role, int timeoutMs, const std::function<bool(AtspiAccessible*)>& look)
{
    return until([&name](const QString& found) { return found == name; }, role, timeoutMs, look);
}

// Looks at least once, even with a timeout of 0. The time is checked only between passes, so a
// slow pass can overrun `timeoutMs`.
bool ScreenReader::until(const std::function<bool(const QString&)>& named, AtspiRole role, int timeoutMs,
    const std::function<bool(AtspiAccessible*)>& look, const std::optional<QString>& window)
{
    const auto lookUnder = [&](AtspiAccessible* root) {
        // An element that matches but that `look` refuses does not end the pass: of two buttons
        // with the same name, the first disabled, the second is still tried.
        for (const Held<AtspiAccessible>& element : shownUnder(root))
            if (matches(element.object, named, role) && look(element.object))
                return true;
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    do {
        const bool held = ask([&](AtspiAccessible* application) {
            if (!window)
                return lookUnder(application);
            GError* error = nullptr;
            const int count = atspi_accessible_get_child_count(application, &error);
            g_clear_error(&error);
            for (int i = 0; i < count; ++i) {
                Held<AtspiAccessible> top(atspi_accessible_get_child_at_index(application, i, &error));
                g_clear_error(&error);
                // Only the application's direct children are taken as windows, and the title must
                // be equal in full. If several share it, each showing one is tried in turn.
                if (top.object && nameOf(top.object) == *window && hasState(top.object, ATSPI_STATE_SHOWING)
                    && lookUnder(top.object))
                    return true;
            }
            return false;
        });
        if (held)
            return true;
        // 50 ms is an upper bound and not a pause: with no events pending this returns at once and
        // the next pass begins.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (waited.elapsed() < timeoutMs);
    return false;
}

bool ScreenReader::press(const QString& name, AtspiRole role, int timeoutMs)
{
    return until(name, role, timeoutMs, pressed);
}

std::optional<QPoint> ScreenReader::centreOf(const QString& name, AtspiRole role, int timeoutMs)
{
    // Written on the accessibility thread and read here only after `until` has returned. It may
    // hold the centre of a refused element, so `found` decides whether it counts.
    QPoint centre;
    const bool found = until(name, role, timeoutMs, [&centre](AtspiAccessible* element) {
        if (!hasState(element, ATSPI_STATE_ENABLED))
            return false;
        Held<AtspiComponent> component(atspi_accessible_get_component_iface(element));
        if (!component.object)
            return false;
        GError* error = nullptr;
        AtspiRect* extents = atspi_component_get_extents(component.object, ATSPI_COORD_TYPE_SCREEN, &error);
        g_clear_error(&error);
        if (!extents)
            return false;
        // Whole-number halves: x 100 and width 25 give 112.
        centre = QPoint(extents->x + extents->width / 2, extents->y + extents->height / 2);
        // An element without an area has no point to click, so the wait goes on until it has been
        // laid out.
        const bool sized = extents->width > 0 && extents->height > 0;
        g_free(extents);
        return sized;
    });
    return found ? std::optional(centre) : std::nullopt;
}

bool ScreenReader::pressNamedWith(const QString& fragment, AtspiRole role, int timeoutMs)
{
    return until([&fragment](const QString& found) { return found.contains(fragment); }, role, timeoutMs, pressed);
}

bool ScreenReader::waitForState(const QString& name, AtspiStateType state, int timeoutMs)
{
    return until(name, ATSPI_ROLE_INVALID, timeoutMs, [state](AtspiAccessible* element) { return hasState(element, state); });
}

bool ScreenReader::fill(const QString& name, const QString& text, int timeoutMs)
{
    // Converted outside the lambda, so the bytes live through all passes.
    const QByteArray utf8 = text.toUtf8();
    return until(name, ATSPI_ROLE_INVALID, timeoutMs, [&utf8, &text](AtspiAccessible* element) {
        Held<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(element));
        if (!editable.object || !hasState(element, ATSPI_STATE_ENABLED))
            return false;
        GError* error = nullptr;
        atspi_editable_text_set_text_contents(editable.object, utf8.constData(), &error);
        g_clear_error(&error);
        // Reading the text back decides, not the result of the call. On a mismatch the next pass
        // sets the text again, so a field that reformats its input runs into the timeout.
        return textIn(element) == text;
    });
}

bool ScreenReader::waitForText(const QString& name, const QString& text, int timeoutMs)
{
    return until(name, ATSPI_ROLE_INVALID, timeoutMs, [&text](AtspiAccessible* element) { return textIn(element) == text; });
}

bool ScreenReader::waitForShown(const QString& name, AtspiRole role, int timeoutMs)
{
    return until(name, role, timeoutMs, [](AtspiAccessible*) { return true; });
}

bool ScreenReader::waitUntilGone(const QString& name, AtspiRole role, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    do {
        // Not built on `until`, which ends at the first element that fits: here a full pass must
        // find none. `ask` also gives false when no application has the process id, so a program
        // that has left the bus counts as gone.
        const bool shown = ask([&](AtspiAccessible* application) {
            for (const Held<AtspiAccessible>& element : shownUnder(application))
                if (matches(element.object, [&name](const QString& found) { return found == name; }, role))
                    return true;
            return false;
        });
        if (!shown)
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (waited.elapsed() < timeoutMs);
    return false;
}

bool ScreenReader::waitForDescription(const QString& name, const QString& description, AtspiRole role, int timeoutMs)
{
    return until(name, role, timeoutMs, [&description](AtspiAccessible* element) { return describedAs(element, description); });
}

QStringList ScreenReader::shownNames()
{
    QStringList names;
    // A single look without waiting. Entries read like "label: Ready", and the list is empty when
    // the application is not on the bus.
    ask([&names](AtspiAccessible* application) {
        for (const Held<AtspiAccessible>& element : shownUnder(application)) {
            GError* error = nullptr;
            const QString role = taken(atspi_accessible_get_role_name(element.object, &error));
            g_clear_error(&error);
            names.push_back(role + QStringLiteral(": ") + nameOf(element.object));
        }
        return true;
    });
    return names;
}

bool ScreenReader::pressIn(const QString& window, const QString& name, AtspiRole role, int timeoutMs)
{
    return until([&name](const QString& found) { return found == name; }, role, timeoutMs, pressed, window);
}

bool ScreenReader::pressDescribed(const QString& name, const QString& description, AtspiRole role, int timeoutMs)
{
    // The description is compared first: the other way round, every element sharing the name would
    // be pressed until one fitted.
    return until(name, role, timeoutMs,
        [&description](AtspiAccessible* element) { return describedAs(element, description) && pressed(element); });
}

} // namespace cantomelle::test
