#pragma once

#include "runtime/ByteSpan.h"
#include "runtime/FileStamp.h"
#include "runtime/JsonWriter.h"
#include "runtime/Result.h"
#include "store/CaptureResult.h"
#include "store/LibraryData.h"
#include "store/PackedSpan.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cantomelle {

// A history record (shared with the library, not copied) and where its bytes lie in a file.
// A long history keeps one per dictation.
class PlacedRecord {
public:
    PlacedRecord(std::shared_ptr<const CaptureResult> record, ByteSpan span) : m_record(std::move(record)), m_span(span)
    {
    }

    const CaptureResult& record() const { return *m_record; }
    // None when the span lies beyond what is kept: the record is encoded again.
    std::optional<ByteSpan> span() const { return m_span.unpacked(); }

private:
    std::shared_ptr<const CaptureResult> m_record;
    PackedSpan m_span;
};

// The bytes of an encoded library as pieces to be written in order: bytes it holds, or spans
// to be copied from the file that its unchanged records lie in.
class EncodedLibrary {
public:
    struct Piece {
        QByteArrayView bytes;
        // Copied from the source file when `bytes` is null.
        ByteSpan copied;

        bool isCopy() const { return bytes.isNull(); }
    };

    const std::vector<Piece>& pieces() const { return m_pieces; }
    // The bytes written, the copied spans taken from `source`, the source file's content.
    QByteArray joined(QByteArrayView source = {}) const;

private:
    friend class LibraryEncoder;

    QByteArray m_fresh;
    QByteArray m_rest;
    std::vector<Piece> m_pieces;
    // Every history record and where its bytes lie in what the pieces write.
    std::vector<PlacedRecord> m_records;
};

// Encodes the library file (with the private-storage flag). The history records that are
// unchanged since the file was read or last written are copied from it instead of encoded
// again, so that a save of a long history costs little more than writing it, and memory
// holds no second copy of its bytes.
class LibraryEncoder {
public:
    // Where each history record lies in `content`, a library file's bytes; none when they
    // cannot be told apart there. Found before the bytes are handed to the decoder, which
    // reads them in place, so that the file is read once.
    static std::optional<std::vector<ByteSpan>> historySpans(QByteArrayView content);
    // The records of `history` were read from the file `stamp` tells, at `spans` (as
    // `historySpans` found them); when those are none or do not match, no file is known.
    void readFrom(
        SharedList<CaptureResult> history, FileStamp stamp, const std::optional<std::vector<ByteSpan>>& spans);
    // The file the known records lie in.
    const std::optional<FileStamp>& file() const { return m_file; }
    // With `fromFile` (its caller holds file() open), unchanged records are copied from it;
    // without, every record is encoded.
    Result<EncodedLibrary, JsonWriteError> encode(const LibraryData& library, bool fromFile) const;
    // `encoded` was written: it is the file `stamp` tells now.
    void wrote(EncodedLibrary encoded, FileStamp stamp);
    // No file is known any more: the next encoding encodes every record.
    void forget();

private:
    // Each record of the history: the index of its unchanged entry in `m_records`, or -1.
    std::vector<qsizetype> reusableRecords(const SharedList<CaptureResult>& history) const;

    std::vector<PlacedRecord> m_records;
    std::optional<FileStamp> m_file;
};

// Same values in the same code units and bits, so that they encode to the same bytes.
bool encodesIdentically(const CaptureResult& a, const CaptureResult& b);

} // namespace cantomelle
