/*
 * Computes the looping example shown for the chosen places: which place is on, how many of its
 * words have been spoken and what the result box holds. The caller turns clock time into elapsed()
 * and passes that to frame(), which picks a sample and cuts it to the moment. No state is kept
 * between calls, so equal arguments give equal frames.
 */
#include "setup/PlacesDemo.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace cantomelle {

const PlaceSample& placeSample(SetupPlace place)
{
    static const std::array<PlaceSample, 5> samples { {
        { QStringLiteral("Messages"), QStringLiteral("message"),
            QStringLiteral("running ten minutes late um save me a seat"),
            QStringLiteral("Running 10 minutes late, save me a seat!") },
        { QStringLiteral("Mail"), QStringLiteral("envelope"),
            QStringLiteral("hi Sam thanks for the quick reply Thursday at two works for me"),
            QStringLiteral("Hi Sam, thanks for the quick reply. Thursday at 2 works for me.") },
        { QStringLiteral("AI chat"), QStringLiteral("sparkles"),
            QStringLiteral("summarize this thread and list the three open questions"),
            QStringLiteral("Summarize this thread and list the three open questions.") },
        { QStringLiteral("Notes"), QStringLiteral("doc.text"),
            QStringLiteral("ideas for the trip book the cabin pack the good boots"),
            QStringLiteral("Ideas for the trip: book the cabin, pack the good boots.") },
        { QStringLiteral("Any app"), QStringLiteral("ellipsis"), QStringLiteral("add milk eggs and coffee to the list"),
            QStringLiteral("Add milk, eggs and coffee to the list.") },
    } };
    // The place's numeric value is the index, so the rows above must keep the order of the
    // enumeration; at() throws for a value beyond them.
    return samples.at(std::size_t(place));
}

namespace PlacesDemo {

std::vector<SetupPlace> shownPlaces(const std::vector<SetupPlace>& places)
{
    return places.empty() ? std::vector { SetupPlace::other } : places;
}

double elapsed(double sinceStart, double cycle, bool reduceMotion)
{
    if (reduceMotion)
        return cycle - 0.01;
    return std::max(sinceStart, 0.0);
}

PlacesDemoFrame frame(const std::vector<SetupPlace>& places, double elapsed, double cycle)
{
    const std::vector<SetupPlace> shown = shownPlaces(places);
    PlacesDemoFrame frame;
    frame.placeCount = int(shown.size());
    // Whole cycles already played. With a cycle of 5 and three places, 12 seconds gives 2 cycles,
    // place index 2 and a phase of 2 seconds.
    const double cycles = std::trunc(elapsed / cycle);
    // The remainder is taken in double and only that small result becomes an int, so a large cycle
    // count cannot overflow the conversion.
    frame.placeIndex = int(std::fmod(cycles, double(shown.size())));
    frame.place = shown[std::size_t(frame.placeIndex)];
    // Rounding in the subtraction could land just outside the cycle; nextafter gives the largest
    // double below it, so the phase stays under a full cycle.
    frame.phase = std::clamp(elapsed - cycles * cycle, 0.0, std::nextafter(cycle, 0.0));

    const PlaceSample& sample = placeSample(frame.place);
    const QStringList words = sample.spoken.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int n = int(words.size());
    // Words appear evenly over 2.4 seconds, the first at once. Of nine words, a phase of 1.2 gives
    // trunc(4.5) + 1 = 5; from 2.4 on the sum would be 10 or more, and min holds it at 9.
    frame.shownWords = std::min(int(std::trunc(n * frame.phase / wordsSeconds)) + 1, n);
    frame.listening = frame.phase < listeningSeconds;
    frame.result = frame.listening ? QStringLiteral("Listening…") : sample.written;
    frame.spokenLine = QStringLiteral("“") + words.mid(0, frame.shownWords).join(QLatin1Char(' '))
        + (frame.listening ? QStringLiteral("…") : QString()) + QStringLiteral("”");
    return frame;
}

double barHeight(int index, double time, bool listening)
{
    if (!listening)
        return 5.6;
    // The sine is moved from -1..1 to 0..1, then to heights from 4 to 24; bar 0 at time 0 is 14.
    // The index shifts each bar by 0.7 radians, which makes the wave travel.
    return 4 + 20 * (std::sin(0.7 * index + 7 * time) + 1) / 2;
}

QString accessibilityLabel(const std::vector<SetupPlace>& places)
{
    QStringList sentences;
    // Built from the whole samples and not from a frame, so the label stays the same while the
    // animation runs.
    for (SetupPlace place : shownPlaces(places)) {
        const PlaceSample& sample = placeSample(place);
        sentences << sample.name + QStringLiteral(", you say: ") + sample.spoken + QStringLiteral(". Cantomelle writes: ")
                + sample.written;
    }
    return QStringLiteral("Example. ") + sentences.join(QLatin1Char(' '));
}

} // namespace PlacesDemo

} // namespace cantomelle
