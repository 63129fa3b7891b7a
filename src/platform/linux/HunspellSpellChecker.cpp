/*
 * Finds the first word of a text that a language's Hunspell dictionary rejects. ICU splits the
 * text at word boundaries, and each piece made of letters is encoded for the dictionary and looked
 * up. Load results are cached for the object's lifetime, failures included, so a dictionary
 * installed later is not noticed by the same object.
 */
#include "platform/linux/HunspellSpellChecker.h"

#include "runtime/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <hunspell.hxx>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace cantomelle {

struct HunspellSpellChecker::Dictionary {
    std::unique_ptr<Hunspell> hunspell;
    bool utf8 = true;

    bool knows(QStringView word) const
    {
        // Hunspell expects the dictionary's own encoding: an accented letter sent as UTF-8 to a
        // Latin-1 dictionary would be read as two characters.
        const QByteArray bytes = utf8 ? word.toUtf8() : word.toLatin1();
        return hunspell->spell(std::string(bytes.constData(), std::size_t(bytes.size())));
    }
};

namespace {

// A language names files in the dictionary folder: only a plain code such as "en_US" may.
bool isLanguageCode(const QString& language)
{
    // Neither a dot nor a slash can match, so "../en" cannot lead out of the folder.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{2,8}(?:[_-][A-Za-z0-9]{2,8})*$"));
    return code.match(language).hasMatch();
}

} // namespace

HunspellSpellChecker::HunspellSpellChecker(QString dictionaryFolder) : m_folder(std::move(dictionaryFolder))
{
}

HunspellSpellChecker::~HunspellSpellChecker() = default;

QString HunspellSpellChecker::defaultDictionaryFolder()
{
    return QStringLiteral("/usr/share/hunspell");
}

// The map keeps ownership, and entries are not removed, so the pointer stays valid as long as this
// object.
HunspellSpellChecker::Dictionary* HunspellSpellChecker::dictionary(const QString& language)
{
    if (const auto found = m_dictionaries.find(language); found != m_dictionaries.end())
        return found->second.get();
    std::unique_ptr<Dictionary> loaded;
    // "en-US" and "en_US" name the same files but are cached separately, under the spelling given.
    const QString base = QDir(m_folder).filePath(QString(language).replace(u'-', u'_'));
    const QFileInfo aff(base + QStringLiteral(".aff"));
    const QFileInfo dic(base + QStringLiteral(".dic"));
    if (isLanguageCode(language) && aff.isFile() && dic.isFile()) {
        auto hunspell = std::make_unique<Hunspell>(
            QFile::encodeName(aff.filePath()).constData(), QFile::encodeName(dic.filePath()).constData());
        const QString encoding = QString::fromStdString(hunspell->get_dict_encoding()).toUpper();
        // Only these two encodings can be produced by knows; a dictionary in another one counts as
        // unavailable.
        if (encoding == u"UTF-8" || encoding == u"ISO8859-1") {
            loaded = std::make_unique<Dictionary>();
            loaded->hunspell = std::move(hunspell);
            loaded->utf8 = encoding == u"UTF-8";
        }
    }
    if (!loaded)
        qCWarning(lcRecognition()).noquote() << QStringLiteral("Spell checker unavailable language=%1").arg(language);
    return m_dictionaries.emplace(language, std::move(loaded)).first->second.get();
}

bool HunspellSpellChecker::hasLanguage(const QString& language)
{
    return dictionary(language) != nullptr;
}

std::optional<TextRange> HunspellSpellChecker::firstMisspelledRange(const QString& text, const QString& language)
{
    Dictionary* checker = dictionary(language);
    if (!checker || text.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getUS(), status));
    if (U_FAILURE(status))
        return std::nullopt;
    // Shares the string's UTF-16 buffer without copying, so ICU's offsets are also QString
    // positions.
    const icu::UnicodeString input(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    words->setText(input);
    int32_t start = words->first();
    // In "a teh" the boundaries 0, 1, 2 and 5 give "a", a space and "teh"; rejecting the last
    // returns start 2, length 3.
    for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
        // Letters, with or without digits; numbers, spaces and punctuation are never misspelled.
        if (words->getRuleStatus() < UBRK_WORD_LETTER)
            continue;
        const QStringView word = QStringView(text).mid(start, end - start);
        if (!checker->knows(word))
            return TextRange { start, end - start };
    }
    return std::nullopt;
}

} // namespace cantomelle
