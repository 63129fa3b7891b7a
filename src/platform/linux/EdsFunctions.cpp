/*
 * Fills a table of function pointers from the calendar, data server and iCalendar libraries, so
 * the program can run without them until the calendar is wanted. bindFunctions opens the three
 * libraries and looks up each function by name. loadEdsFunctions has this done through
 * loadFunctions and keeps the result, and eds() gives out the same table to code that runs after a
 * successful load.
 */
#include "platform/linux/EdsFunctions.h"

#include "platform/linux/SharedLibrary.h"

#include <QtGlobal>

#include <optional>

namespace cantomelle {

namespace {

// One name serves as the table's field and, through #name, as the symbol looked up, so the two
// cannot differ. A function added to EdsFunctions needs its own line below, or its pointer stays
// null.
#define CANTOMELLE_BIND(library, name) library.bind(functions.name, #name)

// The sonames are those of the libraries the build found.
EdsFunctions bindFunctions()
{
    EdsFunctions functions {};
    // The table is returned after the three SharedLibrary objects go out of scope, so its pointers
    // depend on the libraries staying loaded without them.
    const SharedLibrary calendar(CANTOMELLE_ECAL_SONAME);
    CANTOMELLE_BIND(calendar, e_cal_client_connect);
    CANTOMELLE_BIND(calendar, e_cal_client_connect_finish);
    CANTOMELLE_BIND(calendar, e_cal_client_generate_instances);
    CANTOMELLE_BIND(calendar, e_cal_client_get_objects_for_uid);
    CANTOMELLE_BIND(calendar, e_cal_client_get_objects_for_uid_finish);
    CANTOMELLE_BIND(calendar, e_cal_client_get_type);
    CANTOMELLE_BIND(calendar, e_cal_client_get_view);
    CANTOMELLE_BIND(calendar, e_cal_client_get_view_finish);
    CANTOMELLE_BIND(calendar, e_cal_client_set_default_timezone);
    CANTOMELLE_BIND(calendar, e_cal_client_view_set_flags);
    CANTOMELLE_BIND(calendar, e_cal_client_view_start);
    CANTOMELLE_BIND(calendar, e_cal_client_view_stop);
    CANTOMELLE_BIND(calendar, e_cal_component_get_icalcomponent);
    CANTOMELLE_BIND(calendar, e_cal_component_get_type);
    // The e_client_ and e_source_ functions are defined in the data server's library, not in the
    // calendar's, so they must be bound from this one.
    const SharedLibrary server(CANTOMELLE_EDATASERVER_SONAME);
    CANTOMELLE_BIND(server, e_client_get_backend_property);
    CANTOMELLE_BIND(server, e_client_get_backend_property_finish);
    CANTOMELLE_BIND(server, e_client_get_type);
    CANTOMELLE_BIND(server, e_client_util_free_object_slist);
    CANTOMELLE_BIND(server, e_source_get_extension);
    CANTOMELLE_BIND(server, e_source_get_type);
    CANTOMELLE_BIND(server, e_source_get_uid);
    CANTOMELLE_BIND(server, e_source_mail_identity_get_address);
    CANTOMELLE_BIND(server, e_source_mail_identity_get_aliases_as_hash_table);
    CANTOMELLE_BIND(server, e_source_mail_identity_get_type);
    CANTOMELLE_BIND(server, e_source_registry_list_enabled);
    CANTOMELLE_BIND(server, e_source_registry_list_sources);
    CANTOMELLE_BIND(server, e_source_registry_new);
    CANTOMELLE_BIND(server, e_source_registry_new_finish);
    // The i_cal_ functions come from libical-glib, which wraps libical's types as GObjects.
    const SharedLibrary ical(CANTOMELLE_ICAL_GLIB_SONAME);
    CANTOMELLE_BIND(ical, i_cal_component_get_description);
    CANTOMELLE_BIND(ical, i_cal_component_get_dtend);
    CANTOMELLE_BIND(ical, i_cal_component_get_dtstart);
    CANTOMELLE_BIND(ical, i_cal_component_get_first_property);
    CANTOMELLE_BIND(ical, i_cal_component_get_location);
    CANTOMELLE_BIND(ical, i_cal_component_get_next_property);
    CANTOMELLE_BIND(ical, i_cal_component_get_status);
    CANTOMELLE_BIND(ical, i_cal_component_get_summary);
    CANTOMELLE_BIND(ical, i_cal_component_get_uid);
    CANTOMELLE_BIND(ical, i_cal_parameter_get_cn);
    CANTOMELLE_BIND(ical, i_cal_parameter_get_cutype);
    CANTOMELLE_BIND(ical, i_cal_parameter_get_partstat);
    CANTOMELLE_BIND(ical, i_cal_property_get_attendee);
    CANTOMELLE_BIND(ical, i_cal_property_get_dtend);
    CANTOMELLE_BIND(ical, i_cal_property_get_dtstart);
    CANTOMELLE_BIND(ical, i_cal_property_get_first_parameter);
    CANTOMELLE_BIND(ical, i_cal_property_get_organizer);
    CANTOMELLE_BIND(ical, i_cal_property_get_parameter_as_string);
    CANTOMELLE_BIND(ical, i_cal_property_get_recurrenceid);
    CANTOMELLE_BIND(ical, i_cal_property_get_url);
    CANTOMELLE_BIND(ical, i_cal_time_as_timet_with_zone);
    CANTOMELLE_BIND(ical, i_cal_time_get_timezone);
    CANTOMELLE_BIND(ical, i_cal_time_is_date);
    CANTOMELLE_BIND(ical, i_cal_time_is_utc);
    CANTOMELLE_BIND(ical, i_cal_timezone_get_builtin_timezone);
    CANTOMELLE_BIND(ical, i_cal_timezone_get_utc_timezone);
    return functions;
}

#undef CANTOMELLE_BIND

} // namespace

const EdsFunctions* loadEdsFunctions()
{
    // A function-local static is initialised once, and other threads arriving meanwhile wait for
    // it. A failure is kept as well: the empty optional is not tried again, and later calls return
    // null at once.
    static const std::optional<EdsFunctions> functions = loadFunctions(bindFunctions, "calendar");
    // Points into the static, so callers may keep the pointer and must not free it.
    return functions ? &*functions : nullptr;
}

const EdsFunctions& eds()
{
    const EdsFunctions* functions = loadEdsFunctions();
    // Q_ASSERT checks only in debug builds, so a caller must already have had a non-null result
    // from loadEdsFunctions().
    Q_ASSERT(functions);
    return *functions;
}

} // namespace cantomelle
