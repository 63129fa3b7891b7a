#pragma once

#include "runtime/JsonValue.h"
#include "runtime/RawValueEnum.h"

#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace cantomelle {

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

    // Keeps values outside fixed limits out of everything staged or sent; every broken rule
    // throws SyncHTTPFailureError(invalidRequest).
    void validate() const;

    // The one emoji record of an account, the same on every device.
    static QUuid emojiRecordID(const QUuid& accountID);
    // Recents and tones of both, the preferred value winning; none unless both are emoji.
    static std::optional<SyncValue> mergeEmoji(const SyncValue& preferred, const SyncValue& other);

private:
    Payload m_payload;
};

template <> struct RawValueCases<SyncValue::Kind> {
    using K = SyncValue::Kind;
    static constexpr std::array<RawValueCase<K>, 6> cases { {
        { K::vocabulary, "vocabulary" },
        { K::snippet, "snippet" },
        { K::writingPreferences, "writingPreferences" },
        { K::dictation, "dictation" },
        { K::learnedSpelling, "learnedSpelling" },
        { K::emoji, "emoji" },
    } };
};

template <> struct RawValueCases<SyncValue::WritingStyle> {
    using S = SyncValue::WritingStyle;
    static constexpr std::array<RawValueCase<S>, 6> cases { {
        { S::unchanged, "unchanged" },
        { S::light, "light" },
        { S::email, "email" },
        { S::message, "message" },
        { S::social, "social" },
        { S::notes, "notes" },
    } };
};

} // namespace cantomelle
