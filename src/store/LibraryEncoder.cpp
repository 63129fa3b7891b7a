/*
 * Encodes the library file while reusing the bytes of unchanged history records in a known file.
 * Reading or writing a file leaves a list of records with their spans; the next encode matches the
 * new history against it and returns pieces, each either a view of bytes held in the result or a
 * span to copy. Once the pieces are written, handing the result to wrote makes its positions the
 * basis of the next save. Spans mean something only for the file whose stamp is kept beside them,
 * so both are replaced or cleared together.
 */
#include "store/LibraryEncoder.h"

#include "runtime/JsonElementSpans.h"

#include <bit>
#include <utility>

namespace cantomelle {

// One per dictation of a long history: the record's pointer and its span in one word.
static_assert(sizeof(PlacedRecord) == sizeof(std::shared_ptr<const CaptureResult>) + sizeof(quint64));

namespace {

// How far ahead of the expected place an unchanged record is looked for, so that removed
// entries are stepped over. A record found nowhere near is encoded again.
constexpr qsizetype kLookAhead = 16;

// Pieces keep views of these after encode returns, which works because string literals live as
// long as the program.
constexpr QByteArrayView kHead = "{\"history\":[";
constexpr QByteArrayView kComma = ",";
constexpr QByteArrayView kHistoryEnd = "]";
constexpr QByteArrayView kObjectEnd = "}";

bool sameUnits(const StoredText& a, const StoredText& b)
{
    // Shared storage settles the answer at once; the texts are compared only when it differs.
    return a.sharesBytesWith(b) || a == b;
}

bool sameUnits(const OptionalStoredText& a, const OptionalStoredText& b)
{
    return a.has_value() == b.has_value() && (!a || a.sharesValueWith(b) || sameUnits(*a, *b));
}

// StoredLabel's == compares code units already.
bool sameUnits(const StoredLabel& a, const StoredLabel& b)
{
    return a == b;
}

bool sameBits(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

bool sameBits(const PackedOptional<double>& a, const PackedOptional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}

// The library without its history, as compact JSON: "{...}".
Result<QByteArray, JsonWriteError> encodeAllButHistory(const LibraryData& library)
{
    // The history is left out so that no record becomes a JSON tree here; the empty array written
    // for it is erased below. A new member of the library's JSON must be copied here too, or the
    // file gets its default value.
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

// The closing a == b covers the fields not named before it. A new text or floating-point field in
// the record needs its own exact comparison here, or a stale copy could be reused.
bool encodesIdentically(const CaptureResult& a, const CaptureResult& b)
{
    // Equality lets canonically equivalent texts and 0 and -0 match; their bytes differ.
    return sameUnits(a.text, b.text) && sameUnits(a.originalText, b.originalText)
        && sameUnits(a.cleanupState, b.cleanupState) && sameUnits(a.recognitionLocale, b.recognitionLocale)
        && sameUnits(a.cleanupStyle, b.cleanupStyle) && sameUnits(a.cleanupErrorKind, b.cleanupErrorKind)
        && sameBits(a.createdAt, b.createdAt) && sameBits(a.stopRequestedAt, b.stopRequestedAt)
        && sameBits(a.recordingSeconds, b.recordingSeconds) && a == b;
}

// `source` must be the content the copied spans refer to, as slicing requires each span to lie
// inside it. Without copied pieces it can stay empty.
QByteArray EncodedLibrary::joined(QByteArrayView source) const
{
    QByteArray out;
    qsizetype size = 0;
    for (const Piece& piece : m_pieces)
        size += piece.isCopy() ? qsizetype(piece.copied.size) : piece.bytes.size();
    out.reserve(size);
    for (const Piece& piece : m_pieces)
        out.append(piece.isCopy() ? source.sliced(piece.copied.offset, piece.copied.size) : piece.bytes);
    return out;
}

std::optional<std::vector<ByteSpan>> LibraryEncoder::historySpans(QByteArrayView content)
{
    return arrayElementSpans(content, "history");
}

void LibraryEncoder::readFrom(
    SharedList<CaptureResult> history, FileStamp stamp, const std::optional<std::vector<ByteSpan>>& spans)
{
    // Clearing first means that missing or mismatched spans leave no file known, instead of
    // positions from an earlier one.
    forget();
    if (!spans || spans->size() != history.size())
        return;
    m_records.reserve(history.size());
    for (std::size_t i = 0; i < history.size(); ++i)
        m_records.push_back(PlacedRecord { history.shared(i), (*spans)[i] });
    m_file = stamp;
}

void LibraryEncoder::wrote(EncodedLibrary encoded, FileStamp stamp)
{
    // Only records and positions are kept; the encoded bytes go away with `encoded`.
    m_records = std::move(encoded.m_records);
    m_file = stamp;
}

void LibraryEncoder::forget()
{
    m_records.clear();
    m_file.reset();
}

// Walks both lists forward in step. With A B C D known and X A C D as the history, X finds nothing
// and gets -1, A gets 0, C steps over B to 2 and D gets 3.
std::vector<qsizetype> LibraryEncoder::reusableRecords(const SharedList<CaptureResult>& history) const
{
    std::vector<qsizetype> reuse(history.size(), -1);
    const auto known = qsizetype(m_records.size());
    qsizetype next = 0;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const CaptureResult& record = history[i];
        // From `next` at 0, indexes 0 to 15 are searched, so 15 removed entries in a row can be
        // stepped over.
        for (qsizetype j = next; j < known && j < next + kLookAhead; ++j) {
            const PlacedRecord& placed = m_records[std::size_t(j)];
            const CaptureResult& known = placed.record();
            if (known.id != record.id)
                continue;
            // The same shared record is unchanged without comparing its fields.
            if (placed.span() && (&known == &record || encodesIdentically(known, record)))
                reuse[i] = j;
            // Moves past a matching id even if the record changed: that one is encoded again,
            // while those after it still line up.
            next = j + 1;
            break;
        }
    }
    return reuse;
}

Result<EncodedLibrary, JsonWriteError> LibraryEncoder::encode(const LibraryData& library, bool fromFile) const
{
    const SharedList<CaptureResult>& history = library.history;
    const std::vector<qsizetype> reuse
        = fromFile && m_file ? reusableRecords(history) : std::vector<qsizetype>(history.size(), -1);

    // Everything new is encoded into one buffer, in history order. Records that follow each
    // other there are separated by a comma, as in the file.
    EncodedLibrary out;
    std::vector<ByteSpan> freshSpans;
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (reuse[i] >= 0)
            continue;
        auto bytes = JsonWriter::write(history[i].toJson(PrivateStorage::on));
        if (!bytes)
            return failure(bytes.error());
        // The comma goes only between neighbours that are both new. For new, copied, new, the two
        // new records touch in the buffer without one and so cannot merge into one run below.
        if (i && reuse[i - 1] < 0)
            out.m_fresh.append(',');
        freshSpans.push_back(ByteSpan { out.m_fresh.size(), bytes->size() });
        out.m_fresh.append(*bytes);
    }
    auto rest = encodeAllButHistory(library);
    if (!rest)
        return failure(rest.error());
    // The pieces below are views into m_fresh and m_rest, so both buffers must be final by now; a
    // later append could move the bytes.
    out.m_rest = std::move(rest).value();

    // Records that lie side by side, one comma apart, in the file or in the buffer are written
    // as one piece, commas included.
    struct Run {
        bool copied = false;
        ByteSpan span;
    };
    std::optional<Run> run;
    const auto endRun = [&] {
        if (!run)
            return;
        if (run->copied)
            out.m_pieces.push_back(EncodedLibrary::Piece { {}, run->span });
        else
            out.m_pieces.push_back(EncodedLibrary::Piece { QByteArrayView(out.m_fresh).sliced(run->span.offset, run->span.size), {} });
    };
    out.m_pieces.push_back(EncodedLibrary::Piece { kHead, {} });
    qint64 written = kHead.size();
    out.m_records.reserve(history.size());
    std::size_t nextFresh = 0;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const bool copied = reuse[i] >= 0;
        // The span is read without a test because reusableRecords gives an index only when one is
        // kept. New spans were collected in history order, so a single counter finds the right
        // one.
        const ByteSpan from = copied ? *m_records[std::size_t(reuse[i])].span() : freshSpans[nextFresh++];
        if (i)
            ++written; // the comma before it
        // A gap of one byte between two records is their comma. A run at offset 12 of size 8 ends
        // at 20; a next record at 21 of size 5 extends it to size 14, comma included.
        if (run && run->copied == copied && from.offset == run->span.end() + 1) {
            run->span.size = from.end() - run->span.offset;
        } else {
            endRun();
            if (i)
                out.m_pieces.push_back(EncodedLibrary::Piece { kComma, {} });
            run = Run { copied, from };
        }
        // The recorded position is the one in the new output, not in the source: the first record
        // lies at 12, right after the head, and if it has 8 bytes the second lies at 21.
        out.m_records.push_back(PlacedRecord { history.shared(i), ByteSpan { written, from.size } });
        written += from.size;
    }
    endRun();
    out.m_pieces.push_back(EncodedLibrary::Piece { kHistoryEnd, {} });
    if (out.m_rest.size() > 2) {
        out.m_pieces.push_back(EncodedLibrary::Piece { kComma, {} });
        out.m_pieces.push_back(EncodedLibrary::Piece { QByteArrayView(out.m_rest).sliced(1), {} });
    } else {
        out.m_pieces.push_back(EncodedLibrary::Piece { kObjectEnd, {} });
    }
    return out;
}

} // namespace cantomelle
