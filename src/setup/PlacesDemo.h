#pragma once

#include "setup/SetupPlace.h"

#include <QString>

#include <vector>

namespace cantomelle {

// What the example of one place says: its name and symbol, the words as spoken and the text
// as written.
struct PlaceSample {
    QString name;
    QString symbol;
    QString spoken;
    QString written;
};

const PlaceSample& placeSample(SetupPlace place);

// One frame of the looping example, as a pure function of the time since it came on screen.
struct PlacesDemoFrame {
    SetupPlace place = SetupPlace::other;
    int placeIndex = 0;
    int placeCount = 1;
    // Seconds into this place's cycle.
    double phase = 0;
    int shownWords = 1;
    bool listening = true;
    // The result box: "Listening…" while listening, then the written text.
    QString result;
    // The words so far in curly quotes, with an ellipsis while listening.
    QString spokenLine;

    bool operator==(const PlacesDemoFrame&) const = default;
};

namespace PlacesDemo {

inline constexpr double wordsSeconds = 2.4;
inline constexpr double listeningSeconds = 2.6;
inline constexpr double framesPerSecond = 30;
inline constexpr int barCount = 22;

// An empty list counts as [other].
std::vector<SetupPlace> shownPlaces(const std::vector<SetupPlace>& places);
// Reduced motion holds the first place finished; a time before the start counts as zero.
double elapsed(double sinceStart, double cycle, bool reduceMotion);
PlacesDemoFrame frame(const std::vector<SetupPlace>& places, double elapsed, double cycle);
// The height of level bar `index` in points: a moving wave while listening, flat after.
double barHeight(int index, double time, bool listening);
// What a screen reader says of the whole example.
QString accessibilityLabel(const std::vector<SetupPlace>& places);

} // namespace PlacesDemo

} // namespace cantomelle
