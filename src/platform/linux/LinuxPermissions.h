#pragma once

#include "platform/SpeechAuthorization.h"

namespace cantomelle {

// Linux asks for neither speech recognition nor the microphone: both are authorised. A missing
// or busy microphone shows up when it is opened.
class LinuxPermissions final : public SpeechAuthorization {
public:
    AuthorizationStatus speechRecognitionStatus() const override { return AuthorizationStatus::authorized; }
    void requestSpeechRecognition(std::function<void(AuthorizationStatus)> answer) override;
    AuthorizationStatus microphoneStatus() const override { return AuthorizationStatus::authorized; }
    void requestMicrophone(std::function<void(bool)> answer) override;
};

} // namespace cantomelle
