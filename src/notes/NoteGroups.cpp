/*
 * Sorts notes newest first and files each under a title for its update date. Day boundaries are
 * computed once per Titles object as seconds, so placing a recent note takes only comparisons.
 * Older notes share a cached month, which the newest-first order lets a whole run of notes reuse.
 */
#include "notes/NoteGroups.h"

#include "notes/NotesFilter.h"
#include "runtime/ReferenceDate.h"

#include <array>
#include <cmath>

namespace cantomelle::NoteGroups {

namespace {

double localMidnight(const QDate& day)
{
    // Midnight comes from the calendar rather than from steps of 86400 seconds, as a day with a
    // clock change is shorter or longer.
    return ReferenceDate::fromDateTime(QDateTime(day, QTime(0, 0)));
}

// The local midnights that part the relative titles, so that a date is placed by comparing it
// rather than by converting it; only dates of the month titles are converted, once a month.
class Titles {
public:
    Titles(const QDate& today, const QLocale& locale) : m_locale(locale)
    {
        if (!today.isValid())
            return;
        // Runs from newest to oldest, so the first start at or below a date names its group. With
        // today the 30th the starts are the 30th, 29th, 24th and 1st: a note of the 25th misses
        // two and falls under "Previous 7 Days".
        m_starts = { localMidnight(today), localMidnight(today.addDays(-1)), localMidnight(today.addDays(-6)),
            localMidnight(today.addDays(-29)) };
        m_valid = true;
    }

    QString of(double updatedAt)
    {
        static const std::array<QString, 4> near { QStringLiteral("Today"), QStringLiteral("Yesterday"),
            QStringLiteral("Previous 7 Days"), QStringLiteral("Previous 30 Days") };
        // Without a valid today there are no boundaries, and every note reads "Today".
        if (!m_valid || !std::isfinite(updatedAt))
            return near[0];
        for (std::size_t index = 0; index < m_starts.size(); ++index) {
            if (updatedAt >= m_starts[index])
                return near[index];
        }
        // The bounds begin as NAN, which fails both comparisons, so the negated test fills the
        // cache on first use. Written as "below start or past end" it would be false for NAN and
        // return a title never set.
        if (!(updatedAt >= m_monthStart && updatedAt < m_monthEnd)) {
            const std::optional<QDateTime> date = ReferenceDate::toDateTime(updatedAt);
            if (!date)
                return near[0];
            const QDate day = date->toLocalTime().date();
            const QDate first(day.year(), day.month(), 1);
            m_monthStart = localMidnight(first);
            // The end is the next month's first midnight and is excluded, so adjoining months
            // neither overlap nor leave a gap.
            m_monthEnd = localMidnight(first.addMonths(1));
            m_monthTitle = ReferenceDate::format(updatedAt, QStringLiteral("yMMMM"), m_locale);
        }
        return m_monthTitle;
    }

private:
    QLocale m_locale;
    std::array<double, 4> m_starts {};
    bool m_valid = false;
    double m_monthStart = NAN;
    double m_monthEnd = NAN;
    QString m_monthTitle;
};

} // namespace

QString groupTitle(double updatedAt, const QDate& today, const QLocale& locale)
{
    Titles titles(today, locale);
    return titles.of(updatedAt);
}

std::vector<NoteGroup> groups(std::vector<const SavedNote*> notes, double now, const QLocale& locale)
{
    const std::optional<QDateTime> current = ReferenceDate::toDateTime(now);
    Titles titles(current ? current->toLocalTime().date() : QDate(), locale);
    sortNewestFirst(notes);
    std::vector<NoteGroup> result;
    for (const SavedNote* note : notes) {
        const QString title = titles.of(note->updatedAt);
        // In sorted order the match is usually the last group, hence the search from the back. It
        // still goes through all groups, because a date of minus infinity sorts last yet reads
        // "Today", and that title must not occur twice.
        auto group = std::find_if(result.rbegin(), result.rend(), [&](const NoteGroup& g) { return g.title == title; });
        if (group == result.rend()) {
            result.push_back(NoteGroup { title, {} });
            result.back().notes.push_back(note);
        } else {
            group->notes.push_back(note);
        }
    }
    return result;
}

} // namespace cantomelle::NoteGroups
