#pragma once

#include "runtime/JsonWriter.h"
#include "runtime/Result.h"
#include "store/CaptureResult.h"
#include "store/LibraryData.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <vector>

namespace cantomelle {

// The bytes of an encoded library as pieces to be written in order; it keeps them alive.
class EncodedLibrary {
public:
    const std::vector<QByteArrayView>& pieces() const { return m_pieces; }
    QByteArray joined() const;

private:
    friend class LibraryEncoder;

    std::vector<QByteArray> m_buffers;
    std::vector<QByteArrayView> m_pieces;
};

// Encodes the library file (with the private-storage flag). The history records that are
// unchanged since the last encoding keep the bytes they were encoded to, so that a save of
// a long history costs little more than writing it.
class LibraryEncoder {
public:
    Result<EncodedLibrary, JsonWriteError> encode(const LibraryData& library);

private:
    // A history record as last encoded (shared with the library, not copied), and where its
    // bytes lie.
    struct Encoded {
        std::shared_ptr<const CaptureResult> record;
        std::size_t buffer = 0;
        qsizetype offset = 0;
        qsizetype size = 0;
    };

    // Each record of the history: the index of its unchanged entry in `m_records`, or -1.
    std::vector<qsizetype> reusableRecords(const SharedList<CaptureResult>& history) const;
    // Copies every record's bytes into one buffer when too many or too wasteful buffers
    // hold them.
    void compactIfScattered(qsizetype liveBytes);

    // Held by pointer so that a new order moves pointers, not records.
    std::vector<std::unique_ptr<Encoded>> m_records;
    // Never changed once made, so that pieces handed out stay valid.
    std::vector<QByteArray> m_buffers;
};

// Same values in the same code units and bits, so that they encode to the same bytes.
bool encodesIdentically(const CaptureResult& a, const CaptureResult& b);

} // namespace cantomelle
