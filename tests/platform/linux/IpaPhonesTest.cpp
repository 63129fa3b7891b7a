// espeak-ng's IPA for US English mapped to the speech model's phones.
#include "platform/linux/IpaPhones.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

struct IpaCase {
    const char* ipa;
    const char* phones; // empty: no pronunciation
};

void PrintTo(const IpaCase& c, std::ostream* out)
{
    *out << c.ipa;
}

class IpaPhonesTest : public testing::TestWithParam<IpaCase> { };

TEST_P(IpaPhonesTest, MapsEverySymbolOrRefusesTheWord)
{
    const auto phones = phonesFromIpa(QString::fromUtf8(GetParam().ipa));
    const QString expected = QString::fromUtf8(GetParam().phones);
    if (expected.isEmpty())
        EXPECT_FALSE(phones.has_value());
    else
        EXPECT_EQ(phones.value_or(QStringList {}).join(QLatin1Char(' ')), expected);
}

// What espeak-ng 1.51 answers for the fixture words, and a few made-up ones for the rest.
INSTANTIATE_TEST_SUITE_P(Symbols, IpaPhonesTest,
    testing::Values(IpaCase { "kjˈuːbɚnˌiːts", "K Y UW B ER N IY T S" }, // Kubernetes
        IpaCase { "ɡɹæfˈɑːnə", "G R AE F AA N AH" }, // Grafana
        IpaCase { "ʃɪvˈɔːn", "SH IH V AO N" }, // Siobhan
        IpaCase { "ɡˈɪt hˈʌb", "G IH T HH AH B" }, // GitHub
        IpaCase { "dʒˈoːɹdən", "JH AO R D AH N" }, // Jordan
        IpaCase { "zˈuːɹɪtʃ", "Z UW R IH CH" }, // Zürich
        IpaCase { "ɹˈeɪkdʒɐvˌɪk", "R EY K JH AH V IH K" }, // Reykjavik
        IpaCase { "kˈaʊɔlkzˌɪk", "K AW AO L K Z IH K" }, // Kowalczyk
        IpaCase { "naɪɹˈoʊbi", "N AY R OW B IY" }, // Nairobi
        IpaCase { "pˈoʊstɡɚz", "P OW S T G ER Z" }, // Postgres
        IpaCase { "bˈʌʔn̩", "B AH N" }, // button
        IpaCase { "lˈɪɾəl", "L IH T AH L" }, // little
        IpaCase { "bˈɑːɾl̩", "B AA T AH L" }, // bottle
        IpaCase { "ˌɑːɹɹˈɛf", "AA R EH F" }, // -rf
        IpaCase { "ðˈɛɹ θˈɜːz", "DH EH R TH ER Z" }, IpaCase { "mˈɛʒɚ jˈuːɡə", "M EH ZH ER Y UW G AH" },
        IpaCase { "sˈɪŋ tˈɔɪ", "S IH NG T OY" }, IpaCase { "wˈɪmɪnᵻz", "W IH M IH N IH Z" },
        IpaCase { "kˈaʊ pˈuːl", "K AW P UW L" }, IpaCase { "ˈɐkoʊ", "AH K OW" },
        IpaCase { "lˈɒx", "" }, // two symbols US English lacks
        IpaCase { "bˈeː", "" }, // a long e the model has no phone for
        IpaCase { "ˈˌ", "" }, // marks only
        IpaCase { "", "" }));

} // namespace
} // namespace cantomelle
