// The library file as the store reads it at launch; what it reads is written back and read
// again unchanged, twice over the same encoder so that its reuse of unchanged records is
// checked too.
#include "FuzzSupport.h"

#include "store/LibraryEncoder.h"
#include "store/LibraryStore.h"

using namespace cantomelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LibraryData library;
    try {
        library = LibraryStore::decodeLibrary(fuzz::bytes(data, size));
    } catch (const LibraryStoreError&) {
        return 0;
    }
    LibraryEncoder encoder;
    auto first = encoder.encode(library);
    fuzz::require(first.ok(), "a library that was read can be written");
    const QByteArray written = first->joined();
    const LibraryData again = LibraryStore::decodeLibrary(written);
    fuzz::require(again == library, "a written library reads back as it was");
    auto second = encoder.encode(again);
    fuzz::require(second.ok() && second->joined() == written, "writing the same library again gives the same bytes");
    return 0;
}
