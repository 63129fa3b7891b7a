// A second process for the store's concurrency test: runs `count` transactions that each
// bump a counter kept in the sync metadata and flip one option, and prints every revision
// it produced.
#include "personalize/WritingPreferenceStore.h"
#include "runtime/JsonCoding.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace cantomelle;

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const bool takeBacks = std::strcmp(argv[2], "takeBacks") == 0;
    const int count = std::atoi(argv[3]);
    const WritingPreferenceStore store(QString::fromLocal8Bit(argv[1]),
                                       WritingPreferenceState::fromLegacyStyle(std::nullopt, true),
                                       std::chrono::seconds(60));
    try {
        for (int i = 0; i < count; ++i) {
            const WritingPreferenceState state = store.transact(false, [&](WritingPreferenceState& s) {
                const int counter = s.syncMetadata ? s.syncMetadata->toInt() : 0;
                s.syncMetadata = QByteArray::number(counter + 1);
                (takeBacks ? s.leaveOutTakeBacks : s.socialEmojis) = i % 2 == 0;
            });
            std::printf("%s\n", uuidString(state.revision).toLatin1().constData());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
