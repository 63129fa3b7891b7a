#pragma once

#include "platform/MacPermissions.h"

namespace cantomelle {

// Linux asks for neither speech recognition nor the microphone: both are authorised. A missing
// or busy microphone shows up when it is opened.
class LinuxPermissions final : public MacPermissions {
public:
    MacAuthorizationStatus speechRecognitionStatus() const override { return MacAuthorizationStatus::authorized; }
    void requestSpeechRecognition(std::function<void(MacAuthorizationStatus)> answer) override;
    MacAuthorizationStatus microphoneStatus() const override { return MacAuthorizationStatus::authorized; }
    void requestMicrophone(std::function<void(bool)> answer) override;
};

} // namespace cantomelle
