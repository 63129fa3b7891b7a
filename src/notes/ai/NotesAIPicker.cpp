#include "notes/ai/NotesAIPicker.h"

#include "runtime/Text.h"

#include <QSet>

#include <algorithm>
#include <bit>

namespace cantomelle::NotesAIPicker {

namespace {

constexpr int kTitleWeight = 3;
constexpr int kBodyWeight = 1;
constexpr qsizetype kShortestKeyword = 3;

const QSet<QString>& stopWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word : { "the", "and", "for", "with", "what", "who", "when", "where", "which", "how", "why",
                 "did", "does", "was", "were", "are", "you", "your", "our", "about", "that", "this", "from", "have",
                 "has", "had", "any", "all", "can", "will", "would", "should", "could", "there", "their", "them",
                 "they", "then", "than", "into", "out", "not", "but", "say", "said", "tell", "notes", "note", "me",
                 "my" })
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

// Calls `word` with each maximal run of letters and numbers of `folded` and its length in
// characters.
template <class Word>
void forEachWord(QStringView folded, Word word)
{
    qsizetype start = -1;
    qsizetype length = 0;
    const qsizetype size = folded.size();
    for (qsizetype i = 0; i < size;) {
        char32_t c = folded[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && folded[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(folded[i], folded[i + 1]);
            units = 2;
        }
        if (QChar::isLetterOrNumber(c)) {
            if (start < 0) {
                start = i;
                length = 0;
            }
            ++length;
        } else if (start >= 0) {
            word(folded.mid(start, i - start), length);
            start = -1;
        }
        i += units;
    }
    if (start >= 0)
        word(folded.mid(start), length);
}

// Which of the question's keywords occur as words of `text`, one bit each.
quint64 keywordsIn(const QString& text, const std::vector<QString>& wanted)
{
    quint64 found = 0;
    const quint64 all = wanted.size() >= 64 ? ~quint64(0) : (quint64(1) << wanted.size()) - 1;
    const QString folded = foldCaseAndDiacritics(text);
    forEachWord(folded, [&](QStringView word, qsizetype) {
        if (found == all || word.size() < kShortestKeyword)
            return;
        for (std::size_t k = 0; k < wanted.size() && k < 64; ++k) {
            if (wanted[k].size() == word.size() && wanted[k] == word)
                found |= quint64(1) << k;
        }
    });
    return found;
}

bool textsDiffer(const NotesAINotePayload& a, const NotesAINotePayload& b)
{
    return a.title != b.title || a.thoughts != b.thoughts || a.transcript != b.transcript || a.summary != b.summary;
}

Pick fittedPick(const SavedNote& note, const QString& key, qsizetype share)
{
    const NotesAINotePayload made = makePayload(note, key);
    NotesAINotePayload fitted = fitPayload(made, share);
    const bool shortened = textsDiffer(made, fitted);
    return { note, std::move(fitted), shortened };
}

} // namespace

QString clip(const QString& text, qsizetype limit)
{
    if (limit < 1)
        return {};
    if (utf8Length(text) <= limit)
        return text;
    qsizetype total = 0;
    qsizetype end = 0;
    for (const QStringView character : characters(text)) {
        const qsizetype size = utf8Length(character);
        if (total + size > limit)
            break;
        total += size;
        end += character.size();
    }
    return text.left(end);
}

QString summaryText(const NoteSummary& summary)
{
    QStringList lines { summary.text };
    for (const NoteSummary::Step& step : summary.nextSteps)
        lines.append(QStringLiteral("- ") + (step.owner ? *step.owner + QStringLiteral(": ") : QString()) + step.text);
    return lines.join(QLatin1Char('\n'));
}

NotesAINotePayload makePayload(const SavedNote& note, const QString& key)
{
    return { key, clip(note.title, titleCap), note.thoughts, note.transcriptText(),
        note.summary ? clip(summaryText(*note.summary), summaryCap) : QString() };
}

NotesAINotePayload fitPayload(const NotesAINotePayload& payload, qsizetype budget)
{
    NotesAINotePayload fitted { payload.key, {}, {}, {}, {} };
    qsizetype left = budget;
    const auto spend = [&left](const QString& text) {
        QString clipped = clip(text, left);
        left -= utf8Length(clipped);
        return clipped;
    };
    fitted.title = spend(payload.title);
    fitted.summary = spend(payload.summary);
    fitted.thoughts = spend(payload.thoughts);
    fitted.transcript = spend(payload.transcript);
    return fitted;
}

qsizetype payloadSize(const NotesAINotePayload& payload)
{
    return utf8Length(payload.title) + utf8Length(payload.thoughts) + utf8Length(payload.transcript)
        + utf8Length(payload.summary);
}

std::vector<QString> keywords(const QString& text)
{
    std::vector<QString> kept;
    const QString folded = foldCaseAndDiacritics(text);
    forEachWord(folded, [&](QStringView word, qsizetype length) {
        if (length < kShortestKeyword)
            return;
        QString owned = word.toString();
        if (!stopWords().contains(owned) && std::find(kept.begin(), kept.end(), owned) == kept.end())
            kept.push_back(std::move(owned));
    });
    return kept;
}

std::vector<Pick> pickNote(const SavedNote& note)
{
    if (note.isBlank())
        return {};
    return { fittedPick(note, QStringLiteral("n1"), singleNoteBudget) };
}

std::vector<Pick> pickForQuestion(
    const QString& question, const std::vector<SavedNote>& notes, qsizetype budget, qsizetype noteLimit)
{
    const std::vector<QString> wanted = keywords(question);
    struct Candidate {
        const SavedNote* note;
        int score;
    };
    std::vector<Candidate> candidates;
    for (const SavedNote& note : notes) {
        if (note.isBlank())
            continue;
        int score = 0;
        if (!wanted.empty()) {
            const quint64 inTitle = keywordsIn(note.title, wanted);
            const QString body = note.thoughts + QLatin1Char('\n') + note.transcriptText() + QLatin1Char('\n')
                + (note.summary ? summaryText(*note.summary) : QString());
            const quint64 inBody = keywordsIn(body, wanted);
            score = kTitleWeight * std::popcount(inTitle) + kBodyWeight * std::popcount(inBody);
        }
        candidates.push_back({ &note, score });
    }
    if (std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.score > 0; }))
        std::erase_if(candidates, [](const Candidate& c) { return c.score <= 0; });
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.note->updatedAt > b.note->updatedAt;
    });

    std::vector<Pick> picks;
    qsizetype used = 0;
    for (const Candidate& candidate : candidates) {
        if (qsizetype(picks.size()) >= noteLimit)
            break;
        const qsizetype remaining = budget - used;
        if (remaining < noteShareCap && remaining < minimumShare)
            break;
        const qsizetype share = remaining >= noteShareCap ? noteShareCap : remaining;
        Pick pick = fittedPick(*candidate.note, QStringLiteral("n") + QString::number(picks.size() + 1), share);
        used += payloadSize(pick.payload);
        picks.push_back(std::move(pick));
    }
    return picks;
}

} // namespace cantomelle::NotesAIPicker
