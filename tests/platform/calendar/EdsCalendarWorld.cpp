/*
 * Sets up two calendars in Evolution Data Server and writes events into them through blocking
 * calls. The constructor reaches the registry, adds the second calendar, then opens a client for
 * each; the first step that fails leaves its reason in m_missing and ends the setup. Callers must
 * therefore see missing() empty before addIdentity or write, which use the registry and clients
 * without a null check.
 */
#include "EdsCalendarWorld.h"

#include <QByteArray>

namespace cantomelle::test {

namespace {

// Consumes the error: g_clear_error frees it through this local copy, so the caller's own pointer
// dangles afterwards and must not be read again. The text is copied out first.
std::string messageOf(GError* error)
{
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

// Gives a client the caller must unref, or null with the reason in missing. The source is looked
// up by uid, so it has to be in the registry already.
ECalClient* connect(ESourceRegistry* registry, const QString& uid, std::string& missing)
{
    ESource* source = e_source_registry_ref_source(registry, uid.toUtf8().constData());
    if (!source) {
        missing = "the calendar " + uid.toStdString() + " is not there";
        return nullptr;
    }
    GError* error = nullptr;
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error);
    // The lookup returned a reference of its own, released here whether or not the client opened.
    g_object_unref(source);
    if (!client)
        missing = "the calendar could not be opened: " + messageOf(error);
    return client ? E_CAL_CLIENT(client) : nullptr;
}

bool commit(ESourceRegistry* registry, ESource* source, std::string& missing)
{
    GError* error = nullptr;
    const bool committed = e_source_registry_commit_source_sync(registry, source, nullptr, &error);
    if (!committed)
        missing = "a source could not be added: " + messageOf(error);
    return committed;
}

} // namespace

EdsCalendarWorld::EdsCalendarWorld()
{
    // A non-empty variable stops the setup before any call to the service, and its text becomes
    // the reason; unset or empty goes on.
    if (const QByteArray why = qgetenv("CANTOMELLE_EDS_UNAVAILABLE"); !why.isEmpty()) {
        m_missing = why.toStdString();
        return;
    }
    GError* error = nullptr;
    m_registry = e_source_registry_new_sync(nullptr, &error);
    if (!m_registry) {
        m_missing = "the calendar registry cannot be reached: " + messageOf(error);
        return;
    }
    ESource* second = e_source_new_with_uid(secondCalendar.toUtf8().constData(), nullptr, &error);
    e_source_set_display_name(second, "Second");
    e_source_set_parent(second, "local-stub");
    // Asking for the calendar extension creates it on a new source, which is what makes the source
    // a calendar.
    e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(second, E_SOURCE_EXTENSION_CALENDAR)), "local");
    const bool added = commit(m_registry, second, m_missing);
    // Released before the result is looked at, so the early return leaks nothing.
    g_object_unref(second);
    if (!added)
        return;
    m_first = connect(m_registry, firstCalendar, m_missing);
    // Tried only when the first opened, so a second failure cannot overwrite the first one's
    // reason.
    if (m_first)
        m_second = connect(m_registry, secondCalendar, m_missing);
}

EdsCalendarWorld::~EdsCalendarWorld()
{
    // Either client can be null after a setup that ended early.
    for (ECalClient* client : { m_first, m_second }) {
        if (client)
            g_object_unref(client);
    }
    if (m_registry)
        g_object_unref(m_registry);
}

void EdsCalendarWorld::addIdentity(const char* address, const char* aliases)
{
    GError* error = nullptr;
    ESource* identity = e_source_new(nullptr, nullptr, &error);
    e_source_set_display_name(identity, address);
    auto* extension = E_SOURCE_MAIL_IDENTITY(e_source_get_extension(identity, E_SOURCE_EXTENSION_MAIL_IDENTITY));
    e_source_mail_identity_set_address(extension, address);
    e_source_mail_identity_set_aliases(extension, aliases);
    // A failed commit shows up in missing(), which can thus become non-empty after a good setup.
    commit(m_registry, identity, m_missing);
    g_object_unref(identity);
}

ECalClient* EdsCalendarWorld::client(const QString& calendarUid)
{
    // Any uid other than the first calendar's selects the second.
    return calendarUid == firstCalendar ? m_first : m_second;
}

// Writes in list order and stops at the first failure, leaving the earlier components in the
// calendar. An event must come before the component that changes one of its occurrences.
std::string EdsCalendarWorld::write(const QString& calendarUid, const QStringList& components)
{
    for (const QString& text : components) {
        ICalComponent* component = i_cal_component_new_from_string(text.toUtf8().constData());
        GError* error = nullptr;
        bool written = false;
        if (text.contains(QLatin1String("RECURRENCE-ID"))) {
            written = e_cal_client_modify_object_sync(
                client(calendarUid), component, E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
        } else {
            gchar* uid = nullptr;
            written = e_cal_client_create_object_sync(
                client(calendarUid), component, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr, &error);
            // The service hands back the new event's uid as an allocated string; it is not needed,
            // and g_free accepts null when the call failed.
            g_free(uid);
        }
        g_object_unref(component);
        if (!written)
            return "an event could not be written: " + messageOf(error);
    }
    return {};
}

} // namespace cantomelle::test
