/*
 * Refuses sync values that break a limit, always with the same invalidRequest error and no hint of
 * which rule failed. validate runs three visitors in turn: the rules of single kinds, a search for
 * NUL characters, and a cheap upper bound on the encoded size. Only a value whose bound is over
 * the cap is really encoded and measured.
 */
#include "syncrecords/SyncValue.h"

#include "runtime/JsonWriter.h"
#include "syncrecords/SyncHTTPFailure.h"

#include <cmath>

namespace cantomelle {

namespace {

// These are seconds from 2001-01-01 00:00:00 UTC, not from 1970: the Unix time -62'135'596'800
// less 978'307'200 gives this bound.
constexpr double kEarliestCreation = -63'113'904'000.0; // 0001-01-01 00:00:00 UTC
constexpr double kLatestCreation = 252'423'993'599.0; // 9999-12-31 23:59:59 UTC
constexpr std::size_t kMostRecents = 48;
constexpr std::size_t kMostTones = 512;
constexpr qsizetype kMostEncodedBytes = 1'048'000;

[[noreturn]] void refuse()
{
    throw SyncHTTPFailureError(SyncHTTPFailure::invalidRequest);
}

// Code points: a surrogate pair counts once.
qsizetype scalarCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone surrogate, high or low, still counts as one; only a low one right after a high
        // one is skipped.
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

bool scalarsWithin(const QString& text, qsizetype most)
{
    const qsizetype count = scalarCount(text);
    // Empty text is refused too, so an emoji value can hold no empty recent, key or tone.
    return count >= 1 && count <= most;
}

bool hasNul(const QString& text)
{
    return text.contains(QChar(u'\0'));
}

struct OwnRules {
    void operator()(const SyncValue::Dictation& v) const
    {
        // NaN would pass both range comparisons, as each is false for it, so finiteness is tested
        // separately.
        if (!std::isfinite(v.createdAt) || v.createdAt < kEarliestCreation || v.createdAt > kLatestCreation)
            refuse();
    }
    void operator()(const SyncValue::Emoji& v) const
    {
        if (v.recents.size() > kMostRecents || v.tones.size() > kMostTones)
            refuse();
        for (const QString& recent : v.recents) {
            if (!scalarsWithin(recent, 32))
                refuse();
        }
        for (const auto& [key, tone] : v.tones) {
            if (!scalarsWithin(key, 64) || !scalarsWithin(tone, 32))
                refuse();
        }
    }
    // Kinds without rules of their own pass here, and so would a newly added kind. Texts and
    // EncodedBound have no such fallback, so a new kind fails to compile until they handle it.
    template <class Other> void operator()(const Other&) const { }
};

struct Texts {
    bool operator()(const SyncValue::Vocabulary& v) const { return hasNul(v.spoken) || hasNul(v.written); }
    bool operator()(const SyncValue::Snippet& v) const { return hasNul(v.phrase) || hasNul(v.text); }
    bool operator()(const SyncValue::WritingPreferences&) const { return false; }
    bool operator()(const SyncValue::Dictation& v) const
    {
        return hasNul(v.text) || (v.originalText && hasNul(*v.originalText));
    }
    bool operator()(const SyncValue::LearnedSpelling& v) const { return hasNul(v.written); }
    bool operator()(const SyncValue::Emoji& v) const
    {
        for (const QString& recent : v.recents) {
            if (hasNul(recent))
                return true;
        }
        for (const auto& [key, tone] : v.tones) {
            if (hasNul(key) || hasNul(tone))
                return true;
        }
        return false;
    }
};

// More than the encoded size: a UTF-16 unit takes at most six bytes, as an escape, and keys,
// numbers and punctuation stay within the per-value and per-entry allowances.
struct EncodedBound {
    static constexpr qsizetype perValue = 256;
    static constexpr qsizetype perEntry = 8;

    // Ten units give 6 * 10 + 8 = 68; the 8 leaves room for the quotes and separators around the
    // text.
    static qsizetype of(const QString& text) { return 6 * text.size() + perEntry; }

    qsizetype operator()(const SyncValue::Vocabulary& v) const { return perValue + of(v.spoken) + of(v.written); }
    qsizetype operator()(const SyncValue::Snippet& v) const { return perValue + of(v.phrase) + of(v.text); }
    qsizetype operator()(const SyncValue::WritingPreferences&) const { return perValue; }
    qsizetype operator()(const SyncValue::Dictation& v) const
    {
        return perValue + of(v.text) + (v.originalText ? of(*v.originalText) : 0);
    }
    qsizetype operator()(const SyncValue::LearnedSpelling& v) const { return perValue + of(v.written); }
    // A value that passed OwnRules has at most 101'376 units in 1'072 texts, which bounds it at
    // 617'088 bytes, so emoji never reach the real encoding.
    qsizetype operator()(const SyncValue::Emoji& v) const
    {
        qsizetype bound = perValue;
        for (const QString& recent : v.recents)
            bound += of(recent);
        for (const auto& [key, tone] : v.tones)
            bound += of(key) + of(tone);
        return bound;
    }
};

} // namespace

void SyncValue::validate() const
{
    std::visit(OwnRules {}, m_payload);
    if (std::visit(Texts {}, m_payload))
        refuse();
    // Encoding only to measure is the costly part of a library pass; most values are far
    // below the cap. The own rules above already refused every non-finite number.
    if (std::visit(EncodedBound {}, m_payload) <= kMostEncodedBytes)
        return;
    const auto encoded = JsonWriter::write(toJson(), { .escapeSlashes = false });
    // A failed encoding is refused like an oversized one, and has to be tested first because
    // value() needs a result.
    if (!encoded || encoded.value().size() > kMostEncodedBytes)
        refuse();
}

} // namespace cantomelle
