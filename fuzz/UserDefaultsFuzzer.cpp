// The user defaults file as the application reads it at launch: a file it cannot read is kept
// aside as it was (or, where it cannot be, stays as it was), and what it reads is saved (by a
// change that is then undone) to a file that reads and saves back to the same bytes.
#include "FuzzSupport.h"

#include "runtime/UserDefaults.h"

#include <QFile>

using namespace cantomelle;

namespace {

const QString kProbeKey = QStringLiteral("cantomelle.fuzz.probe");

// Writes the defaults as they stand: setting a key that is not there and removing it again.
void save(UserDefaults& defaults)
{
    defaults.setBoolean(kProbeKey, true);
    defaults.remove(kProbeKey);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::scratchFile(QStringLiteral("defaults.json"), input);
    UserDefaults first(path);
    if (const std::optional<QString>& kept = first.setAsideFile()) {
        fuzz::require(fuzz::fileBytes(*kept) == input, "a damaged defaults file is kept as it was");
        // The next input may be set aside within the same second, under the same name.
        QFile::remove(*kept);
    }
    if (!first.isReadable()) {
        save(first);
        fuzz::require(fuzz::fileBytes(path) == input, "an unreadable defaults file stays as it was");
        return 0;
    }
    if (first.contains(kProbeKey))
        return 0;
    save(first);
    const QByteArray written = fuzz::fileBytes(path);
    UserDefaults second(path);
    fuzz::require(second.isReadable(), "saved defaults can be read");
    save(second);
    fuzz::require(fuzz::fileBytes(path) == written, "saved defaults read and save back to the same bytes");
    return 0;
}
