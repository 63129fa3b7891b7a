// What a later launch hands to the running program over its local socket, and the links among
// those arguments: a message that decodes is the encoding of what it decoded to, and an import
// link names the same item after it is written out and parsed again.
#include "FuzzSupport.h"

#include "app/UrlRoute.h"
#include "shareinbox/InstanceChannel.h"
#include "shareinbox/ShareInbox.h"

using namespace cantomelle;

namespace {

void checkLinks(const QStringList& arguments)
{
    for (const QUrl& link : UrlRoute::linksIn(arguments)) {
        const std::optional<QUuid> item = ShareInbox::itemID(link);
        const std::vector<QUrl> again = UrlRoute::linksIn({ link.toString(QUrl::FullyEncoded) });
        fuzz::require(again.size() == 1, "a link written out is still a link");
        fuzz::require(ShareInbox::itemID(again.front()) == item, "a link written out names the same item");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    if (const std::optional<QStringList> arguments = InstanceChannel::decode(input)) {
        fuzz::require(InstanceChannel::encode(*arguments) == input, "a hand-over is the encoding of its arguments");
        checkLinks(*arguments);
    }
    // The same bytes as one argument: a link a file manager or browser opened.
    checkLinks({ QString::fromUtf8(input) });
    return 0;
}
