#pragma once

#include "platform/linux/GObjectPtr.h"

#include <QString>

#include <memory>

using GSettings = struct _GSettings;
using GSettingsBackend = struct _GSettingsBackend;
using GSettingsSchema = struct _GSettingsSchema;
using GSettingsSchemaSource = struct _GSettingsSchemaSource;

namespace cantomelle {

// Where GSettings is read and written: the desktop's installed schemas and its backend, or a
// folder of compiled schemas over a backend kept in memory (the tests' desktop). Usable from
// any one thread at a time.
class GSettingsPlace {
public:
    static std::shared_ptr<GSettingsPlace> desktop();
    static std::shared_ptr<GSettingsPlace> inMemory(const QString& schemaFolder);
    ~GSettingsPlace();

    GSettingsPlace(const GSettingsPlace&) = delete;
    GSettingsPlace& operator=(const GSettingsPlace&) = delete;

    // The schema's settings, at `path` for a relocatable schema; null when the schema is not
    // installed (GSettings aborts the program on a schema it cannot find).
    GObjectPtr<GSettings> open(const char* schemaId, const char* path = nullptr) const;
    // A reference of the schema, to release with g_settings_schema_unref; null when not installed.
    GSettingsSchema* schema(const char* schemaId) const;

private:
    GSettingsPlace(GSettingsSchemaSource* source, GSettingsBackend* backend);

    GSettingsSchemaSource* m_source;
    GSettingsBackend* m_backend;
};

} // namespace cantomelle
