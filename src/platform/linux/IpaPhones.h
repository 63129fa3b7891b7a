#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace cantomelle {

// The en-US model's phones ("K", "UW", …) for espeak-ng's IPA of one word, such as
// "kjˈuːbɚnˌiːts". Stress, length and syllable marks and glottal stops carry nothing the model
// hears; a symbol the table lacks leaves the word without a pronunciation.
std::optional<QStringList> phonesFromIpa(const QString& ipa);

} // namespace cantomelle
