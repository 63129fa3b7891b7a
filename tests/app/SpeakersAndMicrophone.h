#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace cantomelle::test {

// A PulseAudio server of the test's own with two null outputs: "speakers", the default
// output, and "mic", whose monitor backs the default input "vmic". What is played into
// "mic" is what a program recording from the default input hears; what a program plays
// comes out of "speakers.monitor". The microphone runs from the start, as a real one does: a
// null output's monitor hands its first recording nothing for its first two seconds and
// drops what was played into it meanwhile, which would cut a sentence spoken at a shortcut.
class SpeakersAndMicrophone {
public:
    // Nothing when the server or its tools are not there.
    static std::unique_ptr<SpeakersAndMicrophone> start();
    ~SpeakersAndMicrophone();

    // For the programs that should use it.
    QString serverAddress() const;
    // Starts playing 16 kHz mono 16-bit raw audio into "mic"; `finished` says when it is done.
    bool playIntoMicrophone(const QString& rawFile);
    bool playbackFinished() const;

private:
    SpeakersAndMicrophone() = default;
    bool waitUntilReady();
    // Records from the default input until it delivers audio, and keeps it recording.
    bool keepMicrophoneRunning();
    bool run(const QString& program, const QStringList& arguments);
    QProcessEnvironment clientEnvironment() const;

    QTemporaryDir m_runtimeFolder;
    QProcess m_server;
    QProcess m_playback;
    QProcess m_microphoneRecorder;
};

// Listens to "speakers.monitor" and counts the sounds it hears: a sound starts with a sample
// above the threshold after at least 0.1 s of quiet.
class SpeakerListener {
public:
    explicit SpeakerListener(const SpeakersAndMicrophone& audio);
    ~SpeakerListener();

    // Waits until the recorder delivers audio at all.
    bool start();
    int soundsHeard();
    // No sound is going on: none was heard yet, or the last one was followed by 0.1 s of quiet.
    bool isQuiet();

private:
    void take();

    QProcess m_recorder;
    QByteArray m_partial;
    bool m_inSound = false;
    qint64 m_quietSamples = 0;
    qint64 m_samples = 0;
    int m_sounds = 0;
};

} // namespace cantomelle::test
