#pragma once

#include "platform/AnalyzerInput.h"
#include "runtime/AsyncStream.h"
#include "runtime/RawValueEnum.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace cantomelle {

// One result of the newer speech engine: volatile text that later pieces for the same audio
// replace, or settled text. Times are seconds on the timeline of the audio fed in.
struct LiveTranscriptPiece {
    QString text;
    double start = 0;
    double end = 0;
    bool isFinal = false;

    bool operator==(const LiveTranscriptPiece&) const = default;
};

// Why the newer engine is not used.
enum class LiveTranscriptionUnavailable { off, language, modelNotInstalled, format, failed, noAnswer };

template <> struct RawValueCases<LiveTranscriptionUnavailable> {
    using U = LiveTranscriptionUnavailable;
    static constexpr std::array<RawValueCase<U>, 6> cases { {
        { U::off, "off" },
        { U::language, "language" },
        { U::modelNotInstalled, "modelNotInstalled" },
        { U::format, "format" },
        { U::failed, "failed" },
        { U::noAnswer, "noAnswer" },
    } };
};

// Thrown by a source's prepare.
struct LiveTranscriptionUnavailableError : std::exception {
    explicit LiveTranscriptionUnavailableError(LiveTranscriptionUnavailable reason) : reason(reason) {}
    const char* what() const noexcept override { return "live transcription unavailable"; }
    LiveTranscriptionUnavailable reason;
};

// The error a speech engine reports, in the terms the stop side tells apart.
struct SpeechEngineError : std::exception {
    SpeechEngineError(QString domain, qint64 code, QString description)
        : domain(std::move(domain)), code(code), description(std::move(description)), utf8(this->description.toUtf8())
    {
    }
    const char* what() const noexcept override { return utf8.constData(); }

    static inline const QString lsrDomain = QStringLiteral("kLSRErrorDomain");
    static inline const QString assistantDomain = QStringLiteral("kAFAssistantErrorDomain");

    QString domain;
    qint64 code;
    QString description;
    QByteArray utf8;
};

// A prepared live transcription of the newer engine: the caller converts its audio into
// `audioFormat`, starts it on its own input stream, reads `pieces`, and ends it with `finish`
// or `cancel`. Finishing or cancelling ends `pieces`.
class LiveTranscription {
public:
    virtual ~LiveTranscription() = default;

    virtual AudioFormat audioFormat() const = 0;
    // In the order the engine reports them; ends with the engine's error when it fails.
    virtual AsyncStream<LiveTranscriptPiece> pieces() const = 0;
    // Starts the analysis on `input`; does not wait for the input to end. Throws SpeechEngineError.
    virtual QCoro::Task<void> start(AnalyzerInputStream input) = 0;
    // Finalises the results through the end of the input stream, then finishes.
    virtual QCoro::Task<void> finish() = 0;
    // Stops at once; never fails.
    virtual QCoro::Task<void> cancel() = 0;
};

// Prepares live transcriptions for a locale with speech hints; throws
// LiveTranscriptionUnavailableError.
struct LiveTranscriberSource {
    std::function<QCoro::Task<std::shared_ptr<LiveTranscription>>(QLocale locale, QStringList hints)> prepare;

    // The source used when the newer engine is switched off: answers `off` at once.
    static LiveTranscriberSource disabled();
};

} // namespace cantomelle
