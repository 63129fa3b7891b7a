// What one search keystroke on the Dictionary page costs: the visible list recomputed, the
// count set and the rows on screen built anew, on a page shown at 1200 × 800 (offscreen).
// "budget_share" is one keystroke's time as a share of a 16 ms frame; "ratio_to_500" is
// the keystroke with this many words against the same keystroke with 500 words (rows are
// built lazily, so it should stay near the ratio of the word counts or below).
#include "librarypages/LibraryDraft.h"
#include "librarypages/LibraryListColumn.h"
#include "librarypages/PersonalizeLibraryPage.h"
#include "platform/HapticPerformer.h"
#include "platform/linux/HunspellSpellChecker.h"
#include "runtime/NotificationCenter.h"
#include "runtime/UserDefaults.h"
#include "store/LibraryStore.h"

#include "SpinEventsUntil.h"
#include "WidgetBenchMain.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace cantomelle;

namespace {

constexpr double kFrameSeconds = 0.016;
const QStringList kQueries { QStringLiteral("w"), QStringLiteral("wo"), QStringLiteral("wor"), QStringLiteral("word 1"),
    QStringLiteral("word 12"), QStringLiteral("wor") };

class SilentHaptics final : public HapticPerformer {
public:
    void perform(HapticPattern) override { }
};

// A shown Dictionary page over a store holding `words` words.
class DictionaryPage {
public:
    explicit DictionaryPage(int words)
        : m_defaults(m_folder.filePath(QStringLiteral("defaults.json"))),
          m_store(
              m_folder.filePath(QStringLiteral("Cantomelle/mac-library.json")), m_notifications, m_checker, m_defaults)
    {
        bool launched = false;
        auto finished = [](LibraryStore& store, bool& done) -> QCoro::Task<void> {
            co_await store.writesFinished();
            done = true;
        }(m_store, launched);
        bench::spinEventsUntil([&] { return launched; }, 10000);
        LibraryData data;
        for (int index = 0; index < words; ++index)
            data.words.push_back(WordEntry {
                QUuid::createUuid(), QStringLiteral("word %1").arg(index), QStringLiteral("Written%1").arg(index) });
        m_store.setData(std::move(data));
        m_page = std::make_unique<PersonalizeLibraryPage>(
            PersonalizeLibrary::Services { m_store, m_defaults, m_haptics, {} }, true, m_draft);
        m_page->resize(1200, 800);
        m_page->show();
        QCoreApplication::processEvents();
    }

    // One keystroke's worth of work, and the old rows deleted outside the measure.
    void type(int keystroke) { m_page->list().search().setText(kQueries[keystroke % kQueries.size()]); }
    static void dropOldRows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    QTemporaryDir m_folder;
    NotificationCenter m_notifications;
    HunspellSpellChecker m_checker;
    UserDefaults m_defaults;
    SilentHaptics m_haptics;
    LibraryDraft m_draft;
    LibraryStore m_store;
    std::unique_ptr<PersonalizeLibraryPage> m_page;
};

double secondsPerKeystroke(DictionaryPage& page, int keystrokes)
{
    double total = 0;
    for (int keystroke = 0; keystroke < keystrokes; ++keystroke) {
        const auto start = std::chrono::steady_clock::now();
        page.type(keystroke);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        DictionaryPage::dropOldRows();
    }
    return total / keystrokes;
}

void BM_DictionarySearchKeystroke(benchmark::State& state)
{
    const int words = int(state.range(0));
    double baseline = 0;
    {
        DictionaryPage small(500);
        baseline = secondsPerKeystroke(small, 60);
    }
    DictionaryPage page(words);
    double total = 0;
    int keystrokes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page.type(keystrokes);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++keystrokes;
        DictionaryPage::dropOldRows();
    }
    const double perKeystroke = total / std::max(keystrokes, 1);
    state.counters["budget_share"] = perKeystroke / kFrameSeconds;
    state.counters["ratio_to_500"] = perKeystroke / baseline;
    state.counters["words"] = words;
}

BENCHMARK(BM_DictionarySearchKeystroke)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return cantomelle::bench::runWidgetBenchmarks(argc, argv);
}
