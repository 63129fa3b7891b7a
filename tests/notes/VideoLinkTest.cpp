/*
 * Checks that video meeting links are recognised by their host within an event's texts. The table
 * runs containsVideoLink over lists of optional texts, while the last test runs isVideoMeetingHost
 * over videoMeetingDomains itself, so a domain added there is tested without a new row.
 */
#include "notes/VideoLink.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct LinkCase {
    const char* name;
    std::vector<std::optional<QString>> texts;
    bool expected;
};

class VideoLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(VideoLinkTest, FindsAKnownServiceInAnyText)
{
    EXPECT_EQ(containsVideoLink(GetParam().texts), GetParam().expected);
}

// Puts the text third, after two absent ones, so a match also shows that absent texts are passed
// over.
std::vector<std::optional<QString>> inNotes(const char* notes)
{
    return { std::nullopt, std::nullopt, QString::fromUtf8(notes) };
}

// A domain counts only where a host can begin: not after a letter, an underscore or an @, nor
// inside another host's path or query. Only the first 20,000 characters are searched: 19,980
// spaces plus the 11 of the link fit, while after 19,995 spaces the cut leaves just "zoom.".
INSTANTIATE_TEST_SUITE_P(Cases, VideoLinkTest,
    testing::Values(LinkCase { "schemeUrl", inNotes("Join: https://zoom.us/j/123456"), true },
        LinkCase { "subDomain", inNotes("https://us02web.zoom.us/j/1?pwd=x"), true },
        LinkCase { "upperCaseHost", inNotes("HTTPS://MEET.GOOGLE.COM/abc-defg-hij"), true },
        LinkCase { "bareHost", inNotes("Dial in at meet.google.com/abc-defg-hij"), true },
        LinkCase { "bareSubDomain", inNotes("acme.webex.com/meet/pat"), true },
        LinkCase { "teamsBusiness", inNotes("<https://teams.microsoft.com/l/meetup-join/1>"), true },
        LinkCase { "teamsConsumer", inNotes("https://teams.live.com/meet/9"), true },
        LinkCase { "eachService", inNotes("whereby.com/r meet.jit.si/x"), true },
        LinkCase { "sameLettersNoDot", inNotes("https://notzoom.us/j/1"), false },
        LinkCase { "bareSameLettersNoDot", inNotes("fakewebex.com"), false },
        LinkCase { "domainOnlyInQuery", inNotes("https://example.com/?next=zoom.us"), false },
        LinkCase { "emailAddress", inNotes("write to pat@zoom.us"), false },
        LinkCase { "wordBeforeHost", inNotes("xyz_zoom.us"), false },
        LinkCase { "otherHost", inNotes("https://example.com/zoom.us"), false },
        LinkCase { "noText", { std::nullopt, std::nullopt, std::nullopt }, false },
        LinkCase { "fromUrl", { QStringLiteral("https://around.co/r/team"), std::nullopt, std::nullopt }, true },
        LinkCase { "fromLocation", { std::nullopt, QStringLiteral("chime.aws/123"), std::nullopt }, true },
        LinkCase { "plainRoom", { std::nullopt, QStringLiteral("Room 4.2"), QStringLiteral("Bring slides") }, false },
        LinkCase { "within20000", { QString(19'980, u' ') + QStringLiteral("zoom.us/j/1") }, true },
        LinkCase { "past20000", { QString(20'000, u' ') + QStringLiteral("zoom.us/j/1") }, false },
        LinkCase { "cutAcrossTheHost", { QString(19'995, u' ') + QStringLiteral("zoom.us") }, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VideoMeetingHostTest, MatchesEveryDomainAndItsSubDomainsOnly)
{
    for (QStringView domain : videoMeetingDomains) {
        EXPECT_TRUE(isVideoMeetingHost(domain.toString())) << domain.toString().toStdString();
        EXPECT_TRUE(isVideoMeetingHost(QStringLiteral("a.b.") + domain.toString().toUpper()));
        // Without a dot before it, the extra letter makes a different domain, not a subdomain.
        EXPECT_FALSE(isVideoMeetingHost(QStringLiteral("x") + domain.toString()));
    }
    EXPECT_FALSE(isVideoMeetingHost(QString()));
}

} // namespace
