// What picking the notes for a question across the library costs at every ask:
// `pickForQuestion` over 1,000 notes of 20 KB of text each, against folding the same text with
// `foldCaseAndDiacritics` alone in the same run. The pick's own work (splitting, scoring,
// sorting, fitting eight payloads) should stay within twice the folding. It runs on a worker;
// the main thread's share is the copy of the library it picks from, which should stay far
// under a frame.
#include "CoreBenchMain.h"
#include "notes/ai/NotesAIPicker.h"
#include "runtime/Text.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace cantomelle;

namespace {

constexpr int kNotes = 1000;
constexpr int kNoteBytes = 20 * 1024;

const std::vector<SavedNote>& library()
{
    static const std::vector<SavedNote> notes = [] {
        const QStringList words { QStringLiteral("budget"), QStringLiteral("réunion"), QStringLiteral("launch"),
            QStringLiteral("Friday"), QStringLiteral("customer"), QStringLiteral("roadmap"), QStringLiteral("hiring"),
            QStringLiteral("design"), QStringLiteral("café"), QStringLiteral("review") };
        std::vector<SavedNote> made;
        made.reserve(kNotes);
        for (int i = 0; i < kNotes; ++i) {
            SavedNote note;
            note.id = QUuid::createUuid();
            note.title = QStringLiteral("Meeting ") + QString::number(i);
            note.updatedAt = i;
            QString body;
            for (int w = i; body.size() < kNoteBytes; w = (w * 7 + 3) % 97)
                body += words[w % words.size()] + (w % 11 == 0 ? QStringLiteral(".\n") : QStringLiteral(" "));
            note.body = body;
            made.push_back(std::move(note));
        }
        return made;
    }();
    return notes;
}

void BM_PickForQuestion(benchmark::State& state)
{
    const std::vector<SavedNote>& notes = library();
    const QString question = QStringLiteral("What did we decide about the launch budget on Friday?");
    for (auto _ : state)
        benchmark::DoNotOptimize(NotesAIPicker::pickForQuestion(question, notes));
}
BENCHMARK(BM_PickForQuestion)->Unit(benchmark::kMillisecond);

void BM_FoldSameText(benchmark::State& state)
{
    const std::vector<SavedNote>& notes = library();
    for (auto _ : state) {
        for (const SavedNote& note : notes) {
            benchmark::DoNotOptimize(foldCaseAndDiacritics(note.title));
            benchmark::DoNotOptimize(foldCaseAndDiacritics(note.transcriptText()));
        }
    }
}
BENCHMARK(BM_FoldSameText)->Unit(benchmark::kMillisecond);

// The same notes as recorded ones, their text also held as turns of about 100 characters.
const std::vector<SavedNote>& recordedLibrary()
{
    static const std::vector<SavedNote> notes = [] {
        std::vector<SavedNote> made = library();
        for (SavedNote& note : made) {
            std::vector<NoteTurn> turns;
            for (qsizetype at = 0; at < note.body.size(); at += 100)
                turns.push_back({ QStringLiteral("microphone"), double(at), double(at + 1), note.body.mid(at, 100), {} });
            note.turns = std::move(turns);
        }
        return made;
    }();
    return notes;
}

void BM_MainThreadShare(benchmark::State& state)
{
    const std::vector<SavedNote>& notes = state.range(0) ? recordedLibrary() : library();
    for (auto _ : state) {
        std::vector<SavedNote> copy = notes;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_MainThreadShare)->ArgName("recorded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runCoreBenchmarks(argc, argv);
}
