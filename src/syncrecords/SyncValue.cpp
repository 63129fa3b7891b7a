/*
 * Codes and compares the six kinds of synced value. The variant's alternative decides everything:
 * it gives the kind, the kind gives the case name, and visitors write or compare the fields.
 * Reading runs the other way, from case name to kind to the matching payload. Texts are stored as
 * they were read, and canonical equivalence comes in only when values are compared. The limits on
 * size and content are not applied here, so a decoded value may still fail validate.
 */
#include "syncrecords/SyncValue.h"

#include "runtime/Text.h"
#include "syncrecords/CaseCoding.h"

#include <algorithm>

namespace cantomelle {

namespace {

// Keys that are canonically equivalent are one key.
std::map<QString, QString> composedKeys(const std::map<QString, QString>& tones)
{
    std::map<QString, QString> out;
    // When two spellings compose to one key, the later in map order wins: "e" with a combining
    // acute sorts before the single character "é", so the value under "é" is kept.
    for (const auto& [key, value] : tones)
        out[key.normalized(QString::NormalizationForm_C)] = value;
    return out;
}

bool emojiEquals(const SyncValue::Emoji& a, const SyncValue::Emoji& b)
{
    if (!textEquals(a.recents, b.recents))
        return false;
    const auto left = composedKeys(a.tones);
    const auto right = composedKeys(b.tones);
    // Both maps are sorted by composed key, so a walk side by side ignores the order of the
    // original spellings. Passing both end iterators makes maps of different sizes unequal instead
    // of reading past the shorter one.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
        [](const auto& x, const auto& y) { return x.first == y.first && textEquals(x.second, y.second); });
}

std::map<QString, QString> decodeTones(const JsonObjectReader& r)
{
    std::map<QString, QString> tones;
    for (const JsonMember& member : r.object("tones").members()) {
        const QString name = QString::fromUtf8(member.name.data(), qsizetype(member.name.size()));
        // The path is built by hand because the loop walks the members directly: a number under
        // "x" is reported at "tones.x".
        if (!member.value.isString())
            throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QStringLiteral("tones.") + name,
                QStringLiteral("expected a string"));
        // The key keeps its spelling, so two equivalent spellings stay two entries here; a name
        // met twice in the same spelling keeps its last value.
        tones[name] = member.value.string();
    }
    return tones;
}

SyncValue::Payload decodePayload(SyncValue::Kind kind, const JsonObjectReader& r)
{
    switch (kind) {
    case SyncValue::Kind::vocabulary:
        return SyncValue::Vocabulary { r.string("spoken"), r.string("written") };
    case SyncValue::Kind::snippet:
        return SyncValue::Snippet { r.string("phrase"), r.string("text") };
    case SyncValue::Kind::writingPreferences:
        return SyncValue::WritingPreferences { readRawValue<SyncValue::WritingStyle>(r, "style") };
    case SyncValue::Kind::dictation:
        return SyncValue::Dictation { r.string("text"), r.optionalString("originalText"), r.date("createdAt") };
    case SyncValue::Kind::learnedSpelling:
        return SyncValue::LearnedSpelling { r.string("written") };
    case SyncValue::Kind::emoji:
        return SyncValue::Emoji { r.strings("recents"), decodeTones(r) };
    }
    // Every enumerator returns above, so only a Kind outside the enum gets here.
    throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(), QStringLiteral("unknown kind"));
}

struct BodyEncoder {
    Json operator()(const SyncValue::Vocabulary& v) const
    {
        return { { "spoken", v.spoken.toStdString() }, { "written", v.written.toStdString() } };
    }
    Json operator()(const SyncValue::Snippet& v) const
    {
        return { { "phrase", v.phrase.toStdString() }, { "text", v.text.toStdString() } };
    }
    Json operator()(const SyncValue::WritingPreferences& v) const
    {
        return { { "style", rawValue(v.style).toStdString() } };
    }
    Json operator()(const SyncValue::Dictation& v) const
    {
        Json out = { { "text", v.text.toStdString() } };
        putOptional(out, "originalText", v.originalText);
        out["createdAt"] = v.createdAt;
        return out;
    }
    Json operator()(const SyncValue::LearnedSpelling& v) const { return { { "written", v.written.toStdString() } }; }
    Json operator()(const SyncValue::Emoji& v) const
    {
        // Starting from an empty object keeps "tones" an object when there are no entries, as
        // decodeTones asks for an object when reading it back.
        Json tones = Json::object();
        for (const auto& [key, value] : v.tones)
            tones[key.toStdString()] = value.toStdString();
        return { { "recents", jsonArray(v.recents) }, { "tones", std::move(tones) } };
    }
};

struct PayloadEquals {
    // Payloads of different kinds are unequal even if their texts match: a vocabulary's "written"
    // is not compared with a learned spelling's.
    template <class A, class B> bool operator()(const A&, const B&) const { return false; }
    bool operator()(const SyncValue::Vocabulary& a, const SyncValue::Vocabulary& b) const
    {
        return textEquals(a.spoken, b.spoken) && textEquals(a.written, b.written);
    }
    bool operator()(const SyncValue::Snippet& a, const SyncValue::Snippet& b) const
    {
        return textEquals(a.phrase, b.phrase) && textEquals(a.text, b.text);
    }
    bool operator()(const SyncValue::WritingPreferences& a, const SyncValue::WritingPreferences& b) const
    {
        return a.style == b.style;
    }
    bool operator()(const SyncValue::Dictation& a, const SyncValue::Dictation& b) const
    {
        // The time is compared exactly, without a tolerance, so a NaN would make a dictation
        // unequal to itself.
        return textEquals(a.text, b.text) && textEquals(a.originalText, b.originalText) && a.createdAt == b.createdAt;
    }
    bool operator()(const SyncValue::LearnedSpelling& a, const SyncValue::LearnedSpelling& b) const
    {
        return textEquals(a.written, b.written);
    }
    bool operator()(const SyncValue::Emoji& a, const SyncValue::Emoji& b) const { return emojiEquals(a, b); }
};

} // namespace

Json SyncValue::toJson() const
{
    // kind() casts the variant's index, so the alternatives of Payload must stay in the order of
    // the Kind enumerators. If Vocabulary and Snippet swapped places in the variant alone,
    // "spoken" and "written" would go out under "snippet".
    return sync::caseObject(utf8RawValue(kind()), std::visit(BodyEncoder {}, m_payload));
}

SyncValue SyncValue::fromJson(const JsonValue& value)
{
    const auto [index, body] = sync::decodeCase(value, allRawValues<Kind>());
    // The index is a position in the list of raw values, so it is valid here only while both lists
    // run in the same order: "dictation" at 3 must meet Kind::dictation at 3.
    const Kind kind = allCases<Kind>()[index];
    return sync::decodeCaseBody(
        utf8RawValue(kind), body, [kind](const JsonObjectReader& r) { return SyncValue(decodePayload(kind, r)); });
}

bool SyncValue::operator==(const SyncValue& other) const
{
    return std::visit(PayloadEquals {}, m_payload, other.m_payload);
}

} // namespace cantomelle
