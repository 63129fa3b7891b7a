#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace cantomelle {

// Why an online backup transcription gave no words, as the recorder reports it. Both routes
// end in it: the own key throws it, the router maps the account route's failures into it.
class SpeechBackupError : public std::exception {
public:
    enum class Kind {
        keyMissing,
        keyRejected,
        limited,
        unavailable,
        noSpeech,
        silentMicrophone,
        signInRequired,
        consentRequired,
        dailyLimit,
        tooLong,
    };

    explicit SpeechBackupError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return "speech backup failure"; }

    // The case name, also the failure log line's reason.
    static const char* name(Kind kind);
    // The case of `error`, or `unavailable` for an error of another type.
    static Kind kindOf(const std::exception_ptr& error);
    // The case name of `error`, or "other".
    static const char* reason(const std::exception_ptr& error);
    // The status line's full sentence.
    static QString message(const std::exception_ptr& error);
    // The capsule's two lines.
    static QString shortMessage(const std::exception_ptr& error);
    // `noSpeech` for a recording that never rose above 1 % of full scale is a silent microphone.
    static std::exception_ptr refinedForSilence(const std::exception_ptr& error, const QByteArray& wav);

private:
    Kind m_kind;
};

} // namespace cantomelle
