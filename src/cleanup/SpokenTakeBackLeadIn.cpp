/*
 * Decides whether the words before a slip form a frame that a request, an amount or a date can
 * complete. Each test wraps the words in a LeadIn, which drops leading connectives and reads the
 * rest by index. Requests go through a small hand-written grammar whose steps move an index
 * forward, and a reading counts only if it uses up all the words. Amounts and dates are mostly
 * matched as one joined phrase against the pattern tables.
 */
#include "cleanup/SpokenTakeBackLeadIn.h"

#include "cleanup/SpokenTakeBackPatterns.h"
#include "cleanup/SpokenTakeBackWordSets.h"
#include "cleanup/SpokenTakeBackWordTests.h"

namespace cantomelle::SpokenTakeBack {

using namespace Qt::StringLiterals;

namespace {

// One reading of a subject: the index after it, and whether a verb must still follow. A
// contraction with "be" already holds its verb.
struct SubjectEnd {
    int end = 0;
    bool needsVerb = true;
};

// The lead-in words after their leading connectives, read as a small word grammar.
class LeadIn {
public:
    LeadIn(const std::vector<int>& words, const TokenizedText& text) : m_text(text)
    {
        auto first = words.begin();
        while (first != words.end() && connectiveWords().contains(text.key(*first)))
            ++first;
        m_words.assign(first, words.end());
    }

    int size() const { return int(m_words.size()); }
    bool isEmpty() const { return m_words.empty(); }
    const QString& key(int i) const { return m_text.key(m_words[std::size_t(i)]); }
    // The bounds check behind keyIn, keyIs, isPlain and isName: an index outside the words gives
    // false, so callers may look ahead freely, while key(i) itself needs a valid index.
    bool has(int i) const { return i >= 0 && i < size(); }
    bool keyIn(int i, const CleanupWordSet& set) const { return has(i) && set.contains(key(i)); }
    bool keyIs(int i, QStringView word) const { return has(i) && key(i) == word; }

    QString phrase() const
    {
        QStringList keys;
        for (int i = 0; i < size(); ++i)
            keys << key(i);
        return keys.join(u' ');
    }

    bool isPlain(int i) const { return has(i) && isPlainWord(key(i)); }

    bool isName(int i) const
    {
        if (!has(i))
            return false;
        const QString& k = key(i);
        return startsWithUppercase(m_text.token(m_words[std::size_t(i)]).text) && !nonContentWords().contains(k)
            && !reportingWords().contains(k) && !commonVerbs().contains(k) && !numberWords().contains(k)
            && !startsWithDigit(k);
    }

    bool isVerb(int i) const { return keyIn(i, actionVerbs()) || keyIn(i, valueVerbs()); }

    // Index after the object at i: a pronoun, a determiner with one or two plain words, or a name
    // of one or two words. A determiner with no plain word after it is no object.
    std::optional<int> objectEnd(int i) const
    {
        if (keyIn(i, objectPronouns()))
            return i + 1;
        if (keyIn(i, determiners())) {
            int end = i + 1;
            while (end < i + 3 && isPlain(end))
                ++end;
            return end > i + 1 ? std::optional<int>(end) : std::nullopt;
        }
        if (isName(i) && isPlain(i))
            return isName(i + 1) && isPlain(i + 1) ? i + 2 : i + 1;
        return std::nullopt;
    }

    // True only if the words from i run out exactly after optional particles, one object, more
    // particles and one time preposition. Nothing left is accepted too, as in "can you call",
    // where i equals size() after the verb.
    bool reachesEndAfterObject(int i) const
    {
        i = afterParticles(i);
        if (i < size())
            i = objectEnd(i).value_or(i);
        i = afterParticles(i);
        if (keyIn(i, timePrepositions()))
            ++i;
        return i == size();
    }

    // Gives several readings, because a second plain word may or may not belong to the subject.
    // With a short determiner at 0 and two plain words after it, the ends are 2 and 3, and the
    // caller tries both.
    std::vector<SubjectEnd> subjectEnds(int i) const
    {
        if (keyIn(i, beContractions()))
            return { { i + 1, false } };
        if (keyIn(i, intentContractions()) || keyIn(i, subjectPronouns()))
            return { { i + 1, true } };
        if (keyIn(i, determiners()) && !keyIn(i, shortDeterminers()))
            return {};
        const int s = keyIn(i, shortDeterminers()) ? i + 1 : i;
        std::vector<SubjectEnd> ends;
        if (isPlain(s)) {
            ends.push_back({ s + 1, true });
            if (isPlain(s + 1))
                ends.push_back({ s + 2, true });
        }
        return ends;
    }

    // Tries each place where the main verb may stand: right after the subject, after a modal, or
    // after "need to". For "we need to call" the subject ends at 1, so 1 and 3 are tried.
    bool hasPredicate(SubjectEnd subject) const
    {
        const int i = subject.end;
        if (!subject.needsVerb)
            return reachesEndAfterObject(i);
        if (i >= size())
            return false;
        std::vector<int> verbs { i };
        if (keyIn(i, modalVerbs()))
            verbs.push_back(i + 1);
        if (keyIn(i, needVerbs()) && keyIs(i + 1, u"to"))
            verbs.push_back(i + 2);
        return std::any_of(
            verbs.begin(), verbs.end(), [&](int v) { return isVerb(v) && reachesEndAfterObject(v + 1); });
    }

private:
    int afterParticles(int i) const
    {
        while (keyIn(i, placeParticles()))
            ++i;
        return i;
    }

    const TokenizedText& m_text;
    std::vector<int> m_words;
};

// Takes pointers rather than a container so that isDateLeadIn can start part way into its table.
bool matchesAny(const Regex* first, const Regex* end, const QString& phrase)
{
    return std::any_of(first, end, [&](const Regex& pattern) { return pattern.matches(phrase); });
}

} // namespace

bool isRequestLeadIn(const std::vector<int>& words, const TokenizedText& text)
{
    const LeadIn lead(words, text);
    if (lead.isEmpty())
        return false;
    const int b = lead.size() >= 2 && lead.keyIn(0, requestModals()) && lead.keyIs(1, u"you") ? 2 : 0;
    if (lead.keyIn(b, actionVerbs()) && lead.reachesEndAfterObject(b + 1))
        return true;
    for (const SubjectEnd& subject : lead.subjectEnds(0)) {
        if (lead.hasPredicate(subject))
            return true;
    }
    if (lead.keyIn(0, beVerbs())) {
        for (const SubjectEnd& subject : lead.subjectEnds(1)) {
            if (lead.reachesEndAfterObject(subject.end))
                return true;
        }
    }
    if (lead.size() >= 3 && (lead.keyIn(0, modalVerbs()) || lead.keyIs(0, u"do") || lead.keyIs(0, u"does"))
        && (lead.keyIs(1, u"i") || lead.keyIs(1, u"we")) && lead.isVerb(2))
        return lead.reachesEndAfterObject(3);
    return false;
}

bool isAmountLeadIn(const std::vector<int>& words, int slipStart, int slipLast, const TokenizedText& text)
{
    const LeadIn lead(words, text);
    const QString phrase = lead.phrase();
    const auto& amounts = amountPhrasePatterns();
    if (matchesAny(amounts.data(), amounts.data() + amounts.size(), phrase))
        return true;
    // This is -1 when no words are left, which keyIs answers with false.
    const int last = lead.size() - 1;
    if (lead.keyIs(last, u"at") || lead.keyIs(last, u"due"))
        return true;
    // After "call" or "open" a lone number is refused: "555 1234" passes, "5" does not.
    if (!callOrOpenPattern().matches(phrase) || slipStart >= slipLast)
        return false;
    for (int i = slipStart; i <= slipLast; ++i) {
        if (!isDigitsOnly(text.token(i).text))
            return false;
    }
    return true;
}

bool isDateLeadIn(const std::vector<int>& words, bool slipHasSeveralTokens, bool monthSlip, const TokenizedText& text)
{
    const LeadIn lead(words, text);
    const int last = lead.size() - 1;
    if (lead.keyIs(last, u"for") && !slipHasSeveralTokens)
        return false;
    const auto& dates = datePhrasePatterns();
    const Regex* first = dates.data();
    const bool datePreposition = lead.keyIs(last, u"on") || lead.keyIs(last, u"in") || lead.keyIs(last, u"due");
    // Leaves out the verb frames, so a bare month is refused after "let's meet" but accepted after
    // "the meeting is". The 3 depends on the order of the table in datePhrasePatterns.
    if (monthSlip && !slipHasSeveralTokens && !datePreposition)
        first += 3;
    return matchesAny(first, dates.data() + dates.size(), lead.phrase());
}

} // namespace cantomelle::SpokenTakeBack
