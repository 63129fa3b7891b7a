// The recovery file of the note being recorded or reviewed, as the note session reads it at
// launch: a file it cannot read stays as it was, and a draft it reads is saved and read back
// unchanged.
#include "FuzzSupport.h"

#include "notecapture/NoteDraftStore.h"
#include "runtime/AtomicFile.h"
#include "runtime/JsonCoding.h"
#include "store/LibraryError.h"

using namespace cantomelle;

namespace {

std::optional<NoteDraft> load(const NoteDraftStore& store)
{
    try {
        return store.load();
    } catch (const LibraryFailure&) {
    } catch (const FileFailure&) {
    } catch (const JsonDecodingError&) {
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const NoteDraftStore store(fuzz::scratchFile(QStringLiteral("mac-library.json.recorded-note"), input));
    const std::optional<NoteDraft> draft = load(store);
    fuzz::require(fuzz::fileBytes(store.file()) == input, "reading the recovery file leaves it as it was");
    if (!draft)
        return 0;
    store.save(draft->note, draft->includesMeetingAudio);
    fuzz::require(load(store) == draft, "a saved draft reads back as it was");
    return 0;
}
