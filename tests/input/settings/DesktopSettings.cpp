/*
 * Points GSettings at a memory backend and the tests' schema folder through environment variables,
 * then writes the two Locate Pointer settings through GIO.
 */
#include "DesktopSettings.h"

#include "input/shortcuts/ShortcutConflicts.h"

#include <gio/gio.h>

#include <cstdlib>

namespace cantomelle::test {

void useTestSchemas()
{
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("GSETTINGS_SCHEMA_DIR", CANTOMELLE_TEST_SCHEMAS, 1);
}

void setLocatePointer(bool on, const QString& key)
{
    // g_settings_new() aborts the process when a schema isn't installed, so useTestSchemas() has
    // to come first.
    GSettings* interface = g_settings_new(ShortcutConflicts::interfaceSchema);
    g_settings_set_boolean(interface, "locate-pointer", on);
    g_object_unref(interface);
    GSettings* mutter = g_settings_new(ShortcutConflicts::mutterSchema);
    g_settings_set_string(mutter, "locate-pointer-key", key.toUtf8().constData());
    g_object_unref(mutter);
}

} // namespace cantomelle::test
