#include "store/LibraryEncoder.h"

#include <bit>

namespace cantomelle {

namespace {

// How far ahead of the expected place an unchanged record is looked for, so that removed
// entries are stepped over. A record found nowhere near is encoded again.
constexpr qsizetype kLookAhead = 16;
constexpr std::size_t kMaxBuffers = 32;

constexpr QByteArrayView kHead = "{\"history\":[";
constexpr QByteArrayView kComma = ",";
constexpr QByteArrayView kHistoryEnd = "]";
constexpr QByteArrayView kObjectEnd = "}";

bool sameUnits(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool sameUnits(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || sameUnits(*a, *b));
}

bool sameBits(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

bool sameBits(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

// The library without its history, as compact JSON: "{...}".
Result<QByteArray, JsonWriteError> encodeAllButHistory(const LibraryData& library)
{
    LibraryData rest;
    rest.words = library.words;
    rest.snippets = library.snippets;
    rest.scratchpad = library.scratchpad;
    rest.notes = library.notes;
    rest.preferredWordClaims = library.preferredWordClaims;
    rest.localSyncLinks = library.localSyncLinks;
    rest.localHistorySyncLinks = library.localHistorySyncLinks;
    Json json = rest.toJson(PrivateStorage::on);
    json.erase("history");
    return JsonWriter::write(json);
}

} // namespace

bool encodesIdentically(const CaptureResult& a, const CaptureResult& b)
{
    // Equality lets canonically equivalent texts and 0 and -0 match; their bytes differ.
    return sameUnits(a.text, b.text) && sameUnits(a.originalText, b.originalText)
        && sameUnits(a.cleanupState, b.cleanupState) && sameUnits(a.recognitionLocale, b.recognitionLocale)
        && sameUnits(a.cleanupStyle, b.cleanupStyle) && sameUnits(a.cleanupErrorKind, b.cleanupErrorKind)
        && sameBits(a.createdAt, b.createdAt) && sameBits(a.stopRequestedAt, b.stopRequestedAt)
        && sameBits(a.recordingSeconds, b.recordingSeconds) && a == b;
}

QByteArray EncodedLibrary::joined() const
{
    QByteArray out;
    qsizetype size = 0;
    for (const QByteArrayView& piece : m_pieces)
        size += piece.size();
    out.reserve(size);
    for (const QByteArrayView& piece : m_pieces)
        out.append(piece);
    return out;
}

std::vector<qsizetype> LibraryEncoder::reusableRecords(const SharedList<CaptureResult>& history) const
{
    std::vector<qsizetype> reuse(history.size(), -1);
    const auto known = qsizetype(m_records.size());
    qsizetype next = 0;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const CaptureResult& record = history[i];
        for (qsizetype j = next; j < known && j < next + kLookAhead; ++j) {
            const CaptureResult& known = *m_records[std::size_t(j)]->record;
            if (known.id != record.id)
                continue;
            // The same shared record is unchanged without comparing its fields.
            if (&known == &record || encodesIdentically(known, record))
                reuse[i] = j;
            next = j + 1;
            break;
        }
    }
    return reuse;
}

Result<EncodedLibrary, JsonWriteError> LibraryEncoder::encode(const LibraryData& library)
{
    const SharedList<CaptureResult>& history = library.history;
    const std::vector<qsizetype> reuse = reusableRecords(history);

    // Everything new is encoded into one buffer, in history order, before anything changes.
    // Records that follow each other there are separated by a comma, as in the file.
    QByteArray fresh;
    std::vector<std::pair<qsizetype, qsizetype>> freshSpans; // offset and size, in order
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (reuse[i] >= 0)
            continue;
        auto bytes = JsonWriter::write(history[i].toJson(PrivateStorage::on));
        if (!bytes)
            return failure(bytes.error());
        if (i && reuse[i - 1] < 0)
            fresh.append(',');
        freshSpans.emplace_back(fresh.size(), bytes->size());
        fresh.append(*bytes);
    }
    auto rest = encodeAllButHistory(library);
    if (!rest)
        return failure(rest.error());

    std::vector<QByteArray> buffers = m_buffers;
    const std::size_t freshBuffer = buffers.size();
    if (!fresh.isEmpty())
        buffers.push_back(std::move(fresh));

    std::vector<std::unique_ptr<Encoded>> records;
    records.reserve(history.size());
    std::size_t nextFresh = 0;
    qsizetype liveBytes = 0;
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (reuse[i] < 0) {
            const auto [offset, size] = freshSpans[nextFresh++];
            records.push_back(std::make_unique<Encoded>(Encoded { history.shared(i), freshBuffer, offset, size }));
        } else {
            records.push_back(std::move(m_records[std::size_t(reuse[i])]));
            // An equal copy takes the place of the record it matched, which can then go.
            records.back()->record = history.shared(i);
        }
        liveBytes += records.back()->size + 1;
    }
    m_records = std::move(records);
    m_buffers = std::move(buffers);
    compactIfScattered(liveBytes);

    EncodedLibrary out;
    out.m_buffers = m_buffers;
    out.m_pieces.push_back(kHead);
    // Records that lie side by side in one buffer are written as one piece, commas included.
    std::size_t runBuffer = 0;
    qsizetype runStart = 0;
    qsizetype runEnd = -1;
    const auto endRun = [&] {
        if (runEnd >= 0)
            out.m_pieces.emplace_back(m_buffers[runBuffer].constData() + runStart, runEnd - runStart);
    };
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const Encoded& record = *m_records[i];
        if (runEnd >= 0 && record.buffer == runBuffer && record.offset == runEnd + 1
            && m_buffers[runBuffer].at(runEnd) == ',') {
            runEnd = record.offset + record.size;
            continue;
        }
        endRun();
        if (i)
            out.m_pieces.push_back(kComma);
        runBuffer = record.buffer;
        runStart = record.offset;
        runEnd = record.offset + record.size;
    }
    endRun();
    out.m_pieces.push_back(kHistoryEnd);
    if (rest->size() > 2) {
        out.m_pieces.push_back(kComma);
        out.m_buffers.push_back(std::move(rest).value());
        out.m_pieces.emplace_back(out.m_buffers.back().constData() + 1, out.m_buffers.back().size() - 1);
    } else {
        out.m_pieces.push_back(kObjectEnd);
    }
    return out;
}

void LibraryEncoder::compactIfScattered(qsizetype liveBytes)
{
    // Buffers no record uses any more are dropped first.
    std::vector<bool> inUse(m_buffers.size(), false);
    for (const auto& record : m_records)
        inUse[record->buffer] = true;
    std::vector<std::size_t> renumbered(m_buffers.size(), 0);
    std::vector<QByteArray> used;
    qsizetype heldBytes = 0;
    for (std::size_t b = 0; b < m_buffers.size(); ++b) {
        if (!inUse[b])
            continue;
        renumbered[b] = used.size();
        heldBytes += m_buffers[b].size();
        used.push_back(std::move(m_buffers[b]));
    }
    for (const auto& record : m_records)
        record->buffer = renumbered[record->buffer];
    m_buffers = std::move(used);
    if (m_buffers.size() <= kMaxBuffers && heldBytes <= 2 * liveBytes + (1 << 20))
        return;

    QByteArray joined;
    joined.reserve(liveBytes);
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        Encoded& record = *m_records[i];
        if (i)
            joined.append(',');
        const qsizetype offset = joined.size();
        joined.append(m_buffers[record.buffer].constData() + record.offset, record.size);
        record.buffer = 0;
        record.offset = offset;
    }
    m_buffers = { std::move(joined) };
}

} // namespace cantomelle
