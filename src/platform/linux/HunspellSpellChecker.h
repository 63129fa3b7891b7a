#pragma once

#include "platform/SpellChecker.h"

#include <QString>

#include <map>
#include <memory>

class Hunspell;

namespace cantomelle {

// The spell checker over Hunspell dictionaries: "<folder>/<language>.aff" and ".dic", as the
// hunspell-en-us package installs them. Each language is loaded on first use; a language
// without a dictionary finds nothing misspelled. Main thread only.
class HunspellSpellChecker final : public SpellChecker {
public:
    explicit HunspellSpellChecker(QString dictionaryFolder = defaultDictionaryFolder());
    ~HunspellSpellChecker() override;

    static QString defaultDictionaryFolder();

    std::optional<TextRange> firstMisspelledRange(const QString& text, const QString& language) override;

    bool hasLanguage(const QString& language);

private:
    struct Dictionary;
    Dictionary* dictionary(const QString& language);

    QString m_folder;
    // A language whose dictionary could not be loaded maps to nullptr.
    std::map<QString, std::unique_ptr<Dictionary>> m_dictionaries;
};

} // namespace cantomelle
