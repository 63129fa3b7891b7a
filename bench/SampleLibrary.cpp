/*
 * Fills a fresh history with sample dictations and commits it through a short-lived library store,
 * returning once its writes are reported finished.
 */
#include "SampleLibrary.h"

#include "SampleDictations.h"
#include "platform/linux/HunspellSpellChecker.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/EventLoop.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <random>

namespace cantomelle::bench {

void writeSampleLibrary(const QString& libraryFile, const QString& scratchFolder, int dictations)
{
    // The count is also the seed: equal sizes give equal texts, while creation times follow the
    // clock.
    std::mt19937 random { unsigned(dictations) };
    LibraryData data;
    const double now = double(QDateTime::currentSecsSinceEpoch()) - 978307200.0;
    for (int i = 0; i < dictations; ++i)
        data.history.push_back(sampleDictation(random, now - 60.0 - 60.0 * i, SampleSyncOrigins::none));
    QDir().mkpath(QFileInfo(libraryFile).absolutePath());
    // Declared before the store that is given them, so they are destroyed after it.
    NotificationCenter notifications;
    HunspellSpellChecker checker;
    UserDefaults defaults(scratchFolder + QStringLiteral("/defaults.json"));
    LibraryStore store(libraryFile, notifications, checker, defaults);
    auto written = store.commit(std::move(data));
    test::waitFor(written);
    // Waited for while the store still exists, since returning destroys it.
    auto finished = store.writesFinished();
    test::waitFor(finished);
}

} // namespace cantomelle::bench
