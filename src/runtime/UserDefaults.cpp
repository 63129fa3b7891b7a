/*
 * Keeps typed settings in memory and mirrors them to one JSON file, where each key maps to an
 * object holding a type name and a value. The constructor loads the file into the map; the getters
 * then read only the map, while a setter changes it, rewrites the whole file and then signals the
 * key. Content that cannot be read as a JSON object is moved aside under another name, so that the
 * next save starts a new file. If the move fails, saving is switched off for the object's lifetime
 * and changes live in memory alone.
 */
#include "runtime/UserDefaults.h"

#include "runtime/AtomicFile.h"
#include "runtime/Background.h"
#include "runtime/Clock.h"
#include "runtime/JsonWriter.h"
#include "runtime/RawValueEnum.h"
#include "runtime/ReferenceDate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

#include <cerrno>

#include <unistd.h>

namespace cantomelle {

// These strings are the type names in the file. Changing one makes load() skip the entries written
// under the old name, and the next save then leaves them out of the file.
template <> struct RawValueCases<UserDefaults::Type> {
    using T = UserDefaults::Type;
    static constexpr std::array<RawValueCase<T>, 7> cases { {
        { T::boolean, "bool" },
        { T::integer, "integer" },
        { T::real, "double" },
        { T::string, "string" },
        { T::data, "data" },
        { T::array, "array" },
        { T::dictionary, "dictionary" },
    } };
};

namespace {

constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// A real also accepts a whole number, so an entry of type "double" with the value 3 loads. For
// data only the string form is checked, not its base64 content.
bool fits(UserDefaults::Type type, const Json& value)
{
    switch (type) {
    case UserDefaults::Type::boolean: return value.is_boolean();
    case UserDefaults::Type::integer: return value.is_number_integer();
    case UserDefaults::Type::real: return value.is_number();
    case UserDefaults::Type::string:
    case UserDefaults::Type::data: return value.is_string();
    case UserDefaults::Type::array: return value.is_array();
    case UserDefaults::Type::dictionary: return value.is_object();
    }
    return false;
}

} // namespace

UserDefaults::UserDefaults(QString filePath, QObject* parent) : QObject(parent), m_filePath(std::move(filePath))
{
    load();
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Cantomelle/defaults.json");
}

void UserDefaults::load()
{
    auto bytes = readFileBounded(m_filePath, kMaxFileBytes);
    if (!bytes.ok()) {
        // A missing file is the normal first start: the map stays empty and saving stays on, so
        // the first change creates the file.
        if (bytes.error().kind != FileError::Kind::notFound)
            setAside("unreadable");
        return;
    }
    auto parsed = parseJson(*bytes);
    if (!parsed.ok() || !parsed->is_object()) {
        setAside("damaged");
        return;
    }
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        const Json& entry = it.value();
        // The order of the tests matters: a const lookup needs the key to exist, and get_ref
        // further down needs a string. A bad entry is skipped alone and the others still load.
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() || !entry.contains("value"))
            continue;
        const auto type
            = fromRawValue<UserDefaults::Type>(std::string_view(entry["type"].get_ref<const std::string&>()));
        if (!type || !fits(*type, entry["value"]))
            continue;
        m_entries.insert_or_assign(toQString(it.key()), Entry{*type, entry["value"]});
    }
}

// Moved, not copied: the kept file is the one found, to the byte, whatever it holds.
void UserDefaults::setAside(const char* why)
{
    const QFileInfo file(m_filePath);
    // The clock counts from the reference date, so the offset turns its reading into Unix seconds.
    const QString stamp
        = QDateTime::fromSecsSinceEpoch(qint64(clock().date() + ReferenceDate::secondsFrom1970), QTimeZone::utc())
              .toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString stem = file.dir().filePath(file.completeBaseName() + QStringLiteral(".damaged-") + stamp);
    // For defaults.json the names tried are defaults.damaged-STAMP.json, then
    // defaults.damaged-STAMP-2.json and so on up to -100. Only a name already taken leads to
    // another try; other errors end the loop.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString kept
            = stem + (attempt > 1 ? QStringLiteral("-%1").arg(attempt) : QString()) + QStringLiteral(".json");
        // link() never replaces what is there, unlike rename().
        if (::link(QFile::encodeName(m_filePath).constData(), QFile::encodeName(kept).constData()) == 0) {
            ::unlink(QFile::encodeName(m_filePath).constData());
            m_setAside = kept;
            qWarning("User defaults %s path=%s kept=%s", why, qPrintable(m_filePath), qPrintable(kept));
            return;
        }
        if (errno != EEXIST)
            break;
    }
    // With the old file still in place, this keeps save() from overwriting it.
    m_readable = false;
    qWarning("User defaults %s path=%s", why, qPrintable(m_filePath));
}

void UserDefaults::save()
{
    if (!m_readable)
        return;
    Json root = Json::object();
    for (const auto& [key, entry] : m_entries)
        root[key.toStdString()] = Json { { "type", toJson(entry.type) }, { "value", entry.value } };
    auto bytes = JsonWriter::write(root, {.sortedKeys = true, .escapeSlashes = false, .pretty = true});
    // A failed serialisation returns before the file is touched, so the previous contents stay.
    if (!bytes.ok())
        return;
    // The file is in place at once, so a kill loses no change. What can wait on the disk, its
    // flush (behind a large library write) and freeing the replaced file's blocks, is left to a
    // worker; nothing comes back from it, so a quit never leaves work suspended on the main loop.
    const bool flushLater = QCoreApplication::instance() != nullptr;
    // Without an application object the flush is part of the write itself, and nothing is handed
    // to a worker.
    const AtomicWriteOptions options { .releaseReplacedInBackground = flushLater, .flush = !flushLater };
    if (auto written = writeFileAtomically(m_filePath, *bytes, options); !written.ok()) {
        qWarning("User defaults not saved error=%s", qPrintable(written.error().message()));
        return;
    }
    // The path is captured by value, so the worker does not depend on this object still existing.
    if (flushLater)
        detail::startOnWorker([path = m_filePath] {
            // A file removed since has nothing left to flush.
            const Result<void, FileError> flushed = flushFileDurably(path);
            if (!flushed.ok() && flushed.error().kind != FileError::Kind::notFound)
                qWarning("User defaults not flushed error=%s", qPrintable(flushed.error().message()));
        });
}

bool UserDefaults::contains(const QString& key) const
{
    return m_entries.count(key) > 0;
}

std::optional<UserDefaults::Type> UserDefaults::typeOf(const QString& key) const
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    return it->second.type;
}

// Three outcomes: an absent key gives a default result, a stored type that does not match gives no
// value with the flag set to true, and a match gives the converted value. Integers widen to real,
// so a stored 3 reads as 3.0, but a stored real asked for as an integer counts as a mismatch.
template <class T, class Convert>
DefaultsValue<T> UserDefaults::read(const QString& key, Type type, Convert convert) const
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return {};
    const bool numeric = type == Type::real && it->second.type == Type::integer;
    if (it->second.type != type && !numeric)
        return {std::nullopt, true};
    return {convert(it->second.value), false};
}

DefaultsValue<bool> UserDefaults::boolean(const QString& key) const
{
    return read<bool>(key, Type::boolean, [](const Json& v) { return v.get<bool>(); });
}

DefaultsValue<qint64> UserDefaults::integer(const QString& key) const
{
    return read<qint64>(key, Type::integer, [](const Json& v) { return v.get<qint64>(); });
}

DefaultsValue<double> UserDefaults::real(const QString& key) const
{
    return read<double>(key, Type::real, [](const Json& v) { return v.get<double>(); });
}

DefaultsValue<QString> UserDefaults::string(const QString& key) const
{
    return read<QString>(key, Type::string, [](const Json& v) { return toQString(v.get<std::string>()); });
}

// Undoes the base64 step of setData(), since JSON strings cannot carry arbitrary bytes.
DefaultsValue<QByteArray> UserDefaults::data(const QString& key) const
{
    return read<QByteArray>(key, Type::data, [](const Json& v) {
        return QByteArray::fromBase64(QByteArray::fromStdString(v.get<std::string>()));
    });
}

DefaultsValue<Json> UserDefaults::array(const QString& key) const
{
    return read<Json>(key, Type::array, [](const Json& v) { return v; });
}

DefaultsValue<Json> UserDefaults::dictionary(const QString& key) const
{
    return read<Json>(key, Type::dictionary, [](const Json& v) { return v; });
}

// The map changes before the signal goes out, so a directly connected slot reads the new value.
// The signal follows even when the value is the same as before or the save failed.
void UserDefaults::store(const QString& key, Type type, Json value)
{
    m_entries.insert_or_assign(key, Entry{type, std::move(value)});
    save();
    Q_EMIT changed(key);
}

void UserDefaults::setBoolean(const QString& key, bool value) { store(key, Type::boolean, value); }
void UserDefaults::setInteger(const QString& key, qint64 value) { store(key, Type::integer, value); }
// A NaN or an infinity leaves any earlier value in place, with no save and no signal.
void UserDefaults::setReal(const QString& key, double value)
{
    // Non-finite numbers have no JSON form; they are not kept.
    if (std::isfinite(value))
        store(key, Type::real, value);
}
void UserDefaults::setString(const QString& key, const QString& value) { store(key, Type::string, toJson(value)); }
void UserDefaults::setData(const QString& key, const QByteArray& value)
{
    store(key, Type::data, value.toBase64().toStdString());
}
// Anything but an array is stored as an empty array, so the entry passes fits() when it is loaded
// again.
void UserDefaults::setArray(const QString& key, const Json& value)
{
    store(key, Type::array, value.is_array() ? value : Json::array());
}
// Anything but an object becomes an empty object, for the same reason as in setArray().
void UserDefaults::setDictionary(const QString& key, const Json& value)
{
    store(key, Type::dictionary, value.is_object() ? value : Json::object());
}

// Removing a key that is not there neither rewrites the file nor signals.
void UserDefaults::remove(const QString& key)
{
    if (m_entries.erase(key) == 0)
        return;
    save();
    Q_EMIT changed(key);
}

} // namespace cantomelle
