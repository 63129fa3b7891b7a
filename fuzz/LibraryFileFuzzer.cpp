// The library file as the store reads it at launch; what it reads is written back and read
// again unchanged, twice over the same encoder so that its copying of unchanged records from
// the file they lie in is checked too.
#include "FuzzSupport.h"

#include "store/LibraryEncoder.h"
#include "store/LibraryStore.h"

using namespace cantomelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    // As the launch does: before the decoder has accepted the bytes.
    const auto spans = LibraryEncoder::historySpans(input);
    LibraryData library;
    try {
        library = LibraryStore::decodeLibrary(input);
    } catch (const LibraryStoreError&) {
        return 0;
    }
    LibraryEncoder encoder;
    encoder.readFrom(library.history, FileStamp {}, spans);
    auto first = encoder.encode(library, true);
    fuzz::require(first.ok(), "a library that was read can be written");
    const QByteArray written = first->joined(input);
    const LibraryData again = LibraryStore::decodeLibrary(written);
    fuzz::require(again == library, "a written library reads back as it was");
    encoder.wrote(std::move(first).value(), FileStamp { .inode = 1 });
    auto second = encoder.encode(again, true);
    fuzz::require(second.ok() && second->joined(written) == written, "writing the same library again gives the same bytes");
    return 0;
}
