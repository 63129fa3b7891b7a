#pragma once

#include "platform/linux/HunspellSpellChecker.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace cantomelle::bench {

// What a library store needs besides its file; its dictionary pass is not measured.
struct StoreServices {
    explicit StoreServices(const QTemporaryDir& folder) : defaults(folder.filePath(QStringLiteral("defaults.json"))) { }

    // A store over `file` once its launch writes have ended.
    std::unique_ptr<LibraryStore> open(const QString& file)
    {
        auto store = std::make_unique<LibraryStore>(file, notifications, checker, defaults);
        test::waitFor(store->writesFinished());
        return store;
    }

    NotificationCenter notifications;
    HunspellSpellChecker checker;
    UserDefaults defaults;
};

// A store in a folder of its own over a library of `history` beside an archive of `archived`,
// both written before anything is measured.
struct FilledStore {
    FilledStore(std::vector<CaptureResult> history, std::vector<CaptureResult> archived)
        : store(services.open(folder.filePath(QStringLiteral("Cantomelle/mac-library.json"))))
    {
        LibraryData data;
        data.history = std::move(history);
        test::waitFor(store->commit(std::move(data)));
        test::waitFor(store->archive().insert(std::move(archived)));
    }

    QTemporaryDir folder;
    StoreServices services { folder };
    std::unique_ptr<LibraryStore> store;
};

} // namespace cantomelle::bench
