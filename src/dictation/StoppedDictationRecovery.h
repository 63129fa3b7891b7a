#pragma once

#include "platform/SpeechRecognizer.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace cantomelle {

class LibraryStore;
class StoppedDictationFile;

// The words of a stopped dictation's audio (16 kHz mono 16-bit WAV) as the on-device engine
// hears them; empty when it hears none or cannot take the audio.
QCoro::Task<QString> transcribeStoppedAudio(QByteArray wav, QString locale, SpeechRecognizerFactory engine);

// At launch, once the store has loaded: a dictation an earlier run stopped and lost before
// its words came is put into words and kept in the history as its checkpoint would have kept
// it; then its audio goes. A dictation the history already holds, or audio with no words,
// only loses its audio, as does one the history no longer takes; a checkpoint the store
// could not write keeps it for the next launch.
// A store let go meanwhile ends it.
QCoro::Task<void> finishStoppedDictation(
    std::shared_ptr<StoppedDictationFile> file, QPointer<LibraryStore> store, SpeechRecognizerFactory engine);

} // namespace cantomelle
