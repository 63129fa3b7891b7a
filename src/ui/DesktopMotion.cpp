/*
 * Reads one boolean from GSettings and keeps its inverse in m_reduceMotion. The constructor
 * connects to the key and takes the first value; later changes come through animationsChanged,
 * which signals only when the stored value really flips.
 */
#include "ui/DesktopMotion.h"

#include <gio/gio.h>

namespace cantomelle {

namespace {

constexpr const char* kEnableAnimations = "enable-animations";

// g_settings_new aborts the program on a schema it cannot find, so look first.
bool schemaHasAnimationsKey(const char* schemaId)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    // TRUE also searches the parent sources, not just the first one.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return false;
    const bool hasKey = g_settings_schema_has_key(schema, kEnableAnimations);
    g_settings_schema_unref(schema);
    return hasKey;
}

} // namespace

DesktopMotion::DesktopMotion(const char* schemaId, QObject* parent) : QObject(parent)
{
    // Returning here leaves m_settings null, which the destructor checks, and m_reduceMotion
    // false.
    if (!schemaHasAnimationsKey(schemaId))
        return;
    m_settings = g_settings_new(schemaId);
    m_changedHandler = g_signal_connect(
        m_settings, "changed::enable-animations", G_CALLBACK(&DesktopMotion::animationsChanged), this);
    // After connecting: GSettings reports changes only for a key read while a handler was
    // connected.
    read();
}

DesktopMotion::~DesktopMotion()
{
    if (!m_settings)
        return;
    // The settings object may outlive this reference, and its handler holds a bare `this`.
    g_signal_handler_disconnect(m_settings, m_changedHandler);
    g_object_unref(m_settings);
}

void DesktopMotion::animationsChanged(GSettings*, const char*, DesktopMotion* self)
{
    const bool before = self->m_reduceMotion;
    self->read();
    if (self->m_reduceMotion != before)
        Q_EMIT self->reduceMotionChanged(self->m_reduceMotion);
}

void DesktopMotion::read()
{
    m_reduceMotion = !g_settings_get_boolean(m_settings, kEnableAnimations);
}

} // namespace cantomelle
