#pragma once

#include <libecal/libecal.h>

#include <type_traits>

namespace cantomelle {

// The functions of the desktop calendar's client libraries, typed from their headers. Only the
// upcoming meetings read the calendar, so these libraries and what they alone pull in are loaded
// when the calendar is first asked for; glib and gio stay linked.
struct EdsFunctions {
    decltype(&::e_cal_client_connect) e_cal_client_connect;
    decltype(&::e_cal_client_connect_finish) e_cal_client_connect_finish;
    decltype(&::e_cal_client_generate_instances) e_cal_client_generate_instances;
    decltype(&::e_cal_client_get_objects_for_uid) e_cal_client_get_objects_for_uid;
    decltype(&::e_cal_client_get_objects_for_uid_finish) e_cal_client_get_objects_for_uid_finish;
    decltype(&::e_cal_client_get_type) e_cal_client_get_type;
    decltype(&::e_cal_client_get_view) e_cal_client_get_view;
    decltype(&::e_cal_client_get_view_finish) e_cal_client_get_view_finish;
    decltype(&::e_cal_client_set_default_timezone) e_cal_client_set_default_timezone;
    decltype(&::e_cal_client_view_set_flags) e_cal_client_view_set_flags;
    decltype(&::e_cal_client_view_start) e_cal_client_view_start;
    decltype(&::e_cal_client_view_stop) e_cal_client_view_stop;
    decltype(&::e_cal_component_get_icalcomponent) e_cal_component_get_icalcomponent;
    decltype(&::e_cal_component_get_type) e_cal_component_get_type;

    decltype(&::e_client_get_backend_property) e_client_get_backend_property;
    decltype(&::e_client_get_backend_property_finish) e_client_get_backend_property_finish;
    decltype(&::e_client_get_type) e_client_get_type;
    decltype(&::e_client_util_free_object_slist) e_client_util_free_object_slist;
    decltype(&::e_source_get_extension) e_source_get_extension;
    decltype(&::e_source_get_type) e_source_get_type;
    decltype(&::e_source_get_uid) e_source_get_uid;
    decltype(&::e_source_mail_identity_get_address) e_source_mail_identity_get_address;
    decltype(&::e_source_mail_identity_get_aliases_as_hash_table) e_source_mail_identity_get_aliases_as_hash_table;
    decltype(&::e_source_mail_identity_get_type) e_source_mail_identity_get_type;
    decltype(&::e_source_registry_list_enabled) e_source_registry_list_enabled;
    decltype(&::e_source_registry_list_sources) e_source_registry_list_sources;
    decltype(&::e_source_registry_new) e_source_registry_new;
    decltype(&::e_source_registry_new_finish) e_source_registry_new_finish;

    decltype(&::i_cal_component_get_description) i_cal_component_get_description;
    decltype(&::i_cal_component_get_dtend) i_cal_component_get_dtend;
    decltype(&::i_cal_component_get_dtstart) i_cal_component_get_dtstart;
    decltype(&::i_cal_component_get_first_property) i_cal_component_get_first_property;
    decltype(&::i_cal_component_get_location) i_cal_component_get_location;
    decltype(&::i_cal_component_get_next_property) i_cal_component_get_next_property;
    decltype(&::i_cal_component_get_status) i_cal_component_get_status;
    decltype(&::i_cal_component_get_summary) i_cal_component_get_summary;
    decltype(&::i_cal_component_get_uid) i_cal_component_get_uid;
    decltype(&::i_cal_parameter_get_cn) i_cal_parameter_get_cn;
    decltype(&::i_cal_parameter_get_cutype) i_cal_parameter_get_cutype;
    decltype(&::i_cal_parameter_get_partstat) i_cal_parameter_get_partstat;
    decltype(&::i_cal_property_get_attendee) i_cal_property_get_attendee;
    decltype(&::i_cal_property_get_dtend) i_cal_property_get_dtend;
    decltype(&::i_cal_property_get_dtstart) i_cal_property_get_dtstart;
    decltype(&::i_cal_property_get_first_parameter) i_cal_property_get_first_parameter;
    decltype(&::i_cal_property_get_organizer) i_cal_property_get_organizer;
    decltype(&::i_cal_property_get_parameter_as_string) i_cal_property_get_parameter_as_string;
    decltype(&::i_cal_property_get_recurrenceid) i_cal_property_get_recurrenceid;
    decltype(&::i_cal_property_get_url) i_cal_property_get_url;
    decltype(&::i_cal_time_as_timet_with_zone) i_cal_time_as_timet_with_zone;
    decltype(&::i_cal_time_get_timezone) i_cal_time_get_timezone;
    decltype(&::i_cal_time_is_date) i_cal_time_is_date;
    decltype(&::i_cal_time_is_utc) i_cal_time_is_utc;
    decltype(&::i_cal_timezone_get_builtin_timezone) i_cal_timezone_get_builtin_timezone;
    decltype(&::i_cal_timezone_get_utc_timezone) i_cal_timezone_get_utc_timezone;

    // What the GObject cast macros (E_CAL_CLIENT and the like) do, the type taken from the table.
    template <class T>
    T* cast(gpointer object) const
    {
        return G_TYPE_CHECK_INSTANCE_CAST(object, typeOf<T>(), T);
    }

private:
    template <class T>
    GType typeOf() const
    {
        if constexpr (std::is_same_v<T, ECalClient>) {
            return this->e_cal_client_get_type();
        } else if constexpr (std::is_same_v<T, ECalComponent>) {
            return this->e_cal_component_get_type();
        } else if constexpr (std::is_same_v<T, EClient>) {
            return this->e_client_get_type();
        } else if constexpr (std::is_same_v<T, ESource>) {
            return this->e_source_get_type();
        } else {
            static_assert(std::is_same_v<T, ESourceMailIdentity>, "a type whose function the table holds");
            return this->e_source_mail_identity_get_type();
        }
    }
};

// The functions, loaded at the first call, once for the process and from any thread; nothing
// when a library or a function of it cannot be loaded (the loader's words are logged once).
// The first call reads the libraries from disk: the main thread makes it in the background.
const EdsFunctions* loadEdsFunctions();

// The functions, once loadEdsFunctions() has given them.
const EdsFunctions& eds();

} // namespace cantomelle
