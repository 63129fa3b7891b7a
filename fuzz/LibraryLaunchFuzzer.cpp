// The store's launch over a library folder whose library file, or one of its side files, is the
// input (the first byte picks which): whatever the store cannot read it reports and leaves byte
// for byte as it was, through its launch writes too.
#include "FuzzSupport.h"

#include "platform/SpellChecker.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace cantomelle;

namespace {

class NoMisspellings final : public SpellChecker {
public:
    std::optional<TextRange> firstMisspelledRange(const QString&, const QString&) override { return std::nullopt; }
};

struct Launched {
    QString file;
    bool (LibraryStore::*readable)() const;
};

Launched launched(std::uint8_t selector, const LibraryFiles& files)
{
    switch (selector % 5) {
    case 0:
        return { files.library(), &LibraryStore::readable };
    case 1:
        return { files.pending(), &LibraryStore::recoveryReadable };
    case 2:
        return { files.speechPriority(), &LibraryStore::speechPriorityReadable };
    case 3:
        return { files.historyPrivacy(), &LibraryStore::privacyReadable };
    default:
        return { files.learnedSpellings(), &LibraryStore::hintsReadable };
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The launch writes run on a worker and come back through the event loop.
    static int argc = 1;
    static char name[] = "fuzz_library_launch";
    static char* argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);

    const QString folder = fuzz::scratchFolder() + QStringLiteral("/Cantomelle");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const LibraryFiles files(folder + QStringLiteral("/mac-library.json"));
    const Launched file = launched(data[0], files);
    const QByteArray content = fuzz::bytes(data + 1, size - 1);
    fuzz::scratchFile(QStringLiteral("Cantomelle/") + QFileInfo(file.file).fileName(), content);

    NotificationCenter notifications;
    NoMisspellings checker;
    const UserDefaults defaults(fuzz::scratchFolder() + QStringLiteral("/defaults.json"));
    LibraryStore store(files.library(), notifications, checker, defaults);
    QCoro::waitFor(store.writesFinished());
    if (!(store.*file.readable)())
        fuzz::require(fuzz::fileBytes(file.file) == content, "a file the store cannot read stays as it was");
    return 0;
}
