#pragma once

#include "runtime/Json.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <optional>

namespace cantomelle {

// One read of a typed default: absent, present with the asked type, or of another type.
template <class T>
struct DefaultsValue {
    std::optional<T> value;
    bool wrongType = false;

    bool isAbsent() const { return !value && !wrongType; }
    T valueOr(T fallback) const { return value ? *value : fallback; }
};

// The application's typed settings, kept as one JSON file written atomically on every change.
// A file that exists but cannot be read is never overwritten: it is set aside under a dated
// name in the same folder, and the settings start from their defaults and are saved again.
// Where it cannot be set aside, changes live in memory only.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    enum class Type { boolean, integer, real, string, data, array, dictionary };

    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    // `~/.config/Cantomelle/defaults.json`.
    static QString standardFilePath();

    bool contains(const QString& key) const;
    std::optional<Type> typeOf(const QString& key) const;

    DefaultsValue<bool> boolean(const QString& key) const;
    DefaultsValue<qint64> integer(const QString& key) const;
    // Integers read as doubles too, as numbers do in a property list.
    DefaultsValue<double> real(const QString& key) const;
    DefaultsValue<QString> string(const QString& key) const;
    DefaultsValue<QByteArray> data(const QString& key) const;
    DefaultsValue<Json> array(const QString& key) const;
    DefaultsValue<Json> dictionary(const QString& key) const;

    void setBoolean(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setReal(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);
    void setArray(const QString& key, const Json& value);
    void setDictionary(const QString& key, const Json& value);
    void remove(const QString& key);

    bool isReadable() const { return m_readable; }
    // Where the damaged file found at launch was kept, when it was.
    const std::optional<QString>& setAsideFile() const { return m_setAside; }

Q_SIGNALS:
    void changed(const QString& key);

private:
    struct Entry {
        Type type;
        Json value;
    };

    template <class T, class Convert>
    DefaultsValue<T> read(const QString& key, Type type, Convert convert) const;
    void store(const QString& key, Type type, Json value);
    void load();
    void setAside(const char* why);
    void save();

    QString m_filePath;
    std::map<QString, Entry> m_entries;
    bool m_readable = true;
    std::optional<QString> m_setAside;
};

} // namespace cantomelle
