#include "personalize/CorrectionWordChecks.h"

#include "personalize/PhoneticWordKeys.h"
#include "runtime/Text.h"

namespace cantomelle {

namespace {

constexpr std::size_t kLongestWord = 64;

// The folded word as a list of characters.
std::vector<QString> foldedCharacters(QStringView word)
{
    const QString folded = foldCaseAndDiacritics(word.toString());
    std::vector<QString> list;
    for (QStringView character : characters(folded))
        list.push_back(character.toString());
    return list;
}

} // namespace

bool isNearMissSpelling(QStringView first, QStringView second)
{
    const std::vector<QString> a = foldedCharacters(first);
    const std::vector<QString> b = foldedCharacters(second);
    if (a.size() > kLongestWord || b.size() > kLongestWord)
        return false;
    if (a == b)
        return true;
    if (a.size() < 4 || b.size() < 4)
        return false;
    const std::size_t longer = std::max(a.size(), b.size());
    if (longer - std::min(a.size(), b.size()) > 2)
        return false;
    const int distance = DictionaryNearMatch::editDistance(a, b);
    return distance <= 2 && double(distance) / double(longer) <= 0.4;
}

bool soundsLikeCapitalisedName(QStringView original, QStringView spelling)
{
    const std::vector<QStringView> list = characters(spelling);
    if (list.size() <= 2 || !isUpperCaseCharacter(list.front()))
        return false;
    return DictionaryNearMatch::soundDistance(original, spelling) <= 0.5
        && DictionaryNearMatch::skeleton(DictionaryNearMatch::sound(original))
        == DictionaryNearMatch::skeleton(DictionaryNearMatch::sound(spelling));
}

bool hasSeveralCapitals(QStringView word)
{
    int capitals = 0;
    for (QStringView character : characters(word)) {
        if (isUpperCaseCharacter(character) && ++capitals >= 2)
            return true;
    }
    return false;
}

} // namespace cantomelle
