/*
 * Pairs a schema source with an optional backend and opens settings from the two. The destructor
 * gives back one reference of each, so both factories must hand over references of their own.
 * Without a source every lookup answers null.
 */
#include "platform/linux/GSettingsPlace.h"

// The memory backend is declared only for programs that say they pick their own backend.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

namespace cantomelle {

GSettingsPlace::GSettingsPlace(GSettingsSchemaSource* source, GSettingsBackend* backend)
    : m_source(source), m_backend(backend)
{
}

GSettingsPlace::~GSettingsPlace()
{
    if (m_source)
        g_settings_schema_source_unref(m_source);
    if (m_backend)
        g_object_unref(m_backend);
}

std::shared_ptr<GSettingsPlace> GSettingsPlace::desktop()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // The default source is only borrowed, so a reference is added for the destructor to release.
    return std::shared_ptr<GSettingsPlace>(
        new GSettingsPlace(source ? g_settings_schema_source_ref(source) : nullptr, nullptr));
}

std::shared_ptr<GSettingsPlace> GSettingsPlace::inMemory(const QString& schemaFolder)
{
    GSettingsSchemaSource* source
        = g_settings_schema_source_new_from_directory(schemaFolder.toUtf8().constData(), nullptr, TRUE, nullptr);
    // With no parent source, the desktop's installed schemas are not found here.
    return std::shared_ptr<GSettingsPlace>(new GSettingsPlace(source, g_memory_settings_backend_new()));
}

GSettingsSchema* GSettingsPlace::schema(const char* schemaId) const
{
    return m_source ? g_settings_schema_source_lookup(m_source, schemaId, TRUE) : nullptr;
}

GObjectPtr<GSettings> GSettingsPlace::open(const char* schemaId, const char* path) const
{
    GSettingsSchema* found = schema(schemaId);
    if (!found)
        return nullptr;
    GSettings* settings = g_settings_new_full(found, m_backend, path);
    // The settings object keeps its own reference to the schema.
    g_settings_schema_unref(found);
    return adoptObject(settings);
}

} // namespace cantomelle
