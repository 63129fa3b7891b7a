// A second process for the store's concurrency tests: runs `count` transactions and prints
// every revision it produced. In the modes "takeBacks" and "socialEmojis" each transaction
// bumps a counter kept in the sync metadata and flips that option; in "toggleTakeBacks" it
// only flips the option, as the Style page does, and fails when it does not read back the
// value it wrote last.
#include "personalize/WritingPreferenceStore.h"
#include "runtime/JsonCoding.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace cantomelle;

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const bool toggleOnly = std::strcmp(argv[2], "toggleTakeBacks") == 0;
    const bool takeBacks = toggleOnly || std::strcmp(argv[2], "takeBacks") == 0;
    const int count = std::atoi(argv[3]);
    const WritingPreferenceStore store(QString::fromLocal8Bit(argv[1]),
                                       WritingPreferenceState::fromLegacyStyle(std::nullopt, true),
                                       std::chrono::seconds(60));
    try {
        std::optional<bool> written;
        for (int i = 0; i < count; ++i) {
            const WritingPreferenceState state = store.transact(false, [&](WritingPreferenceState& s) {
                if (toggleOnly) {
                    if (written && s.leaveOutTakeBacks != written)
                        throw std::runtime_error("the last toggle was lost");
                    s.leaveOutTakeBacks = !s.takeBacksLeftOut();
                    return;
                }
                const int counter = s.syncMetadata ? s.syncMetadata->toInt() : 0;
                s.syncMetadata = QByteArray::number(counter + 1);
                (takeBacks ? s.leaveOutTakeBacks : s.socialEmojis) = i % 2 == 0;
            });
            written = state.leaveOutTakeBacks;
            std::printf("%s\n", uuidString(state.revision).toLatin1().constData());
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
