#pragma once

#include "runtime/JsonValue.h"
#include "store/WordEntry.h"

#include <QByteArray>
#include <QUuid>

#include <optional>
#include <vector>

namespace cantomelle {

// The most entries the speech-priority side file may hold, on reading and on writing.
inline constexpr std::size_t kSpeechPriorityLimit = 20000;

// The dictionary words in speech-hint order: the listed words first, in list order, then
// every other word in dictionary order.
std::vector<WordEntry> wordsInSpeechPriorityOrder(
    const std::vector<WordEntry>& words, const std::vector<QUuid>& priority);

// The order with the word first; nothing when no dictionary word has that identifier.
std::optional<std::vector<QUuid>> prioritizedOrder(
    const QUuid& id, const std::vector<WordEntry>& words, const std::vector<QUuid>& priority);

// The order as it may be written: identifiers of words no longer in the dictionary dropped,
// repeats dropped, and at most the limit of the loader, the highest ranked kept.
std::vector<QUuid> writableSpeechPriority(const std::vector<QUuid>& order, const std::vector<WordEntry>& words);

// The side file's content: a JSON array of identifiers.
QByteArray encodeSpeechPriority(const std::vector<QUuid>& order);
// The side file's content as read: at most the limit, no repeats; throws JsonDecodingError.
std::vector<QUuid> decodeSpeechPriority(const JsonValue& json);

// Writes the order, as writableSpeechPriority() gives it, to the side file: the folder is
// made when missing and the file replaced atomically. Throws FileFailure; returns what
// was written.
std::vector<QUuid> writeSpeechPriority(
    const QString& file, const std::vector<QUuid>& order, const std::vector<WordEntry>& words);

} // namespace cantomelle
