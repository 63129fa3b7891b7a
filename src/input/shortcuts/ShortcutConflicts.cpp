/*
 * Reads the desktop's pointer-locating settings into a plain Environment and derives both the
 * warnings and the suggested key from that value alone. The suggestion is made by asking for the
 * warnings, so the two cannot disagree.
 */
#include "input/shortcuts/ShortcutConflicts.h"

#include <gio/gio.h>

namespace cantomelle::ShortcutConflicts {

namespace {

// g_settings_new aborts the program on a schema it cannot find, so look first.
GSettings* settingsWithKey(const char* schemaId, const char* key)
{
    // The default source is borrowed and must not be released here; it is null when no schemas are
    // installed. The schema from the lookup is an owned reference, hence the unref below.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schemaId, TRUE) : nullptr;
    if (!schema)
        return nullptr;
    const bool hasKey = g_settings_schema_has_key(schema, key);
    g_settings_schema_unref(schema);
    // The key is checked too, because GSettings also aborts on reading a key its schema lacks. The
    // caller owns the returned object and must unref it.
    return hasKey ? g_settings_new(schemaId) : nullptr;
}

} // namespace

Environment readEnvironment(const char* interfaceSchemaId, const char* mutterSchemaId)
{
    Environment environment;
    if (GSettings* settings = settingsWithKey(interfaceSchemaId, "locate-pointer")) {
        environment.locatePointer = g_settings_get_boolean(settings, "locate-pointer");
        g_object_unref(settings);
    }
    if (GSettings* settings = settingsWithKey(mutterSchemaId, "locate-pointer-key")) {
        gchar* key = g_settings_get_string(settings, "locate-pointer-key");
        // An empty string keeps the default Control_L.
        if (key && *key)
            environment.locatePointerKey = QString::fromUtf8(key);
        g_free(key);
        g_object_unref(settings);
    }
    return environment;
}

QList<Note> notes(DoubleTapKey key, const Environment& environment)
{
    // The prefix matches both Control_L and Control_R. Either one counts only while Locate Pointer
    // is switched on.
    if (key != DoubleTapKey::control || !environment.locatePointer
        || !environment.locatePointerKey.startsWith(QLatin1String("Control")))
        return {};
    return { Note { Owner::locatePointer, QStringLiteral("Your desktop shows the pointer when you press Control."),
        QStringLiteral("Open Settings › Accessibility › Pointing & Clicking, and turn off Locate Pointer.") } };
}

std::optional<DoubleTapKey> recommendedKey(const Environment& environment)
{
    if (notes(DoubleTapKey::control, environment).isEmpty())
        return DoubleTapKey::control;
    // On a conflict no other key is put forward; the caller gets nothing.
    return std::nullopt;
}

} // namespace cantomelle::ShortcutConflicts
