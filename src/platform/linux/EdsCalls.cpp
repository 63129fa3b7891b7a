/*
 * Wraps the callback-style calls of Evolution Data Server as coroutines. Most follow one pattern:
 * the coroutine keeps a OneShot and awaits it, while a heap copy travels through the C call as
 * user data and is completed and freed in the callback. Reading occurrences differs, as it
 * collects many callbacks into one record before completing. Errors are cleared, not passed on, so
 * a failed call shows as a null pointer, an empty string or an empty list. mailIdentities is a
 * plain blocking function.
 */
#include "platform/linux/EdsCalls.h"

#include "platform/linux/EdsFunctions.h"
#include "platform/linux/GObjectPtr.h"
#include "runtime/OneShot.h"

namespace cantomelle {

namespace {

// The GLib callback's end of a call: it owns the reply and completes it once.
template <class T>
std::unique_ptr<OneShot<T>> takeReply(gpointer data)
{
    // Takes back the copy made with new when the call was issued. The temporary owner deletes it
    // once the callback's complete has run.
    return std::unique_ptr<OneShot<T>>(static_cast<OneShot<T>*>(data));
}

template <class T>
std::shared_ptr<T> sharedOrNone(T* object)
{
    // Takes over the reference that the finish call returned, without adding one. Null, the result
    // of a failed call, stays null.
    return object ? shareObject(adoptObject(object)) : nullptr;
}

// What one read of occurrences collects until the service is done with it.
struct OccurrenceRead {
    // The coroutine awaits a copy of this, so completing it here wakes the coroutine even though
    // the record is then deleted.
    OneShot<std::vector<EdsOccurrence>> done;
    std::vector<EdsOccurrence> entries;
    QString sourceUid;
    ICalTimezone* zone = nullptr;
    EdsUserAddresses user;
};

// Called once for each occurrence in the range. It notes the series uid and whether the component
// has a RECURRENCE-ID, which marks a detached instance. Returning TRUE asks for the next
// occurrence.
gboolean occurrenceFound(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                         GError**)
{
    auto* read = static_cast<OccurrenceRead*>(data);
    const char* uid = eds().i_cal_component_get_uid(component);
    // The property comes with a reference of its own. Adopting it releases it on return, as only
    // its presence matters.
    GObjectPtr<ICalProperty> recurrence
        = adoptObject(eds().i_cal_component_get_first_property(component, I_CAL_RECURRENCEID_PROPERTY));
    read->entries.push_back({ edsEntry(component, start, end, read->sourceUid, read->zone, read->user),
        QString::fromUtf8(uid ? uid : ""), bool(recurrence) });
    return TRUE;
}

// The service's last use of the record, passed as its destroy callback. Ownership is taken back
// here, and whatever was collected, possibly nothing, becomes the answer.
void occurrencesEnded(gpointer data)
{
    std::unique_ptr<OccurrenceRead> read(static_cast<OccurrenceRead*>(data));
    read->done.complete(std::move(read->entries));
}

} // namespace

QCoro::Task<std::shared_ptr<ESourceRegistry>> connectRegistry(GCancellable* cancellable)
{
    using Reply = OneShot<std::shared_ptr<ESourceRegistry>>;
    // This one lives in the coroutine's frame. The callback gets a separate heap copy, so it does
    // not depend on that frame still existing.
    Reply done;
    eds().e_source_registry_new(
        cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            ESourceRegistry* registry = eds().e_source_registry_new_finish(result, &error);
            g_clear_error(&error);
            takeReply<std::shared_ptr<ESourceRegistry>>(data)->complete(sharedOrNone(registry));
        },
        new Reply(done));
    co_return co_await done;
}

QCoro::Task<std::shared_ptr<ECalClient>> connectCalendar(ESource* source, GCancellable* cancellable)
{
    using Reply = OneShot<std::shared_ptr<ECalClient>>;
    Reply done;
    // No wait of its own for the backend to come online: a wait stalls even a local calendar
    // for its whole length when offline; the caller bounds the call instead.
    eds().e_cal_client_connect(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            EClient* client = eds().e_cal_client_connect_finish(result, &error);
            g_clear_error(&error);
            // The cast is made only on a client that exists; a failed connection is answered with
            // null.
            takeReply<std::shared_ptr<ECalClient>>(data)->complete(
                sharedOrNone(client ? eds().cast<ECalClient>(client) : nullptr));
        },
        new Reply(done));
    co_return co_await done;
}

QCoro::Task<QString> calendarAddress(std::shared_ptr<ECalClient> client, GCancellable* cancellable)
{
    using Reply = OneShot<QString>;
    Reply done;
    eds().e_client_get_backend_property(eds().cast<EClient>(client.get()), E_CAL_BACKEND_PROPERTY_CAL_EMAIL_ADDRESS,
        cancellable,
        [](GObject* object, GAsyncResult* result, gpointer data) {
            gchar* value = nullptr;
            GError* error = nullptr;
            QString address;
            // Success can still come with no value, so both are checked. In either case the
            // address stays empty.
            if (eds().e_client_get_backend_property_finish(eds().cast<EClient>(object), result, &value, &error)
                && value)
                address = QString::fromUtf8(value);
            // The string belongs to the caller and has been copied into the QString by now. g_free
            // accepts null.
            g_free(value);
            g_clear_error(&error);
            takeReply<QString>(data)->complete(address);
        },
        new Reply(done));
    co_return co_await done;
}

QCoro::Task<std::vector<EdsOccurrence>> calendarOccurrences(std::shared_ptr<ECalClient> client, time_t from,
    time_t to, QString sourceUid, ICalTimezone* defaultZone, EdsUserAddresses user, GCancellable* cancellable)
{
    // Lives on the heap because the callbacks fill it while this coroutine is suspended.
    // occurrencesEnded frees it, so nothing here may delete it.
    auto* read = new OccurrenceRead { {}, {}, std::move(sourceUid), defaultZone, std::move(user) };
    // Copied before the call, because from then on the record may be freed at any time and must
    // not be read here.
    OneShot<std::vector<EdsOccurrence>> done = read->done;
    eds().e_cal_client_generate_instances(client.get(), from, to, cancellable, occurrenceFound, read, occurrencesEnded);
    co_return co_await done;
}

QCoro::Task<std::vector<std::shared_ptr<ICalComponent>>> eventComponents(
    std::shared_ptr<ECalClient> client, QString uid, GCancellable* cancellable)
{
    using Components = std::vector<std::shared_ptr<ICalComponent>>;
    using Reply = OneShot<Components>;
    Reply done;
    eds().e_cal_client_get_objects_for_uid(client.get(), uid.toUtf8().constData(), cancellable,
        [](GObject* object, GAsyncResult* result, gpointer data) {
            GSList* list = nullptr;
            GError* error = nullptr;
            Components components;
            if (eds().e_cal_client_get_objects_for_uid_finish(eds().cast<ECalClient>(object), result, &list, &error)) {
                for (GSList* item = list; item; item = item->next) {
                    ICalComponent* component
                        = eds().e_cal_component_get_icalcomponent(eds().cast<ECalComponent>(item->data));
                    // Takes a separate reference, so the component survives the freeing of the
                    // list and its items below.
                    components.push_back(shareObject(refObject(component)));
                }
            }
            // Also runs after a failure, when the list is still null and the answer is an empty
            // set of components.
            eds().e_client_util_free_object_slist(list);
            g_clear_error(&error);
            takeReply<Components>(data)->complete(std::move(components));
        },
        new Reply(done));
    co_return co_await done;
}

QCoro::Task<std::shared_ptr<ECalClientView>> calendarView(std::shared_ptr<ECalClient> client, GCancellable* cancellable)
{
    using Reply = OneShot<std::shared_ptr<ECalClientView>>;
    Reply done;
    // The query "#t" is true for every event, so the view covers the whole calendar.
    eds().e_cal_client_get_view(client.get(), "#t", cancellable,
        [](GObject* object, GAsyncResult* result, gpointer data) {
            ECalClientView* view = nullptr;
            GError* error = nullptr;
            if (!eds().e_cal_client_get_view_finish(eds().cast<ECalClient>(object), result, &view, &error))
                view = nullptr;
            g_clear_error(&error);
            takeReply<std::shared_ptr<ECalClientView>>(data)->complete(sharedOrNone(view));
        },
        new Reply(done));
    co_return co_await done;
}

// Collects the addresses that count as the user's own: the main address and the aliases of each
// mail identity in the registry.
EdsUserAddresses mailIdentities(ESourceRegistry* registry)
{
    EdsUserAddresses user;
    GList* identities = eds().e_source_registry_list_sources(registry, E_SOURCE_EXTENSION_MAIL_IDENTITY);
    for (GList* item = identities; item; item = item->next) {
        auto* identity = eds().cast<ESourceMailIdentity>(
            eds().e_source_get_extension(eds().cast<ESource>(item->data), E_SOURCE_EXTENSION_MAIL_IDENTITY));
        user.add(eds().e_source_mail_identity_get_address(identity));
        // The aliases are the keys of the table, so the values are not read. Without aliases there
        // may be no table at all.
        if (GHashTable* aliases = eds().e_source_mail_identity_get_aliases_as_hash_table(identity)) {
            GHashTableIter iter;
            gpointer alias = nullptr;
            g_hash_table_iter_init(&iter, aliases);
            while (g_hash_table_iter_next(&iter, &alias, nullptr))
                user.add(static_cast<const char*>(alias));
            g_hash_table_unref(aliases);
        }
    }
    // Releases the list together with the reference it holds on each source. The identities taken
    // from those sources are not used after this.
    g_list_free_full(identities, g_object_unref);
    return user;
}

} // namespace cantomelle
