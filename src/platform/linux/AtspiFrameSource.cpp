#include "platform/linux/AtspiFrameSource.h"

#include "platform/AccessibilityTimeoutScale.h"
#include "platform/linux/GErrorHolder.h"
#include "platform/linux/GObjectPtr.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <atspi/atspi.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace cantomelle {

namespace {

// The desktop tells each application that registers on the bus as a child added to it.
constexpr const char* kApplicationAdded = "object:children-changed:add";
constexpr const char* kEvents[] = { "window:activate", "window:deactivate", "object:state-changed:active",
    "object:state-changed:focused", kApplicationAdded };
constexpr int kTimeoutMilliseconds = 250;
// GTK 4 tells a new window's activation before the window can be asked anything: its read is
// tried again, each time after twice as long, for about three seconds in all.
constexpr int kFirstRetryMilliseconds = 50;
constexpr int kRetries = 6;
constexpr int kApplicationLimit = 64;
constexpr int kFrameLimit = 32;

// An application by its bus connection.
QByteArray keyOf(AtspiAccessible* accessible)
{
    const AtspiObject* object = accessible ? ATSPI_OBJECT(accessible) : nullptr;
    if (!object || !object->app || !object->app->bus_name)
        return {};
    return QByteArray(object->app->bus_name);
}

bool isFrameRole(AtspiRole role)
{
    return role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_DIALOG;
}

// A window of its application: a frame's role, or any role for a child of the application
// itself (Qt gives a top-level widget that is no main window or dialog the role of a filler).
// Nothing when its role cannot be read.
std::optional<bool> isTopLevelWindow(AtspiAccessible* accessible)
{
    GErrorHolder roleError;
    if (isFrameRole(atspi_accessible_get_role(accessible, roleError.out())))
        return true;
    if (roleError.error)
        return std::nullopt;
    GErrorHolder parentError;
    GObjectPtr<AtspiAccessible> parent(atspi_accessible_get_parent(accessible, parentError.out()));
    GErrorHolder parentRoleError;
    return parent && atspi_accessible_get_role(parent.get(), parentRoleError.out()) == ATSPI_ROLE_APPLICATION
        && !parentRoleError.error;
}

int retryDelay(int attempt)
{
    return attempt == 0 ? 0 : kFirstRetryMilliseconds << (attempt - 1);
}

bool startsWith(const char* type, const char* prefix)
{
    return type && std::strncmp(type, prefix, std::strlen(prefix)) == 0;
}

bool isActive(AtspiAccessible* accessible)
{
    GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_ACTIVE)
        && !atspi_state_set_contains(states.get(), ATSPI_STATE_DEFUNCT);
}

} // namespace

AtspiFrameSource::~AtspiFrameSource()
{
    m_context.reset();
    if (!m_listener)
        return;
    for (const char* type : kEvents)
        atspi_event_listener_deregister(m_listener, type, nullptr);
    g_object_unref(m_listener);
}

void AtspiFrameSource::listen()
{
    if (m_listener)
        return;
    m_context = std::make_unique<QObject>();
    m_listener = atspi_event_listener_new(&AtspiFrameSource::onEvent, this, nullptr);
    for (const char* type : kEvents)
        atspi_event_listener_register(m_listener, type, nullptr);
    QTimer::singleShot(0, m_context.get(), [this] { scan(); });
}

void AtspiFrameSource::onEvent(AtspiEvent* event, void* self)
{
    if (event)
        static_cast<AtspiFrameSource*>(self)->take(*event);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void AtspiFrameSource::take(const AtspiEvent& event)
{
    // Applications tell their own children too: these say nothing of the front.
    if (startsWith(event.type, kApplicationAdded)) {
        if (keyOf(event.source) == ATSPI_DBUS_NAME_REGISTRY && G_VALUE_HOLDS(&event.any_data, ATSPI_TYPE_ACCESSIBLE))
            readApplicationLater(static_cast<AtspiAccessible*>(g_value_get_object(&event.any_data)));
        return;
    }
    switch (m_filter.take(event.type, event.detail1, keyOf(event.source))) {
    case FrameEventFilter::Action::none:
        return;
    // Some toolkits may tell no activation of their frames on Wayland, but every one tells its
    // focus.
    case FrameEventFilter::Action::readFocused:
        return resolveLater(event.source, false);
    case FrameEventFilter::Action::readFrame:
        return resolveLater(event.source, true);
    case FrameEventFilter::Action::readDeactivated:
        return deactivateLater(event.source);
    }
}

void AtspiFrameSource::resolveLater(AtspiAccessible* source, bool isFrame, int attempt)
{
    std::shared_ptr<AtspiAccessible> kept = shareObject(refObject(source));
    QTimer::singleShot(retryDelay(attempt), m_context.get(), [this, kept, isFrame, attempt] {
        const QByteArray key = keyOf(kept.get());
        // A later event of another application, or its own deactivation, came first.
        if (m_filter.pending() != key)
            return;
        switch (resolve(kept.get(), isFrame)) {
        case Resolution::delivered:
            return m_filter.delivered(key);
        case Resolution::unreadable:
            if (attempt < kRetries)
                return resolveLater(kept.get(), isFrame, attempt + 1);
            [[fallthrough]];
        case Resolution::notInFront:
            return m_filter.dropped(key);
        }
    });
}

void AtspiFrameSource::readApplicationLater(AtspiAccessible* application, int attempt)
{
    std::shared_ptr<AtspiAccessible> kept = shareObject(refObject(application));
    QTimer::singleShot(retryDelay(attempt), m_context.get(), [this, kept, attempt] {
        atspi_set_timeout(scaledAccessibilityMilliseconds(kTimeoutMilliseconds),
            scaledAccessibilityMilliseconds(kTimeoutMilliseconds));
        // It answers once its registration has come back to it.
        if (readActiveFrame(kept.get()) == Resolution::unreadable && attempt < kRetries)
            readApplicationLater(kept.get(), attempt + 1);
    });
}

void AtspiFrameSource::deactivateLater(AtspiAccessible* source)
{
    std::shared_ptr<AtspiAccessible> kept = shareObject(refObject(source));
    QTimer::singleShot(0, m_context.get(), [this, kept] {
        // A list's or a tab's item stops being active inside a frame that still is.
        if (!isTopLevelWindow(kept.get()).value_or(false))
            return;
        deliver([key = keyOf(kept.get())](FrontmostFrame& frame) { frame.deactivated(key); });
    });
}

AtspiFrameSource::Resolution AtspiFrameSource::resolve(AtspiAccessible* frame, bool isFrame)
{
    atspi_set_timeout(
        scaledAccessibilityMilliseconds(kTimeoutMilliseconds), scaledAccessibilityMilliseconds(kTimeoutMilliseconds));
    // Tables and menus have active children too: only a frame says its application is in front.
    if (isFrame) {
        const std::optional<bool> window = isTopLevelWindow(frame);
        if (!window)
            return Resolution::unreadable;
        if (!*window)
            return Resolution::notInFront;
    }
    GErrorHolder pidError;
    const guint pid = atspi_accessible_get_process_id(frame, pidError.out());
    if (pidError.error || pid == 0)
        return Resolution::notInFront;
    GErrorHolder applicationError;
    GObjectPtr<AtspiAccessible> application(atspi_accessible_get_application(frame, applicationError.out()));
    GErrorHolder nameError;
    gchar* name = application ? atspi_accessible_get_name(application.get(), nameError.out()) : nullptr;
    FrontmostFrame::Frame active { keyOf(frame), qint64(pid), name ? QString::fromUtf8(name) : QString() };
    g_free(name);
    deliver([active](FrontmostFrame& front) { front.activated(active); });
    return Resolution::delivered;
}

void AtspiFrameSource::scan()
{
    atspi_set_timeout(
        scaledAccessibilityMilliseconds(kTimeoutMilliseconds), scaledAccessibilityMilliseconds(kTimeoutMilliseconds));
    GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return;
    GErrorHolder countError;
    const gint count = std::min(atspi_accessible_get_child_count(desktop.get(), countError.out()), kApplicationLimit);
    for (gint i = 0; i < count; ++i) {
        GErrorHolder error;
        GObjectPtr<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.get(), i, error.out()));
        if (application && readActiveFrame(application.get()) == Resolution::delivered)
            return;
    }
}

AtspiFrameSource::Resolution AtspiFrameSource::readActiveFrame(AtspiAccessible* application)
{
    GErrorHolder framesError;
    const gint frames = std::min(atspi_accessible_get_child_count(application, framesError.out()), kFrameLimit);
    if (framesError.error)
        return Resolution::unreadable;
    for (gint j = 0; j < frames; ++j) {
        GErrorHolder frameError;
        GObjectPtr<AtspiAccessible> frame(atspi_accessible_get_child_at_index(application, j, frameError.out()));
        if (frame && isActive(frame.get()) && resolve(frame.get(), true) == Resolution::delivered) {
            m_filter.delivered(keyOf(frame.get()));
            return Resolution::delivered;
        }
    }
    return Resolution::notInFront;
}

void AtspiFrameSource::deliver(std::function<void(FrontmostFrame&)> change) const
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [frame = m_frame, change = std::move(change)] {
            if (const std::shared_ptr<FrontmostFrame> front = frame.lock())
                change(*front);
        },
        Qt::QueuedConnection);
}

} // namespace cantomelle
