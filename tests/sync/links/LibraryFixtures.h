#pragma once

#include "LinksFixtures.h"
#include "sync/engine/SyncDeviceState.h"

#include <QString>

namespace cantomelle::synctest {

inline const QUuid kLibraryAccount = uuid(100);

// A device state of the library account with the library scope on and these records.
inline SyncDeviceState libraryState(const std::vector<SyncRecord>& records = {})
{
    SyncDeviceState state = SyncDeviceState::init(kLibraryAccount);
    state.enabledScopes = { SyncScope::library };
    for (const SyncRecord& record : records)
        state.replica.records.insert_or_assign(record.id, record);
    return state;
}

// A word value whose spoken form is `spoken`.
inline SyncValue spokenWord(const QString& spoken, const QString& written = QStringLiteral("Written"))
{
    return vocabulary(written, spoken);
}

inline SyncValue learnedSpelling(const QString& written)
{
    return SyncValue(SyncValue::LearnedSpelling { written });
}

inline SyncValue snippetValue(const QString& phrase, const QString& text = QStringLiteral("text"))
{
    return SyncValue(SyncValue::Snippet { phrase, text });
}

inline QString fingerprintText(char digit = 'a')
{
    return QString(64, QLatin1Char(digit));
}

inline SyncPrivacyReceipt receiptFor(int record, SyncPrivacyReceipt::Status status, qint64 revision)
{
    using Status = SyncPrivacyReceipt::Status;
    if (status == Status::notFound)
        return { kLibraryAccount, uuid(record), status, std::nullopt, std::nullopt };
    return { kLibraryAccount, uuid(record), status, revision,
        status == Status::deleted ? std::optional(20.0) : std::nullopt };
}

// The item with the identifier among the words, snippets and learned spellings; none when absent.
inline std::optional<QString> itemText(const LibraryData& library, int id)
{
    for (const WordEntry& w : library.words) {
        if (w.id == uuid(id))
            return w.spoken + u'/' + w.written;
    }
    for (const Snippet& s : library.snippets) {
        if (s.id == uuid(id))
            return s.phrase + u'/' + s.text;
    }
    for (const WordEntry& s : library.syncLearnedSpellings) {
        if (s.id == uuid(id))
            return s.written;
    }
    return std::nullopt;
}

} // namespace cantomelle::synctest
