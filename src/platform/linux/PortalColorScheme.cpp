/*
 * Finds the desktop's light or dark preference by asking three places in order, and moves on while
 * the answer is no preference. The blocking reads run on a background worker; the result comes
 * back through a coroutine that checks whether the source still exists. Only then is the portal's
 * change signal connected and the first value emitted. Later signals are filtered by group and
 * key, and decoded by the same function as the first reading.
 */
#include "platform/linux/PortalColorScheme.h"

#include "platform/linux/GSettingsPlace.h"
#include "runtime/Background.h"
#include "runtime/TaskHandle.h"

#include <QDBusMessage>
#include <QFile>
#include <QPointer>

#include <gio/gio.h>

namespace cantomelle {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
constexpr int portalTimeoutMs = 2000;

// Peels off as many D-Bus variant layers as there are, so callers need not know which method or
// signal the value came from. A value without a layer comes back as it is.
QVariant unwrapped(QVariant value)
{
    // Read answers a variant inside a variant; ReadOne and SettingChanged one.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<ColorScheme> readPortal(const QDBusConnection& bus)
{
    // ReadOne is the newer portal's; the older ones answer only Read.
    for (const QString& method : { QStringLiteral("ReadOne"), QStringLiteral("Read") }) {
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
        call << appearanceGroup << colorSchemeKey;
        // Blocks for at most two seconds, which is why this belongs on the worker.
        const QDBusMessage reply = bus.call(call, QDBus::Block, portalTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return PortalColorScheme::fromPortal(reply.arguments().constFirst());
        // Only an unknown method is worth a second try under the older name. Another error, such
        // as a timeout or a missing service, would most likely repeat and cost a second wait, so
        // it ends the loop.
        if (reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
            return std::nullopt;
    }
    return std::nullopt;
}

ColorScheme readGnome(const GSettingsPlace* place)
{
    constexpr const char* schemaId = "org.gnome.desktop.interface";
    // A missing place and a missing schema both end as no preference, which lets the caller go on
    // to GTK's file.
    GSettingsSchema* schema = place ? place->schema(schemaId) : nullptr;
    if (!schema)
        return ColorScheme::noPreference;
    // Older GNOMEs have the schema without the key, and GSettings aborts on a missing key.
    const bool hasKey = g_settings_schema_has_key(schema, "color-scheme");
    // The schema reference is owned here and released before either return; only the answer about
    // the key is needed from now on.
    g_settings_schema_unref(schema);
    if (!hasKey)
        return ColorScheme::noPreference;
    const GObjectPtr<GSettings> settings = place->open(schemaId);
    if (!settings)
        return ColorScheme::noPreference;
    // The returned string belongs to the caller, so it is copied into a QString before g_free.
    gchar* value = g_settings_get_string(settings.get(), "color-scheme");
    const ColorScheme scheme = PortalColorScheme::fromGnome(QString::fromUtf8(value));
    g_free(value);
    return scheme;
}

} // namespace

PortalColorScheme::PortalColorScheme(std::shared_ptr<GSettingsPlace> settings, QString gtkSettingsFile, QObject* parent)
    : ColorSchemeSource(parent), m_settings(std::move(settings)), m_gtkSettingsFile(std::move(gtkSettingsFile))
{
}

ColorScheme PortalColorScheme::fromPortal(const QVariant& value)
{
    // Something that is no number leaves `ok` false and counts as no preference, the same as 0 or
    // 3.
    bool ok = false;
    const uint number = unwrapped(value).toUInt(&ok);
    if (!ok)
        return ColorScheme::noPreference;
    if (number == 1)
        return ColorScheme::dark;
    if (number == 2)
        return ColorScheme::light;
    return ColorScheme::noPreference;
}

ColorScheme PortalColorScheme::fromGnome(const QString& value)
{
    if (value == QStringLiteral("prefer-dark"))
        return ColorScheme::dark;
    if (value == QStringLiteral("prefer-light"))
        return ColorScheme::light;
    return ColorScheme::noPreference;
}

// A small line reader, not a full parser: it knows group headers and one key. Without that key, or
// with a value it does not know, the result is empty, which differs from a stated light.
std::optional<ColorScheme> PortalColorScheme::fromGtkSettings(const QString& text)
{
    bool inSettings = false;
    std::optional<ColorScheme> found;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each header switches the flag on or off, so the same key under another group is not
            // taken.
            inSettings = line == QStringLiteral("[Settings]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSettings || equals < 0
            || line.left(equals).trimmed() != QStringLiteral("gtk-application-prefer-dark-theme"))
            continue;
        // Spaces and case do not matter: " TRUE" becomes "true" and means dark. A value such as
        // "yes" changes nothing found so far.
        const QString value = line.mid(equals + 1).trimmed().toLower();
        if (value == QStringLiteral("1") || value == QStringLiteral("true"))
            found = ColorScheme::dark;
        else if (value == QStringLiteral("0") || value == QStringLiteral("false"))
            found = ColorScheme::light;
    }
    // The last usable line wins: a 1 followed later by a 0 gives light.
    return found;
}

// Touches no member, so it can run on the worker while the object lives on its own thread. The bus
// connection travels back in the reading for `follow` to use.
PortalColorScheme::Reading PortalColorScheme::read(const GSettingsPlace* settings, const QString& gtkSettingsFile)
{
    Reading reading { QDBusConnection::sessionBus(), ColorScheme::noPreference };
    if (reading.bus.isConnected())
        reading.scheme = readPortal(reading.bus).value_or(ColorScheme::noPreference);
    // A portal that answers "no preference" is treated like one that does not answer: GNOME's key
    // is asked next.
    if (reading.scheme == ColorScheme::noPreference)
        reading.scheme = readGnome(settings);
    if (reading.scheme == ColorScheme::noPreference) {
        QFile file(gtkSettingsFile);
        // A file that cannot be opened leaves the scheme at no preference.
        if (file.open(QIODevice::ReadOnly))
            reading.scheme = fromGtkSettings(QString::fromUtf8(file.readAll())).value_or(ColorScheme::noPreference);
    }
    return reading;
}

namespace {

// Parameters are taken by value because the coroutine outlives the caller's frame once it
// suspends. The shared pointer keeps the settings place alive for the worker, and the QPointer
// tells whether the source is still there.
QCoro::Task<void> readThenFollow(QPointer<PortalColorScheme> source, std::shared_ptr<GSettingsPlace> settings,
    QString gtkSettingsFile, std::function<void(PortalColorScheme&, const PortalColorScheme::Reading&)> follow)
{
    auto work = [settings, gtkSettingsFile] { return PortalColorScheme::read(settings.get(), gtkSettingsFile); };
    QCoro::Task<PortalColorScheme::Reading> reading = runInBackground(std::move(work));
    const PortalColorScheme::Reading answer = co_await reading;
    // The source may have been destroyed during the read; the answer is then dropped.
    if (source)
        follow(*source, answer);
}

} // namespace

void PortalColorScheme::start()
{
    // A second start would connect the signal again and so report each change twice.
    if (m_started)
        return;
    m_started = true;
    auto body = [source = QPointer<PortalColorScheme>(this), settings = m_settings, file = m_gtkSettingsFile] {
        // The lambda is written inside a member function, which lets it call the private `follow`;
        // the free coroutine above could not.
        return readThenFollow(
            source, settings, file, [](PortalColorScheme& self, const Reading& reading) { self.follow(reading); });
    };
    spawnDetached(std::move(body));
}

void PortalColorScheme::follow(const Reading& reading)
{
    // Any sender: naming the portal's service would look its owner up, which blocks.
    if (reading.bus.isConnected())
        QDBusConnection(reading.bus)
            .connect(QString(), portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    // Emitted even when the bus is not connected or nothing was found, so a started source that
    // lives on reports a first value.
    Q_EMIT changed(reading.scheme);
}

void PortalColorScheme::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // The signal carries changes of every portal setting, so both group and key must match.
    if (group == appearanceGroup && key == colorSchemeKey)
        Q_EMIT changed(fromPortal(value.variant()));
}

} // namespace cantomelle
