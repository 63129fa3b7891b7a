#pragma once

#include "platform/linux/HunspellSpellChecker.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>

#include <memory>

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

} // namespace cantomelle::bench
