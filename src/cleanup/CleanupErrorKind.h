#pragma once

#include "platform/LanguageModelError.h"

#include <QString>

namespace cantomelle {

// A short, stable name of a language-model failure for the history: the error's type and
// its case ("GenerationError.rateLimited") or code ("ModelError#-3"), of at most 80
// ASCII letters, digits and ". _ # -".
QString cleanupErrorKind(const LanguageModelError& error);

} // namespace cantomelle
