// Wispr Flow's SQLite database, chosen with "Choose Wispr Flow's file…": the reader fails only
// in its typed ways and leaves the file, and the folder it lies in, as they were.
#include "FuzzSupport.h"

#include "store/WisprFlowReader.h"

using namespace cantomelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::scratchFile(QStringLiteral("flow.sqlite"), input);
    const QStringList before = fuzz::scratchEntries();
    try {
        (void)WisprFlowReader::read(path, false, { .busyTimeoutMilliseconds = 0, .now = 700'000'000 });
    } catch (const WisprFlowReadFailure&) {
    }
    fuzz::require(fuzz::fileBytes(path) == input, "reading the database leaves it as it was");
    fuzz::require(fuzz::scratchEntries() == before, "reading the database writes nothing beside it");
    return 0;
}
