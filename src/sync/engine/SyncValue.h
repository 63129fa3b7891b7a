#pragma once

#include "runtime/JsonValue.h"

#include <QString>

#include <map>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace cantomelle {

class JsonObjectReader;

// The payload of one synced record. Each case is coded as an object with one key, the
// case name, holding the case's fields.
class SyncValue {
public:
    enum class Kind { vocabulary, snippet, writingPreferences, dictation, learnedSpelling, emoji };
    enum class WritingStyle { unchanged, light, email, message, social, notes };

    struct Vocabulary {
        QString spoken;
        QString written;
    };
    struct Snippet {
        QString phrase;
        QString text;
    };
    struct WritingPreferences {
        WritingStyle style = WritingStyle::unchanged;
    };
    struct Dictation {
        QString text;
        std::optional<QString> originalText;
        double createdAt = 0;
    };
    struct LearnedSpelling {
        QString written;
    };
    struct Emoji {
        std::vector<QString> recents;
        std::map<QString, QString> tones;
    };

    using Payload = std::variant<Vocabulary, Snippet, WritingPreferences, Dictation, LearnedSpelling, Emoji>;

    SyncValue(Payload payload) : m_payload(std::move(payload)) { }

    Kind kind() const { return Kind(m_payload.index()); }
    const Payload& payload() const { return m_payload; }

    Json toJson() const;
    // Throws JsonDecodingError.
    static SyncValue fromJson(const JsonValue& value);

    // Texts compare as canonically equivalent Unicode, the tones as unordered maps.
    bool operator==(const SyncValue& other) const;

private:
    Payload m_payload;
};

QString rawValue(SyncValue::Kind kind);
std::optional<SyncValue::Kind> syncValueKind(const QString& raw);
QString rawValue(SyncValue::WritingStyle style);
std::optional<SyncValue::WritingStyle> writingStyle(const QString& raw);
// Reads `key` as a kind's name; throws JsonDecodingError for any other.
SyncValue::Kind readSyncValueKind(const JsonObjectReader& reader, std::string_view key);

} // namespace cantomelle
