/*
 * Both requests are granted without asking anyone, and the answer goes through postToMain instead
 * of being called directly by the request.
 */
#include "platform/linux/LinuxPermissions.h"

#include "runtime/MainThread.h"

namespace cantomelle {

void LinuxPermissions::requestSpeechRecognition(std::function<void(AuthorizationStatus)> answer)
{
    postToMain([answer = std::move(answer)] { answer(AuthorizationStatus::authorized); });
}

void LinuxPermissions::requestMicrophone(std::function<void(bool)> answer)
{
    postToMain([answer = std::move(answer)] { answer(true); });
}

} // namespace cantomelle
