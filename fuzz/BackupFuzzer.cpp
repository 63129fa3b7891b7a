// A backup or import package file chosen to restore: what is accepted is written as a backup,
// which reads back as the same backup.
#include "FuzzSupport.h"

#include "store/ArchiveError.h"
#include "store/LibraryImportFile.h"
#include "store/LibraryStoreError.h"

using namespace cantomelle;

namespace {

// The export time a package gets when it is wrapped as a backup.
constexpr double kNow = 700'000'000;

bool sameBackup(const LibraryBackup& a, const LibraryBackup& b)
{
    return a.format == b.format && a.version == b.version && a.exportedAt == b.exportedAt && a.library == b.library
        && a.importedHistory == b.importedHistory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    LibraryImportFile file;
    try {
        file = LibraryImportFile::fromBytes(input, kNow);
    } catch (const LibraryStoreError&) {
        return 0;
    } catch (const ArchiveFailure&) {
        return 0;
    }
    fuzz::require(file.digest == sha256DigestHex(input), "the digest is the file's");
    QByteArray written;
    try {
        written = file.backup.encoded();
    } catch (const LibraryStoreError&) {
        fuzz::require(false, "an accepted backup can be written");
    }
    const LibraryImportFile again = LibraryImportFile::fromBytes(written, kNow);
    fuzz::require(sameBackup(again.backup, file.backup), "a written backup reads back as it was");
    return 0;
}
