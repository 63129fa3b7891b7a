#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace cantomelle {

// The video-meeting services' web domains, in the order they are compared.
inline constexpr std::array<QStringView, 12> videoMeetingDomains { u"zoom.us", u"meet.google.com",
    u"teams.microsoft.com", u"teams.live.com", u"webex.com", u"whereby.com", u"meet.jit.si", u"facetime.apple.com",
    u"chime.aws", u"gotomeeting.com", u"bluejeans.com", u"around.co" };

// The host is one of the domains or a sub-domain of one; case does not matter.
bool isVideoMeetingHost(const QString& host);

// A link to a video-meeting service is found in the present texts, each read up to its first
// 20,000 user-perceived characters: a URL with a scheme, or a bare host name.
bool containsVideoLink(const std::vector<std::optional<QString>>& texts);

} // namespace cantomelle
