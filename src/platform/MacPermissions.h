#pragma once

#include <functional>

namespace cantomelle {

enum class MacAuthorizationStatus { notDetermined, denied, restricted, authorized };

// Speech-recognition and microphone authorisation. Answers to requests may come on any thread.
class MacPermissions {
public:
    virtual ~MacPermissions() = default;

    virtual MacAuthorizationStatus speechRecognitionStatus() const = 0;
    virtual void requestSpeechRecognition(std::function<void(MacAuthorizationStatus)> answer) = 0;
    virtual MacAuthorizationStatus microphoneStatus() const = 0;
    virtual void requestMicrophone(std::function<void(bool granted)> answer) = 0;
};

} // namespace cantomelle
