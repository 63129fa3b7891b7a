/*
 * Defines typed tests that a sound output passes by accepting wave files and refusing other bytes.
 */
#pragma once

#include "platform/SoundOutput.h"
#include "support/WaveFixtures.h"

#include <gtest/gtest.h>

namespace cantomelle::test {

// What every SoundOutput must do, run against the fake and the real output alike.
template <class Output> class SoundOutputContract : public ::testing::Test {
protected:
    Output output;
};

TYPED_TEST_SUITE_P(SoundOutputContract);

TYPED_TEST_P(SoundOutputContract, MakesSoundsOfPlainWaveFiles)
{
    EXPECT_TRUE(this->output.makeSound(pcm16Wave({ 0, 1000, -1000, 0 })));
    EXPECT_TRUE(this->output.makeSound(pcm16Wave({ 0, 0, 500, 500 }, 22050, 2)));
    // 32-bit float with an empty data chunk: silence of no length still makes a sound.
    EXPECT_TRUE(this->output.makeSound(riffWave({ formatChunk(3, 1, 48000, 32), riffChunk("data", le32(0)) })));
}

TYPED_TEST_P(SoundOutputContract, RefusesWhatIsNoSound)
{
    EXPECT_FALSE(this->output.makeSound(QByteArray()));
    EXPECT_FALSE(this->output.makeSound(QByteArray("ID3\x03 not a wave file")));
    // Thirty bytes end inside the format chunk, which runs to byte 36.
    EXPECT_FALSE(this->output.makeSound(pcm16Wave({ 0, 1000 }).left(30)));
}

// A test missing from this list would not be run for any output.
REGISTER_TYPED_TEST_SUITE_P(SoundOutputContract, MakesSoundsOfPlainWaveFiles, RefusesWhatIsNoSound);

} // namespace cantomelle::test
