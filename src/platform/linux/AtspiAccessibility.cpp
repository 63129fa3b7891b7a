/*
 * Reads and changes other applications' user interfaces over AT-SPI, presenting them with AX role,
 * subrole and action names. The client owns a thread on which the AT-SPI connection, the focus
 * source and the frame source live, and finds an application's element by its process identifier.
 * Further elements come from that one and inherit its toolkit name, which decides how text offsets
 * are converted to UTF-16. Elements hold the thread and the focus source weakly, so they may
 * outlive the client. Public reads and writes first set the element's timeout, and report answers
 * to the thread so that a slow application can be told from a silent one.
 */
#include "platform/linux/AtspiAccessibility.h"

#include "platform/AccessibilityThread.h"
#include "platform/AccessibilityTimeoutScale.h"
#include "platform/linux/GErrorHolder.h"
#include "platform/linux/AtspiFocusSource.h"
#include "platform/linux/AtspiFrameSource.h"
#include "platform/linux/AtspiMainContext.h"
#include "platform/linux/AtspiOffsets.h"
#include "platform/linux/GObjectPtr.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>

#include <atspi/atspi.h>

#include <memory>
#include <vector>

namespace cantomelle {

namespace {

using A = AccessibilityAttribute;

// Bounds the list `children` returns, and with it both levels of the `menuBar` search. The search
// for an application on the desktop is not bound by it.
constexpr int kChildLimit = 100;
constexpr int kTrustTimeoutMilliseconds = 250;

// A call that came back, even with a refusal, shows the application still answers.
void noteAnswer(AccessibilityError error)
{
    if (error != AccessibilityError::cannotComplete)
        AccessibilityThread::callAnswered();
}

// Takes ownership of a string returned by libatspi. Null gives a null QString, so callers must
// look at the error to tell a failed call from an empty text.
QString takeString(gchar* text)
{
    const QString result = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return result;
}

// May answer from states libatspi has cached, which is enough for naming a role. Decisions about a
// write or a press go through `freshStates`.
bool stateSetContains(AtspiAccessible* accessible, AtspiStateType state)
{
    GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(accessible));
    return states && atspi_state_set_contains(states.get(), state);
}

// Asked of the application itself: once libatspi keeps states (under its own event loop or a
// cache mask) they follow only the events this process listens to, and these decide a write
// or a press. Clearing costs no call.
GObjectPtr<AtspiStateSet> freshStates(AtspiAccessible* accessible)
{
    atspi_accessible_clear_cache(accessible);
    return GObjectPtr<AtspiStateSet>(atspi_accessible_get_state_set(accessible));
}

bool freshlyContains(AtspiAccessible* accessible, AtspiStateType state)
{
    const GObjectPtr<AtspiStateSet> states = freshStates(accessible);
    return states && atspi_state_set_contains(states.get(), state);
}

// Both tests use one freshly fetched set, so they describe the same moment. When no states can be
// had, the element counts as not writable.
bool isWritable(AtspiAccessible* accessible)
{
    const GObjectPtr<AtspiStateSet> states = freshStates(accessible);
    // Qt keeps a read-only field editable and marks it read-only besides.
    return states && atspi_state_set_contains(states.get(), ATSPI_STATE_EDITABLE)
        && !atspi_state_set_contains(states.get(), ATSPI_STATE_READ_ONLY);
}

// Roles that `roleName` reports as a text field or a text area.
bool isTextRole(AtspiRole role)
{
    switch (role) {
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_EDITBAR:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_TERMINAL:
    case ATSPI_ROLE_SPIN_BUTTON:
        return true;
    default:
        return false;
    }
}

// Translates an AT-SPI role to its AX name. Documents and terminals are text areas without asking;
// other text roles depend on the multi-line state, so an entry without it becomes AXTextField. A
// role with no counterpart here is AXUnknown, which is still a successful read.
QString roleName(AtspiAccessible* accessible, AtspiRole role)
{
    if (isTextRole(role)) {
        const bool multiline = role == ATSPI_ROLE_DOCUMENT_TEXT || role == ATSPI_ROLE_TERMINAL
            || stateSetContains(accessible, ATSPI_STATE_MULTI_LINE);
        // Qt marks only multi-line fields; a field that is not multi-line is single-line.
        return multiline ? QStringLiteral("AXTextArea") : QStringLiteral("AXTextField");
    }
    switch (role) {
    case ATSPI_ROLE_COMBO_BOX:
        return QStringLiteral("AXComboBox");
    case ATSPI_ROLE_DOCUMENT_WEB:
        return QStringLiteral("AXWebArea");
    case ATSPI_ROLE_MENU_BAR:
        return QStringLiteral("AXMenuBar");
    case ATSPI_ROLE_MENU:
        return QStringLiteral("AXMenu");
    case ATSPI_ROLE_MENU_ITEM:
        return QStringLiteral("AXMenuItem");
    case ATSPI_ROLE_APPLICATION:
        return QStringLiteral("AXApplication");
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
        return QStringLiteral("AXWindow");
    case ATSPI_ROLE_PUSH_BUTTON:
        return QStringLiteral("AXButton");
    default:
        return QStringLiteral("AXUnknown");
    }
}

} // namespace

// Members are initialised in the order the class declares them, so `m_frontmost` has to precede
// `m_frames`, and both sources have to precede `m_thread`. The start function captures copies of
// the shared pointers rather than `this`.
AtspiAccessibilityClient::AtspiAccessibilityClient()
    : m_frontmost(std::make_shared<FrontmostFrame>()),
      m_focus(std::make_shared<AtspiFocusSource>()),
      m_frames(std::make_shared<AtspiFrameSource>(m_frontmost)),
      m_thread(std::make_shared<AccessibilityThread>([focus = m_focus, frames = m_frames] {
          // The connections' messages, focus events among them, are read by the loop of this
          // thread, not the main one; without an accessibility bus there is nothing to hear.
          if (startAtspiOn(g_main_context_get_thread_default())) {
              focus->listen();
              frames->listen();
          }
      }))
{
}

AtspiAccessibilityClient::~AtspiAccessibilityClient()
{
    // The listener and the elements it keeps go on the thread they belong to, before it ends.
    m_thread->post([focus = std::move(m_focus), frames = std::move(m_frames)]() mutable {
        frames.reset();
        focus.reset();
    });
    // Has to follow the post, which needs the thread. Elements still held elsewhere have weak
    // references and do not keep it running.
    m_thread.reset();
    routeAtspiConnections(nullptr);
}

// Asks the session bus whether accessibility is enabled, blocking the caller for no longer than
// the scaled timeout. An error, a timeout or an empty reply counts as not trusted.
bool AtspiAccessibilityClient::isTrusted()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block,
                                                                         scaledAccessibilityMilliseconds(kTrustTimeoutMilliseconds));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // The properties interface wraps its answer in a D-Bus variant, so the value is unwrapped
    // before it is read as a bool.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

// Walks the desktop's children until one reports the wanted process identifier. The result is null
// when none matches, when there is no desktop, or when the job is abandoned on the way.
ElementRef AtspiAccessibilityClient::applicationElement(qint64 processIdentifier)
{
    atspi_set_timeout(250, 250);
    GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return nullptr;
    GErrorHolder countError;
    const gint count = atspi_accessible_get_child_count(desktop.get(), countError.out());
    // A child can cost a full timeout, so abandonment is checked before each one rather than once
    // for the whole walk.
    for (gint i = 0; i < count && !AccessibilityThread::currentJobAbandoned(); ++i) {
        GErrorHolder error;
        GObjectPtr<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.get(), i, error.out()));
        if (!application)
            continue;
        GErrorHolder pidError;
        const qint64 pid = atspi_accessible_get_process_id(application.get(), pidError.out());
        // An application that cannot give its process identifier is passed over, so that one
        // broken entry does not hide those after it.
        if (pidError.error)
            continue;
        AccessibilityThread::callAnswered();
        if (pid != processIdentifier)
            continue;
        GErrorHolder toolkitError;
        // Read once here and handed down to the elements made from this one. A failed read leaves
        // the name empty and does not stop the element from being returned.
        const QString toolkit = takeString(atspi_accessible_get_toolkit_name(application.get(), toolkitError.out()));
        noteAnswer(toolkitError.code());
        return std::make_shared<AtspiElement>(application.release(), toolkit, true, m_thread, m_focus);
    }
    return nullptr;
}

// Adopts the caller's reference to `accessible`, which the destructor gives back. Passing a
// borrowed pointer would release it once too often.
AtspiElement::AtspiElement(AtspiAccessible* accessible, QString toolkit, bool isApplication,
                           std::weak_ptr<AccessibilityThread> thread, std::weak_ptr<AtspiFocusSource> focus)
    : m_accessible(accessible), m_thread(std::move(thread)), m_focus(std::move(focus)), m_toolkit(std::move(toolkit)),
      m_isApplication(isApplication)
{
}

AtspiElement::~AtspiElement()
{
    // Where it was made, the connection's thread, it goes at once and without holding the
    // thread: that hold could be the thread's last one, as the client goes, and a thread
    // cannot end itself.
    if (QThread::currentThread() == m_home) {
        g_object_unref(m_accessible);
        return;
    }
    // A target held by the main thread lets its object go where the connection lives.
    const std::shared_ptr<AccessibilityThread> thread = m_thread.lock();
    // The job captures the raw object, not `this`, because the element is gone by the time it
    // runs. With the client's thread already gone, the reference is dropped on the current one.
    if (thread && !thread->isCurrent())
        thread->post([accessible = m_accessible] { g_object_unref(accessible); });
    else
        g_object_unref(m_accessible);
}

// Empty when libatspi has no application recorded for the object.
QString AtspiElement::busName() const
{
    const AtspiObject* object = ATSPI_OBJECT(m_accessible);
    return object->app ? QString::fromUtf8(object->app->bus_name) : QString();
}

QString AtspiElement::objectPath() const
{
    return QString::fromUtf8(ATSPI_OBJECT(m_accessible)->path);
}

// Two wrappers may stand for one remote object, so pointers are not compared. The bus name and
// object path together identify it; a path alone can recur in another application.
bool AtspiElement::isSameElement(const AccessibilityElement& other) const
{
    const auto* element = dynamic_cast<const AtspiElement*>(&other);
    return element && element->busName() == busName() && element->objectPath() == objectPath();
}

// Takes over the reference it is given, so it fits calls that return a new one. Null passes
// through as a null element. The toolkit is copied because relatives belong to the same
// application; the messaging timeout is not passed on.
ElementRef AtspiElement::wrap(AtspiAccessible* accessible, bool isApplication) const
{
    if (!accessible)
        return nullptr;
    return std::make_shared<AtspiElement>(accessible, m_toolkit, isApplication, m_thread, m_focus);
}

void AtspiElement::setMessagingTimeout(Seconds timeout)
{
    // The conversion cuts off fractions, so a scaled timeout of 0.0004 seconds would become 0; the
    // lower bound makes it 1 millisecond.
    m_timeoutMilliseconds = std::max(1, int(scaledAccessibilityTimeout(timeout).count() * 1000));
}

// libatspi has one timeout for the whole process, so the value left by another element must be
// replaced before this one makes its calls.
void AtspiElement::applyTimeout() const
{
    atspi_set_timeout(m_timeoutMilliseconds, m_timeoutMilliseconds);
}

// The outer entry for reads. Helpers of this element call `readAttribute`'s parts directly, so the
// timeout and the answer are handled once per outer call.
AccessibilityRead AtspiElement::attribute(AccessibilityAttribute attribute)
{
    applyTimeout();
    AccessibilityRead read = readAttribute(attribute);
    noteAnswer(read.error);
    return read;
}

AccessibilityRead AtspiElement::readAttribute(AccessibilityAttribute attribute)
{
    GErrorHolder error;
    switch (attribute) {
    case A::focusedElement:
        return m_isApplication ? focusedDescendant() : AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
    case A::role:
        return role();
    case A::subrole:
        return subrole();
    // The selected text can be written but not read as an attribute. A reader combines the
    // selected range with `stringForRange`.
    case A::value:
    case A::selectedText:
        return attribute == A::value ? text() : AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
    case A::numberOfCharacters:
        return characterCount();
    case A::selectedTextRange:
        return selectedRange();
    case A::identifier: {
        const QString id = takeString(atspi_accessible_get_accessible_id(m_accessible, error.out()));
        if (error.error)
            return AccessibilityRead::failed(error.code());
        // An empty identifier means the application set none, so it is reported as having no
        // value. An empty title or description, by contrast, is returned as it is.
        return id.isEmpty() ? AccessibilityRead::failed(AccessibilityError::noValue) : AccessibilityRead::of(id);
    }
    case A::domIdentifier:
        return objectAttribute("id");
    case A::domClassList: {
        const AccessibilityRead classes = objectAttribute("class");
        if (!classes.text())
            return classes;
        // Repeated spaces yield no empty entries: "a  b" gives two classes.
        return AccessibilityRead::of(classes.text()->split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    case A::title: {
        const QString name = takeString(atspi_accessible_get_name(m_accessible, error.out()));
        return error.error ? AccessibilityRead::failed(error.code()) : AccessibilityRead::of(name);
    }
    case A::description: {
        const QString description = takeString(atspi_accessible_get_description(m_accessible, error.out()));
        return error.error ? AccessibilityRead::failed(error.code()) : AccessibilityRead::of(description);
    }
    case A::url:
        return documentUrl();
    case A::parent: {
        AtspiAccessible* parent = atspi_accessible_get_parent(m_accessible, error.out());
        if (error.error)
            return AccessibilityRead::failed(error.code());
        // Null without an error means the element has no parent, which differs from a call that
        // failed.
        return parent ? AccessibilityRead::of(wrap(parent)) : AccessibilityRead::failed(AccessibilityError::noValue);
    }
    case A::children:
        return children();
    case A::menuBar:
        return menuBar();
    case A::enabled:
        // Reads as false when the states cannot be fetched, and the read itself still succeeds.
        return AccessibilityRead::of(freshlyContains(m_accessible, ATSPI_STATE_ENABLED));
    case A::menuItemCommandCharacter:
    case A::menuItemCommandModifiers:
    case A::manualAccessibility:
        return AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
    }
    return AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
}

AccessibilityRead AtspiElement::focusedDescendant()
{
    // The source goes away with the client, while an element may live on. The read then reports
    // `cannotComplete`, which `noteAnswer` does not take as an answer from the application.
    const std::shared_ptr<AtspiFocusSource> focus = m_focus.lock();
    if (!focus)
        return AccessibilityRead::failed(AccessibilityError::cannotComplete);
    AtspiFocusRead read = focus->focusedIn(m_accessible, m_timeoutMilliseconds);
    if (!read.element)
        return AccessibilityRead::failed(read.error);
    return AccessibilityRead::of(wrap(read.element.release()));
}

AccessibilityRead AtspiElement::role()
{
    GErrorHolder error;
    const AtspiRole role = atspi_accessible_get_role(m_accessible, error.out());
    if (error.error)
        return AccessibilityRead::failed(error.code());
    return AccessibilityRead::of(roleName(m_accessible, role));
}

// Supplies what `roleName` leaves out: a password field has the role AXTextField and is recognised
// by its subrole alone, and a terminal is told from other text areas the same way.
AccessibilityRead AtspiElement::subrole()
{
    GErrorHolder error;
    const AtspiRole role = atspi_accessible_get_role(m_accessible, error.out());
    if (error.error)
        return AccessibilityRead::failed(error.code());
    if (role == ATSPI_ROLE_PASSWORD_TEXT)
        return AccessibilityRead::of(QStringLiteral("AXSecureTextField"));
    if (role == ATSPI_ROLE_TERMINAL)
        return AccessibilityRead::of(QStringLiteral("AXTerminal"));
    return AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
}

AccessibilityRead AtspiElement::text()
{
    GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(m_accessible));
    if (!text)
        return AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
    GErrorHolder error;
    // The offsets 0 and -1 ask for the whole text.
    const QString value = takeString(atspi_text_get_text(text.get(), 0, -1, error.out()));
    return error.error ? AccessibilityRead::failed(error.code()) : AccessibilityRead::of(value);
}

// Reports the length in UTF-16 units, to match QString. Toolkits that count characters need the
// text itself for the conversion, at the cost of another call: a letter followed by an emoji is 2
// characters but 3 units.
AccessibilityRead AtspiElement::characterCount()
{
    GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(m_accessible));
    if (!text)
        return AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
    GErrorHolder error;
    const gint count = atspi_text_get_character_count(text.get(), error.out());
    if (error.error)
        return AccessibilityRead::failed(error.code());
    if (AtspiOffsets::countsUtf16(m_toolkit))
        return AccessibilityRead::of(qint64(count));
    const std::optional<QString> value = this->text().text();
    if (!value)
        return AccessibilityRead::failed(AccessibilityError::failure);
    return AccessibilityRead::of(AtspiOffsets(*value, false).toUtf16(count));
}

// Gives the first selection, or an empty range at the caret when nothing is selected. The text is
// fetched as well, because the offsets are converted against it; without the text the read fails.
AccessibilityRead AtspiElement::selectedRange()
{
    GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(m_accessible));
    if (!text)
        return AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
    GErrorHolder error;
    qint64 start = 0;
    qint64 end = 0;
    const gint selections = atspi_text_get_n_selections(text.get(), error.out());
    if (error.error)
        return AccessibilityRead::failed(error.code());
    if (selections > 0) {
        AtspiRange* range = atspi_text_get_selection(text.get(), 0, error.out());
        if (!range)
            return AccessibilityRead::failed(error.code());
        start = range->start_offset;
        end = range->end_offset;
        g_free(range);
    } else {
        start = end = atspi_text_get_caret_offset(text.get(), error.out());
        if (error.error)
            return AccessibilityRead::failed(error.code());
    }
    const std::optional<QString> value = this->text().text();
    if (!value)
        return AccessibilityRead::failed(AccessibilityError::failure);
    const AtspiOffsets offsets(*value, AtspiOffsets::countsUtf16(m_toolkit));
    // The ends are ordered first, since a selection may be reported backwards: in UTF-16 offsets,
    // 7 to 3 becomes location 3, length 4.
    const qint64 from = offsets.toUtf16(std::min(start, end));
    const qint64 to = offsets.toUtf16(std::max(start, end));
    return AccessibilityRead::of(AccessibilityRange{from, to - from});
}

AccessibilityRead AtspiElement::objectAttribute(const char* name)
{
    GErrorHolder error;
    GHashTable* attributes = atspi_accessible_get_attributes(m_accessible, error.out());
    if (!attributes)
        return AccessibilityRead::failed(error.error ? error.code() : AccessibilityError::noValue);
    const auto* value = static_cast<const gchar*>(g_hash_table_lookup(attributes, name));
    // The value belongs to the table, so it is copied before the table is released.
    const std::optional<QString> found = value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
    g_hash_table_unref(attributes);
    return found ? AccessibilityRead::of(*found) : AccessibilityRead::failed(AccessibilityError::noValue);
}

AccessibilityRead AtspiElement::documentUrl()
{
    GObjectPtr<AtspiDocument> document(atspi_accessible_get_document_iface(m_accessible));
    if (!document)
        return AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
    // Tries the names in turn. An error or an empty value for one leads on to the next, so a
    // document that yields neither has no value rather than an error.
    for (QByteArray key : {QByteArray("DocURL"), QByteArray("URI")}) {
        GErrorHolder error;
        const QString url = takeString(atspi_document_get_document_attribute_value(document.get(), key.data(), error.out()));
        if (!url.isEmpty())
            return AccessibilityRead::of(QUrl(url));
    }
    return AccessibilityRead::failed(AccessibilityError::noValue);
}

AccessibilityRead AtspiElement::children()
{
    GErrorHolder error;
    const gint count = atspi_accessible_get_child_count(m_accessible, error.out());
    if (error.error)
        return AccessibilityRead::failed(error.code());
    std::vector<ElementRef> list;
    // Of 250 children the first 100 are asked for. One that cannot be fetched is left out, so
    // positions in the list need not match the application's child indexes.
    for (gint i = 0; i < std::min(count, gint(kChildLimit)); ++i) {
        GErrorHolder childError;
        if (ElementRef child = wrap(atspi_accessible_get_child_at_index(m_accessible, i, childError.out())))
            list.push_back(std::move(child));
    }
    return AccessibilityRead::of(std::move(list));
}

// Searches two levels, the application's windows and their direct children, and returns the first
// menu bar found. One nested deeper is reported as no value.
AccessibilityRead AtspiElement::menuBar()
{
    if (!m_isApplication)
        return AccessibilityRead::failed(AccessibilityError::attributeUnsupported);
    const AccessibilityRead windows = children();
    const auto* list = windows.as<std::vector<ElementRef>>();
    // A window list that could not be read counts as empty. The conditional yields a copy of the
    // list, which the loop keeps alive while it runs.
    for (const ElementRef& window : list ? *list : std::vector<ElementRef>{}) {
        const AccessibilityRead items = window->attribute(A::children);
        const auto* inner = items.as<std::vector<ElementRef>>();
        for (const ElementRef& item : inner ? *inner : std::vector<ElementRef>{}) {
            if (item->attribute(A::role).text() == QLatin1String("AXMenuBar"))
                return AccessibilityRead::of(item);
        }
    }
    return AccessibilityRead::failed(AccessibilityError::noValue);
}

// Fetches the whole text and cuts the range out here, so the UTF-16 range needs no conversion to
// the toolkit's offsets. A failed read becomes `failure`, whatever its own error was.
AccessibilityRead AtspiElement::stringForRange(AccessibilityRange range)
{
    applyTimeout();
    const AccessibilityRead read = text();
    noteAnswer(read.error);
    const std::optional<QString> value = read.text();
    if (!value)
        return AccessibilityRead::failed(AccessibilityError::failure);
    // The range may end exactly at the end of the text: with 5 units, location 3 and length 2
    // fits, while location 4 and length 2 is refused.
    if (range.location < 0 || range.length < 0 || range.location + range.length > value->size())
        return AccessibilityRead::failed(AccessibilityError::illegalArgument);
    return AccessibilityRead::of(value->mid(qsizetype(range.location), qsizetype(range.length)));
}

// Selected text is the one attribute that can be settable, and it needs both the editable-text
// interface and a fresh writable state. Others answer false without a call to the application.
AccessibilitySettable AtspiElement::isSettable(AccessibilityAttribute attribute)
{
    applyTimeout();
    if (attribute != A::selectedText)
        return {AccessibilityError::success, false};
    GObjectPtr<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(m_accessible));
    const bool settable = editable && isWritable(m_accessible);
    AccessibilityThread::callAnswered();
    return {AccessibilityError::success, settable};
}

AccessibilityError AtspiElement::setAttribute(AccessibilityAttribute attribute, const AccessibilityValue& value)
{
    applyTimeout();
    const QString* text = std::get_if<QString>(&value);
    // A value that is not a string is refused in the same way as an attribute that cannot be
    // written.
    if (attribute != A::selectedText || !text)
        return AccessibilityError::attributeUnsupported;
    const AccessibilityError result = replaceSelection(*text);
    noteAnswer(result);
    return result;
}

// Writes by deleting the selected range and inserting at its start; with an empty range it inserts
// at the caret.
AccessibilityError AtspiElement::replaceSelection(const QString& replacement)
{
    GObjectPtr<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(m_accessible));
    if (!editable)
        return AccessibilityError::attributeUnsupported;
    const AccessibilityRead read = selectedRange();
    const auto* range = read.as<AccessibilityRange>();
    const std::optional<QString> value = text().text();
    // The selection's own error is passed on. When the selection was read but the text was not,
    // there is no such error, so a general failure is returned.
    if (!range || !value)
        return read.error == AccessibilityError::success ? AccessibilityError::failure : read.error;
    const AtspiOffsets offsets(*value, AtspiOffsets::countsUtf16(m_toolkit));
    // The range is in UTF-16 units and goes back to the toolkit's own. After a letter and an
    // emoji, unit 3 is character 2 for a toolkit that counts characters. `start` stays valid after
    // the deletion, which removes nothing before it.
    const gint start = gint(offsets.fromUtf16(range->location));
    const gint end = gint(offsets.fromUtf16(range->location + range->length));
    GErrorHolder error;
    // Inserting does not replace the selection: delete it first.
    if (end > start && !atspi_editable_text_delete_text(editable.get(), start, end, error.out()))
        return error.error ? error.code() : AccessibilityError::failure;
    const QByteArray utf8 = replacement.toUtf8();
    GErrorHolder insertError;
    if (!atspi_editable_text_insert_text(editable.get(), start, utf8.constData(), gint(utf8.size()), insertError.out()))
        return insertError.error ? insertError.code() : AccessibilityError::failure;
    return AccessibilityError::success;
}

// No list means the element has no action interface; an empty list means it has one but names no
// actions.
std::optional<QStringList> AtspiElement::actionNames()
{
    applyTimeout();
    GObjectPtr<AtspiAction> action(atspi_accessible_get_action_iface(m_accessible));
    if (!action)
        return std::nullopt;
    GErrorHolder error;
    const gint count = atspi_action_get_n_actions(action.get(), error.out());
    noteAnswer(error.code());
    QStringList names;
    for (gint i = 0; i < count; ++i) {
        GErrorHolder nameError;
        const QString name = takeString(atspi_action_get_action_name(action.get(), i, nameError.out()));
        names << name;
        // The application's own name stays in the list and AXPress is added after it, so callers
        // can look for either. `performAction` accepts the same three names and must be kept in
        // step.
        if (name == QLatin1String("press") || name == QLatin1String("click") || name == QLatin1String("activate"))
            names << QStringLiteral("AXPress");
    }
    return names;
}

// Runs the first action that matches, by the application's own name or as a press. With the
// actions "open" and "click", AXPress runs the second.
AccessibilityError AtspiElement::performAction(const QString& name)
{
    applyTimeout();
    GObjectPtr<AtspiAction> action(atspi_accessible_get_action_iface(m_accessible));
    if (!action)
        return AccessibilityError::actionUnsupported;
    GErrorHolder error;
    const gint count = atspi_action_get_n_actions(action.get(), error.out());
    noteAnswer(error.code());
    for (gint i = 0; i < count; ++i) {
        GErrorHolder nameError;
        // Names are read again for each request, because the action is started by its index and an
        // index remembered from `actionNames` could be out of date.
        const QString candidate = takeString(atspi_action_get_action_name(action.get(), i, nameError.out()));
        const bool press = candidate == QLatin1String("press") || candidate == QLatin1String("click")
            || candidate == QLatin1String("activate");
        if (candidate == name || (name == QLatin1String("AXPress") && press)) {
            GErrorHolder doError;
            return atspi_action_do_action(action.get(), i, doError.out()) ? AccessibilityError::success : doError.code();
        }
    }
    return AccessibilityError::actionUnsupported;
}

} // namespace cantomelle
