/*
 * Checks how sway's replies are read: finding the focused window in a JSON tree, accepting a
 * subscription, and cutting a byte stream into messages. The tree cases run as a table in which
 * each row ends in a window, in no window, or in an error. The reader is fed with append() and
 * asked with next(), whose result is an error, nothing yet, or one whole message.
 */
#include "platform/linux/SwayIpc.h"

#include <gtest/gtest.h>

#include <string>

namespace cantomelle {
namespace {

using SwayIpc::Error;
using SwayIpc::Window;

// A tree as sway 1.7 gives it: root, output, workspace, then the windows.
QByteArray treeWith(const std::string& windows)
{
    // The windows go in as raw JSON, so a caller can pass several, separated by commas, or one
    // that is malformed on purpose.
    return QByteArray::fromStdString(R"({"id":1,"type":"root","focused":false,"nodes":[{"id":2,"type":"output",)"
                                     R"("focused":false,"nodes":[{"id":3,"type":"workspace","focused":false,)"
                                     R"("nodes":[)"
        + windows + R"(],"floating_nodes":[]}]}]})");
}

// A row with neither window nor error expects a valid answer that no window has the focus.
struct TreeCase {
    const char* name;
    QByteArray tree;
    // The focused window; nothing when the focus is on none.
    std::optional<Window> window;
    // When set, the search must fail with this, and window is not looked at.
    std::optional<Error> error;
};

void PrintTo(const TreeCase& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<TreeCase> treeCases()
{
    // An unfocused window put ahead of the focused one, so taking the first window found would
    // fail the row.
    const std::string editor = R"({"id":4,"type":"con","focused":false,"pid":300,"app_id":"org.gnome.TextEditor"})";
    // A pid out of range gives no window, but a pid of the wrong JSON type is an error. 4294967296
    // is 2 to the 32nd and would become 0 if cut to 32 bits. A bad name, by contrast, costs only
    // the name: with a control character, 300 letters or a list in its place, the window still
    // comes back with its pid. Two focused nodes are an error because neither can be preferred.
    return {
        { "foot_focused", treeWith(editor + R"(,{"id":5,"type":"con","focused":true,"pid":301,"app_id":"foot"})"),
            Window { 301, QStringLiteral("foot") }, std::nullopt },
        { "xwayland_class",
            treeWith(R"({"id":6,"focused":true,"pid":302,"app_id":null,"window_properties":{"class":"XTerm"}})"),
            Window { 302, QStringLiteral("XTerm") }, std::nullopt },
        { "floating_window",
            QByteArray(R"({"id":1,"focused":false,"nodes":[],"floating_nodes":[{"id":7,"focused":true,"pid":9}]})"),
            Window { 9, std::nullopt }, std::nullopt },
        { "empty_workspace_focused",
            QByteArray(R"({"id":1,"focused":false,"nodes":[{"id":3,"type":"workspace","focused":true}]})"),
            std::nullopt, std::nullopt },
        { "nothing_focused", treeWith(editor), std::nullopt, std::nullopt },
        { "pid_zero", treeWith(R"({"focused":true,"pid":0,"app_id":"foot"})"), std::nullopt, std::nullopt },
        { "pid_negative", treeWith(R"({"focused":true,"pid":-4,"app_id":"foot"})"), std::nullopt, std::nullopt },
        { "pid_past_32_bits", treeWith(R"({"focused":true,"pid":4294967296,"app_id":"foot"})"), std::nullopt,
            std::nullopt },
        { "name_with_control_character", treeWith(R"({"focused":true,"pid":40,"app_id":"fo\u0007ot"})"),
            Window { 40, std::nullopt }, std::nullopt },
        { "name_too_long", treeWith(R"({"focused":true,"pid":41,"app_id":")" + std::string(300, 'a') + R"("})"),
            Window { 41, std::nullopt }, std::nullopt },
        { "name_not_text", treeWith(R"({"focused":true,"pid":42,"app_id":["foot"]})"), Window { 42, std::nullopt },
            std::nullopt },
        { "pid_as_text", treeWith(R"({"focused":true,"pid":"301","app_id":"foot"})"), std::nullopt,
            Error::unexpectedShape },
        { "focused_not_boolean", treeWith(R"({"focused":"yes","pid":301})"), std::nullopt, Error::unexpectedShape },
        { "nodes_not_a_list", QByteArray(R"({"focused":false,"nodes":{"focused":true,"pid":3}})"), std::nullopt,
            Error::unexpectedShape },
        { "node_not_an_object", QByteArray(R"({"focused":false,"nodes":[1,2]})"), std::nullopt,
            Error::unexpectedShape },
        { "two_focused", treeWith(R"({"focused":true,"pid":5},{"focused":true,"pid":6})"), std::nullopt,
            Error::ambiguousFocus },
        { "root_a_list", QByteArray("[]"), std::nullopt, Error::unexpectedShape },
        { "not_json", QByteArray("{\"focused\":tru"), std::nullopt, Error::notJson },
        { "empty", QByteArray(), std::nullopt, Error::notJson },
        { "nested_too_deep", QByteArray::fromStdString(std::string(5000, '[') + std::string(5000, ']')), std::nullopt,
            Error::notJson },
    };
}

class SwayTreeTest : public ::testing::TestWithParam<TreeCase> { };

TEST_P(SwayTreeTest, TheFocusedWindowOrAClearError)
{
    const TreeCase& row = GetParam();
    const Result<std::optional<Window>, Error> found = SwayIpc::focusedWindow(row.tree);
    if (row.error) {
        // Past this line the value would not exist, so the row is finished here whatever its
        // window says.
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error(), *row.error);
        EXPECT_FALSE(SwayIpc::describe(found.error()).isEmpty());
        return;
    }
    // The streamed text is evaluated only when the assertion fails, so error() is not called on a
    // good result.
    ASSERT_TRUE(found) << SwayIpc::describe(found.error()).toStdString();
    EXPECT_EQ(*found, row.window);
}

INSTANTIATE_TEST_SUITE_P(Replies, SwayTreeTest, ::testing::ValuesIn(treeCases()),
    [](const ::testing::TestParamInfo<TreeCase>& row) { return std::string(row.param.name); });

TEST(SwayIpcSubscriptionTest, OnlyAnAcceptedSubscriptionCounts)
{
    EXPECT_TRUE(SwayIpc::subscriptionAccepted(R"({"success":true})"));
    // The text "true" is not the boolean, and a missing field is no consent. The last reply does
    // say true, but its 5000 bytes of padding make it too long to be believed.
    for (const QByteArray& refused : { QByteArray(R"({"success":false})"), QByteArray(R"({"success":"true"})"),
             QByteArray(R"([true])"), QByteArray("{}"), QByteArray("not json"),
             QByteArray(R"({"success":true,"pad":")" + QByteArray(5000, 'x') + R"("})") })
        EXPECT_FALSE(SwayIpc::subscriptionAccepted(refused)) << refused.left(40).toStdString();
}

TEST(SwayIpcReaderTest, MessagesComeWholeWhateverPiecesTheyArriveIn)
{
    const QByteArray stream
        = SwayIpc::encode(SwayIpc::getTree, "{}") + SwayIpc::encode(SwayIpc::eventBit | 3, R"({"change":"focus"})");
    SwayIpc::Reader reader;
    std::vector<SwayIpc::Message> messages;
    // One byte at a time is the hardest split: headers and payloads are all cut. A single next()
    // for each byte is enough, since one byte can complete at most one message.
    for (const char byte : stream) {
        reader.append(QByteArray(1, byte));
        auto next = reader.next();
        ASSERT_TRUE(next);
        // The outer result tells whether the stream is still good, the inner optional whether a
        // message is complete. For most bytes it is empty.
        if (*next)
            messages.push_back(**next);
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, SwayIpc::getTree);
    EXPECT_EQ(messages[0].payload, "{}");
    EXPECT_EQ(messages[1].type, SwayIpc::eventBit | 3);
    EXPECT_EQ(messages[1].payload, R"({"change":"focus"})");
}

TEST(SwayIpcReaderTest, AnotherProtocolOrAnOversizedPayloadIsRefusedBeforeItIsRead)
{
    SwayIpc::Reader stranger;
    stranger.append("HTTP/1.1 200 OK\r\n");
    ASSERT_FALSE(stranger.next());
    // Asked a second time, the reader still refuses: the error does not wear off.
    EXPECT_EQ(stranger.next().error(), Error::notSway);

    SwayIpc::Reader early;
    // Four bytes, fewer than a header, yet the fourth already differs from the "i3-ipc" that opens
    // a message.
    early.append("i3-x");
    EXPECT_EQ(early.next().error(), Error::notSway) << "known wrong from its first bytes";

    // Four gigabytes announced: refused on the header, nothing is waited for.
    QByteArray huge = SwayIpc::encode(SwayIpc::getTree, QByteArray());
    // The length follows the six bytes of "i3-ipc". Four bytes of 0xff make it 4294967295 in
    // either byte order, with no payload behind it.
    huge.replace(6, 4, QByteArray(4, '\xff'));
    SwayIpc::Reader oversized;
    oversized.append(huge);
    EXPECT_EQ(oversized.next().error(), Error::payloadTooLarge);
}

} // namespace
} // namespace cantomelle
