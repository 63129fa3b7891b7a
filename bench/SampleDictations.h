// Made-up dictations for filling a library history in benchmarks: the same seed gives the
// same history, so runs stay comparable.
#pragma once

#include "store/CaptureResult.h"

#include <random>
#include <vector>

namespace cantomelle {

enum class SampleSyncOrigins { none, onHalf };

// One dictation of 1 to 4 sentences with its recognition and clean-up details; with `onHalf`
// about half of them also carry a local sync origin.
CaptureResult sampleDictation(std::mt19937& random, double createdAt, SampleSyncOrigins syncOrigins);
// `count` of them from the seed, a minute apart, the first made at `newest`.
std::vector<CaptureResult> sampleDictations(int count, unsigned seed, double newest, SampleSyncOrigins syncOrigins);

} // namespace cantomelle
