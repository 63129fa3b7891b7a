/*
 * Gives each account one fixed emoji record and merges two versions of its value. The preferred
 * side wins conflicts, and texts that are canonically equivalent in Unicode count as equal.
 */
#include "syncrecords/SyncValue.h"

#include <QCryptographicHash>

#include <set>

namespace cantomelle {

namespace {

constexpr std::size_t kMostRecents = 48;
constexpr std::size_t kMostTones = 512;

QString composed(const QString& text)
{
    // "e" followed by a combining acute accent and the single letter "é" both become the latter.
    return text.normalized(QString::NormalizationForm_C);
}

std::vector<QString> mergedRecents(const std::vector<QString>& preferred, const std::vector<QString>& other)
{
    std::vector<QString> out;
    std::set<QString> seen;
    for (const auto* list : { &preferred, &other }) {
        for (const QString& recent : *list) {
            // Stops at the cap: 40 preferred recents and 20 new ones give 48, the last 8 from
            // `other`.
            if (out.size() == kMostRecents)
                return out;
            if (seen.insert(composed(recent)).second)
                out.push_back(recent);
        }
    }
    return out;
}

// Canonically equivalent keys are one key; the text of the key last put in is kept.
std::map<QString, QString> mergedTones(
    const std::map<QString, QString>& preferred, const std::map<QString, QString>& other)
{
    std::map<QString, std::pair<QString, QString>> byComposedKey;
    // The preferred map goes in last, so its tone and key spelling overwrite the other's.
    for (const auto* map : { &other, &preferred }) {
        for (const auto& [key, tone] : *map)
            byComposedKey[composed(key)] = { key, tone };
    }
    // A union over the cap is dropped whole: 300 and 300 distinct keys make 600, so `preferred`
    // comes back unmerged.
    if (byComposedKey.size() > kMostTones)
        return preferred;
    std::map<QString, QString> out;
    for (const auto& [unused, entry] : byComposedKey)
        out[entry.first] = entry.second;
    return out;
}

} // namespace

QUuid SyncValue::emojiRecordID(const QUuid& accountID)
{
    const QByteArray name = "cantomelle.emoji." + accountID.toString(QUuid::WithoutBraces).toLower().toUtf8();
    QByteArray bytes = QCryptographicHash::hash(name, QCryptographicHash::Sha256).left(16);
    // Sets the UUID version to 5 and, below, the RFC 4122 variant: 0xAB becomes 0x5B, and 0xFF
    // becomes 0xBF.
    bytes[6] = char((uchar(bytes[6]) & 0x0F) | 0x50);
    bytes[8] = char((uchar(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

std::optional<SyncValue> SyncValue::mergeEmoji(const SyncValue& preferred, const SyncValue& other)
{
    const auto* mine = std::get_if<Emoji>(&preferred.m_payload);
    const auto* theirs = std::get_if<Emoji>(&other.m_payload);
    if (!mine || !theirs)
        return std::nullopt;
    return SyncValue(Emoji { mergedRecents(mine->recents, theirs->recents), mergedTones(mine->tones, theirs->tones) });
}

} // namespace cantomelle
