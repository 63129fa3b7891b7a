/*
 * Chooses which notes go with a question and cuts their texts to byte budgets. A library question
 * is reduced to folded keywords, each note that isn't blank is scored by the keywords its title
 * and body hold, and the sorted candidates are fitted one after another until the budget or the
 * note limit is used up. A single note skips the scoring and goes straight to the fitting. Limits
 * are in UTF-8 bytes, while positions inside a text are in UTF-16 units, and the two must not be
 * mixed.
 */
#include "notes/ai/NotesAIPicker.h"

#include "runtime/Text.h"

#include <QHash>
#include <QSet>

#include <unordered_map>

#include <algorithm>
#include <cctype>

namespace cantomelle::NotesAIPicker {

namespace {

// One keyword in the title weighs as much as three in the body; a keyword found in both adds 4.
constexpr int kTitleWeight = 3;
constexpr int kBodyWeight = 1;
constexpr qsizetype kShortestKeyword = 3;

// Built on the first call; the initialisation of a local static is thread-safe, which matters when
// picks run on workers. Entries must be in folded form, as they are compared with folded words.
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
    // -1 means that no run is open.
    qsizetype start = -1;
    qsizetype length = 0;
    const qsizetype size = folded.size();
    for (qsizetype i = 0; i < size;) {
        char32_t c = folded[i].unicode();
        qsizetype units = 1;
        // A surrogate pair is two units but one character of `length`. A lone surrogate is no
        // letter and ends the run.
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
    // A run that reaches the end of the text has no separator after it to report it.
    if (start >= 0)
        word(folded.mid(start), length);
}

// Marks count here because the matcher splits text before folding it: an "e" followed by a
// combining accent has to stay inside its word.
bool isWordCharacter(char32_t c)
{
    if (QChar::isLetterOrNumber(c))
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// Counts which of the question's keywords occur in the texts of one part of a note (its title,
// or its body's texts). A word of plain ASCII is compared lower-cased as it stands; any other
// word is folded, once per pick, since folding the whole library on every ask would cost more
// than all the rest. Keywords are distinct, so a word is at most one of them, but a folded word
// can split into several.
class KeywordMatcher {
public:
    // Sorts the keywords by length in UTF-16 units. With "cat" and "plan" the table has five rows,
    // with row 3 holding 0 and row 4 holding 1, so a length at or past the table's size is longer
    // than every keyword.
    explicit KeywordMatcher(const std::vector<QString>& wanted) : m_wanted(wanted), m_seen(wanted.size(), 0)
    {
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            const auto length = std::size_t(wanted[k].size());
            if (length >= m_byLength.size())
                m_byLength.resize(length + 1);
            m_byLength[length].push_back(int(k));
        }
    }

    // Starts counting afresh for another part.
    void begin()
    {
        // A new number makes all marks in `m_seen` stale at once, without clearing the vector for
        // each part.
        ++m_part;
        m_found = 0;
    }

    // How many keywords the texts since `begin` held, each once.
    int found() const { return int(m_found); }

    void scan(QStringView text)
    {
        const qsizetype size = text.size();
        qsizetype i = 0;
        // Each round takes one word; the scan ends early once every keyword has been found, as the
        // count can't rise further.
        while (i < size && m_found != m_wanted.size()) {
            qsizetype start = -1;
            bool ascii = true;
            for (; i < size; ++i) {
                char32_t c = text[i].unicode();
                if (c < 0x80) {
                    // Setting bit 0x20 turns "A" (0x41) into "a" (0x61), so one range test covers
                    // both cases. Digits are tested as they stand.
                    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? true : c >= '0' && c <= '9') {
                        if (start < 0)
                            start = i;
                        continue;
                    }
                    // `i` stays on the separator that ends a word, and the next round skips it.
                    if (start >= 0)
                        break;
                    continue;
                }
                qsizetype units = 1;
                if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                    units = 2;
                }
                if (!isWordCharacter(c)) {
                    if (start >= 0)
                        break;
                    continue;
                }
                if (start < 0)
                    start = i;
                // One character outside ASCII sends the whole word down the folding path.
                ascii = false;
                // The loop's own increment adds the last unit, so a pair moves on by two in all.
                i += units - 1;
            }
            // Only separators were left.
            if (start < 0)
                break;
            const QStringView word = text.mid(start, i - start);
            if (ascii)
                note(matchAscii(word));
            else
                for (const int k : matchOther(word))
                    note(k);
        }
    }

private:
    // Takes -1 for no match, and counts a keyword once per part however often it occurs.
    void note(int k)
    {
        if (k >= 0 && m_seen[std::size_t(k)] != m_part) {
            m_seen[std::size_t(k)] = m_part;
            ++m_found;
        }
    }

    int matchAscii(QStringView word) const
    {
        // Most words have no keyword's length.
        const auto length = std::size_t(word.size());
        // The length test also guards the index into `m_byLength` below.
        if (word.size() < kShortestKeyword || length >= m_byLength.size())
            return -1;
        for (const int k : m_byLength[length]) {
            const QString& keyword = m_wanted[std::size_t(k)];
            qsizetype c = 0;
            // The keyword is already folded, so only the note's word is lowered. The narrowing to
            // Latin-1 loses nothing, because `scan` sends only pure ASCII words here.
            while (c < word.size() && QChar(QLatin1Char(char(std::tolower(word[c].toLatin1())))) == keyword[c])
                ++c;
            if (c == word.size())
                return k;
        }
        return -1;
    }

    // Words without a match are cached too, as an empty list, so each distinct word is folded
    // once. The returned reference stays valid through later insertions, which an unordered_map
    // guarantees for its elements.
    const std::vector<int>& matchOther(QStringView word)
    {
        if (const auto cached = m_folded.find(word); cached != m_folded.end())
            return cached->second;
        const QString key = word.toString();
        std::vector<int> found;
        // Folded text is split by the same function that made the keywords, so both sides have the
        // same idea of a word.
        forEachWord(foldCaseAndDiacritics(key), [&](QStringView folded, qsizetype) {
            const auto length = std::size_t(folded.size());
            if (length >= m_byLength.size())
                return;
            for (const int k : m_byLength[length]) {
                if (m_wanted[std::size_t(k)] == folded)
                    found.push_back(k);
            }
        });
        return m_folded.emplace(key, std::move(found)).first->second;
    }

    // Looked up by a view into the note, kept by a copy of the word.
    struct WordHash {
        using is_transparent = void;
        // Stored strings and looked-up views both pass through this one overload and therefore
        // hash alike, as transparent lookup requires.
        std::size_t operator()(QStringView word) const { return qHash(word); }
    };
    struct WordEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };

    // Only a reference, so the keyword list must outlive the matcher and stay unchanged.
    const std::vector<QString>& m_wanted;
    // The keywords of each length, by their place in `m_wanted`.
    std::vector<std::vector<int>> m_byLength;
    // The part in which each keyword was last found.
    std::vector<quint32> m_seen;
    // 0 stands for no part yet and is also the starting mark of every keyword, so `begin` must
    // come before the first scan or nothing would be counted.
    quint32 m_part = 0;
    std::size_t m_found = 0;
    std::unordered_map<QString, std::vector<int>, WordHash, WordEqual> m_folded;
};

bool textsDiffer(const NotesAINotePayload& a, const NotesAINotePayload& b)
{
    return a.title != b.title || a.thoughts != b.thoughts || a.transcript != b.transcript || a.summary != b.summary;
}

// The comparison starts from the payload after its title and summary caps, so a title cut at 300
// bytes does not by itself count as shortened.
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
    // Covers a budget that is already spent: zero or less gives an empty text.
    if (limit < 1)
        return {};
    if (utf8Length(text) <= limit)
        return text;
    qsizetype total = 0;
    qsizetype end = 0;
    // `total` counts bytes for the limit and `end` counts units for the cut. "aé" takes 3 bytes;
    // with a limit of 2, "a" fits, the next character would make 3, and the result is "a".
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
    // A step "call back" owned by "Sales" becomes "- Sales: call back", and without an owner "-
    // call back".
    for (const NoteSummary::Step& step : summary.nextSteps)
        lines.append(QStringLiteral("- ") + (step.owner ? *step.owner + QStringLiteral(": ") : QString()) + step.text);
    return lines.join(QLatin1Char('\n'));
}

// Only title and summary are capped here; thoughts and transcript go in whole and are left to
// fitPayload. A note without a summary gets an empty one.
NotesAINotePayload makePayload(const SavedNote& note, const QString& key)
{
    return { key, clip(note.title, titleCap), note.thoughts, note.transcriptText(),
        note.summary ? clip(summaryText(*note.summary), summaryCap) : QString() };
}

NotesAINotePayload fitPayload(const NotesAINotePayload& payload, qsizetype budget)
{
    NotesAINotePayload fitted { payload.key, {}, {}, {}, {} };
    qsizetype left = budget;
    // Each text may use what the earlier ones left. With a budget of 1,000, a title of 100 and a
    // summary of 600, the thoughts get at most 300 and the transcript whatever remains after them.
    // From a budget of zero or more, `left` never falls below zero.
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

// Keeps the order of first appearance and drops repeats after folding, which KeywordMatcher relies
// on. "What did the budget say about Budget 2024" gives "budget" and "2024".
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
        // Points into the caller's vector, which must not change while the pick runs.
        const SavedNote* note;
        int score;
    };
    std::vector<Candidate> candidates;
    KeywordMatcher matcher(wanted);
    for (const SavedNote& note : notes) {
        if (note.isBlank())
            continue;
        int score = 0;
        // A question made up of stop words and short words leaves every score at 0, so the order
        // below comes from the dates alone.
        if (!wanted.empty()) {
            matcher.begin();
            matcher.scan(note.title);
            const int inTitle = matcher.found();
            // The body's parts are separate runs of words, as if joined by line feeds.
            matcher.begin();
            matcher.scan(note.thoughts);
            matcher.scan(note.transcriptText());
            if (note.summary)
                matcher.scan(summaryText(*note.summary));
            // With two keywords, one in the title and both in the body, the score is 3 × 1 + 1 × 2
            // = 5.
            score = kTitleWeight * inTitle + kBodyWeight * matcher.found();
        }
        candidates.push_back({ &note, score });
    }
    // Notes without a match are dropped only if some note matched. When none did, all stay, and
    // the question goes out with the most recently updated notes.
    if (std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.score > 0; }))
        std::erase_if(candidates, [](const Candidate& c) { return c.score <= 0; });
    // The sort is stable, so notes equal in score and date keep the library's order and the same
    // input gives the same keys.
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
        // The pick ends here instead of squeezing in a fragment: with the default budget, 399
        // bytes left stop it, and 400 still give a note a share.
        if (remaining < noteShareCap && remaining < minimumShare)
            break;
        const qsizetype share = remaining >= noteShareCap ? noteShareCap : remaining;
        // Keys follow the rank, so the best match is "n1".
        Pick pick = fittedPick(*candidate.note, QStringLiteral("n") + QString::number(picks.size() + 1), share);
        // Charges what the note really used, not its share. Four notes of 8,000 bytes use up
        // 32,000, while a 500-byte note leaves 31,500 for the others.
        used += payloadSize(pick.payload);
        picks.push_back(std::move(pick));
    }
    return picks;
}

} // namespace cantomelle::NotesAIPicker
