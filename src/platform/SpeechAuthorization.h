#pragma once

#include <functional>

namespace cantomelle {

enum class AuthorizationStatus { notDetermined, denied, restricted, authorized };

// Speech-recognition and microphone authorisation. Answers to requests may come on any thread.
class SpeechAuthorization {
public:
    virtual ~SpeechAuthorization() = default;

    virtual AuthorizationStatus speechRecognitionStatus() const = 0;
    virtual void requestSpeechRecognition(std::function<void(AuthorizationStatus)> answer) = 0;
    virtual AuthorizationStatus microphoneStatus() const = 0;
    virtual void requestMicrophone(std::function<void(bool granted)> answer) = 0;
};

} // namespace cantomelle
