/*
 * Adds a custom GNOME shortcut once its keys are known to be free. The work runs on a background
 * worker, which folds the accelerator into a comparable form, checks it against the listed custom
 * shortcuts and then against the built-in schemas, and last writes a new binding under an unused
 * path. Comparisons use the folded form, while the settings receive the accelerator as the caller
 * spelled it. Nothing is written when the keys are taken or a needed schema is absent.
 */
#include "platform/linux/GnomeKeybindings.h"

#include "platform/linux/GSettingsPlace.h"
#include "runtime/Background.h"

#include <QSet>
#include <QStringList>

#include <gio/gio.h>

#include <cstring>
#include <optional>

namespace cantomelle {

namespace {

// GNOME's own shortcuts, besides the media keys: the window manager's, the shell's and mutter's.
constexpr const char* builtInSchemas[] = { GnomeKeybindings::mediaKeysSchema, "org.gnome.desktop.wm.keybindings",
    "org.gnome.shell.keybindings", "org.gnome.mutter.keybindings", "org.gnome.mutter.wayland.keybindings" };

// One accelerator with its spellings folded: "<Primary><Alt>d" and "<Alt><Control>D" are the same keys.
struct Keys {
    // A set, so the order and repetition of modifiers do not affect equality.
    QSet<QString> modifiers;
    QString key;
    bool operator==(const Keys&) const = default;
};

// Strips the leading "<...>" groups and takes the rest as the key: "<Primary><Alt>D" gives
// {control, alt} and "d". An unclosed bracket, an unknown modifier, a missing key or "disabled"
// gives nullopt, which equals no real shortcut.
std::optional<Keys> parseAccelerator(const QString& text)
{
    Keys keys;
    QString rest = text.trimmed();
    while (rest.startsWith(QLatin1Char('<'))) {
        const qsizetype end = rest.indexOf(QLatin1Char('>'));
        if (end < 0)
            return std::nullopt;
        // For "<Alt>d", end is 4, so the three characters from index 1 are the name.
        const QString modifier = rest.mid(1, end - 1).toLower();
        if (modifier == QLatin1String("control") || modifier == QLatin1String("ctrl")
            || modifier == QLatin1String("primary"))
            keys.modifiers.insert(QStringLiteral("control"));
        else if (modifier == QLatin1String("alt") || modifier == QLatin1String("mod1"))
            keys.modifiers.insert(QStringLiteral("alt"));
        else if (modifier == QLatin1String("super") || modifier == QLatin1String("mod4"))
            keys.modifiers.insert(QStringLiteral("super"));
        else if (modifier == QLatin1String("shift") || modifier == QLatin1String("meta")
            || modifier == QLatin1String("hyper"))
            keys.modifiers.insert(modifier);
        else
            return std::nullopt;
        rest = rest.mid(end + 1);
    }
    keys.key = rest.toLower();
    if (keys.key.isEmpty() || keys.key == QLatin1String("disabled"))
        return std::nullopt;
    return keys;
}

QString stringOf(GSettings* settings, const char* key)
{
    gchar* value = g_settings_get_string(settings, key);
    QString text = QString::fromUtf8(value);
    g_free(value);
    return text;
}

// Accepts an accelerator setting stored as one string or as an array of them. Other types give an
// empty list, so such a setting can never match any keys.
QStringList stringsOf(GVariant* value)
{
    QStringList list;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        list.append(QString::fromUtf8(g_variant_get_string(value, nullptr)));
    } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        const gchar** items = g_variant_get_strv(value, nullptr);
        for (const gchar** item = items; item && *item; ++item)
            list.append(QString::fromUtf8(*item));
        // Only the array was allocated; its strings belong to the variant, so they must be copied
        // before the caller releases it.
        g_free(items);
    }
    return list;
}

QStringList customPaths(GSettings* mediaKeys)
{
    GVariant* value = g_settings_get_value(mediaKeys, "custom-keybindings");
    QStringList paths = stringsOf(value);
    g_variant_unref(value);
    return paths;
}

// The built-in shortcut that has the keys: its summary, or its key where the schema has none.
std::optional<QString> builtInHolder(const GSettingsPlace& place, const Keys& wanted)
{
    for (const char* schemaId : builtInSchemas) {
        GSettingsSchema* schema = place.schema(schemaId);
        // Passing over an absent schema here also means that the open below finds it.
        if (!schema)
            continue;
        GObjectPtr<GSettings> settings = place.open(schemaId);
        gchar** keyNames = g_settings_schema_list_keys(schema);
        std::optional<QString> holder;
        for (gchar** keyName = keyNames; keyName && *keyName && !holder; ++keyName) {
            // This key holds settings paths, not accelerators; addNow compares the shortcuts
            // behind them itself.
            if (std::strcmp(*keyName, "custom-keybindings") == 0)
                continue;
            GVariant* value = g_settings_get_value(settings.get(), *keyName);
            for (const QString& accelerator : stringsOf(value)) {
                if (parseAccelerator(accelerator) == wanted) {
                    GSettingsSchemaKey* key = g_settings_schema_get_key(schema, *keyName);
                    const char* summary = g_settings_schema_key_get_summary(key);
                    holder = summary && *summary ? QString::fromUtf8(summary) : QString::fromUtf8(*keyName);
                    g_settings_schema_key_unref(key);
                    // Leaves only the inner loop, so that the value, the key names and the schema
                    // are still released below.
                    break;
                }
            }
            g_variant_unref(value);
        }
        g_strfreev(keyNames);
        g_settings_schema_unref(schema);
        if (holder)
            return holder;
    }
    return std::nullopt;
}

// Counts up from custom0 to the first path not listed: with custom0 and custom2 taken, the result
// is custom1.
QString freePath(const QStringList& taken)
{
    for (int number = 0;; ++number) {
        const QString path
            = QLatin1String(GnomeKeybindings::customPathPrefix) + QStringLiteral("custom%1/").arg(number);
        if (!taken.contains(path))
            return path;
    }
}

} // namespace

GnomeKeybindings::GnomeKeybindings(std::shared_ptr<GSettingsPlace> place) : m_place(std::move(place))
{
}

QCoro::Task<DesktopKeybindings::Result> GnomeKeybindings::add(QString name, QString accelerator, QString command)
{
    // The lambda shares ownership of the place and holds the strings itself, so the work on the
    // other thread uses no member of this object.
    auto work = [place = m_place, name = std::move(name), accelerator = std::move(accelerator),
                    command = std::move(command)] { return addNow(*place, name, accelerator, command); };
    auto written = runInBackground(std::move(work));
    co_return co_await written;
}

DesktopKeybindings::Result GnomeKeybindings::addNow(
    const GSettingsPlace& place, const QString& name, const QString& accelerator, const QString& command)
{
    const std::optional<Keys> wanted = parseAccelerator(accelerator);
    GObjectPtr<GSettings> mediaKeys = place.open(mediaKeysSchema);
    GSettingsSchema* custom = place.schema(customSchema);
    // The custom schema is looked up only to prove that it is installed. The calls that open it
    // further down rely on this and use their result without a null check.
    if (!custom || !mediaKeys || !wanted) {
        if (custom)
            g_settings_schema_unref(custom);
        return { Outcome::unavailable, {} };
    }
    g_settings_schema_unref(custom);

    const QStringList paths = customPaths(mediaKeys.get());
    for (const QString& path : paths) {
        GObjectPtr<GSettings> binding = place.open(customSchema, path.toUtf8().constData());
        // A binding that is empty or disabled parses to nullopt, which differs from the wanted
        // keys, so it does not block them.
        if (parseAccelerator(stringOf(binding.get(), "binding")) != wanted)
            continue;
        // The same keys with the same command count as already added, whatever name the shortcut
        // has.
        if (stringOf(binding.get(), "command").trimmed() == command)
            return { Outcome::alreadyAdded, {} };
        const QString holder = stringOf(binding.get(), "name");
        return { Outcome::taken, holder.isEmpty() ? stringOf(binding.get(), "command") : holder };
    }
    // Coming after the custom shortcuts, this leaves a repeated add answered with alreadyAdded
    // even if a built-in shortcut has the same keys.
    if (const std::optional<QString> holder = builtInHolder(place, *wanted))
        return { Outcome::taken, *holder };

    // The binding is complete before the settings daemon sees its path in the list.
    const QString path = freePath(paths);
    GObjectPtr<GSettings> binding = place.open(customSchema, path.toUtf8().constData());
    // Setting all three replaces whatever name, command and binding an earlier shortcut left at
    // this path.
    g_settings_set_string(binding.get(), "name", name.toUtf8().constData());
    g_settings_set_string(binding.get(), "command", command.toUtf8().constData());
    g_settings_set_string(binding.get(), "binding", accelerator.toUtf8().constData());
    // Owns the UTF-8 bytes that the pointers in the list below refer to, so it must live until the
    // list is written.
    QList<QByteArray> encoded;
    // The setting is replaced as a whole, so the existing paths are written back ahead of the new
    // one.
    for (const QString& each : paths + QStringList { path })
        encoded.append(each.toUtf8());
    std::vector<const char*> list;
    for (const QByteArray& each : encoded)
        list.push_back(each.constData());
    // g_settings_set_strv finds the end of the array by its null pointer.
    list.push_back(nullptr);
    const bool written = g_settings_set_strv(mediaKeys.get(), "custom-keybindings", list.data());
    // GSettings queues its writes; this waits until the pending ones are done.
    g_settings_sync();
    return { written ? Outcome::added : Outcome::unavailable, {} };
}

} // namespace cantomelle
