/*
 * Exercises InputDiagnostics, which passes each recorded event to a receipt callback and also
 * writes a log line, but only if logging was requested by a program argument and its time window
 * is still open. The clock is moved by hand, so the tests can land exactly on the edge of that
 * window.
 */
#include "input/shortcuts/InputDiagnostics.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace cantomelle {
namespace {

class InputDiagnosticsTest : public test::ManualClockTest {
protected:
    std::unique_ptr<InputDiagnostics> make(bool loggingOn)
    {
        return std::make_unique<InputDiagnostics>(
            loggingOn, [this](int code, const QUuid& id) { receipt.emplace_back(code, id); },
            [this](const QString& line) { lines.push_back(line); });
    }

    std::vector<std::pair<int, QUuid>> receipt;
    QStringList lines;
};

TEST_F(InputDiagnosticsTest, WithoutTheArgumentNothingIsLoggedButTheReceiptHearsEverything)
{
    auto diagnostics = make(InputDiagnostics::loggingRequested({QStringLiteral("cantomelle")}));
    const QUuid dictation = QUuid::createUuid();
    int evaluated = 0;
    // Both callables bump the same counter, so even one needless measurement would show.
    diagnostics->record(InputDiagnosticEvent::pastePosted, dictation, [&] { return ++evaluated; }, [&] { return ++evaluated; });
    diagnostics->record(InputDiagnosticEvent::toggle);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(evaluated, 0) << "values are measured only for a written line";
    ASSERT_EQ(receipt.size(), 2u);
    EXPECT_EQ(receipt[0], std::make_pair(47, dictation));
    // An event recorded without a dictation reaches the receipt with a null id.
    EXPECT_EQ(receipt[1], std::make_pair(15, QUuid()));
}

TEST_F(InputDiagnosticsTest, LogsForSixHundredSecondsFromTheFirstRecord)
{
    auto diagnostics = make(InputDiagnostics::loggingRequested({QStringLiteral("cantomelle"), QStringLiteral("--input-diagnostic")}));
    // The window opens at the first record, not at construction, so these 50 s do not count. A
    // record 599.9 s after the first is still logged; the further 0.1 s reaches 600, which is
    // already outside.
    clock.advance(Seconds(50));
    diagnostics->record(InputDiagnosticEvent::function, {}, [] { return 1; }, [] { return 0; });
    EXPECT_EQ(lines, QStringList{QStringLiteral("event=function value=1 auxiliary=0")});
    clock.advance(Seconds(599.9));
    diagnostics->recordValue(InputDiagnosticEvent::insertion, {}, [] { return -25205; });
    EXPECT_EQ(lines.last(), QStringLiteral("event=insertion value=-25205 auxiliary=0"));
    clock.advance(Seconds(0.1));
    diagnostics->record(InputDiagnosticEvent::captured);
    EXPECT_EQ(lines.size(), 2) << "the window is closed at 600 s";
    EXPECT_EQ(receipt.size(), 3u);
}

TEST(InputDiagnosticEvents, NamesFollowTheCodes)
{
    EXPECT_EQ(inputDiagnosticEventName(InputDiagnosticEvent::installed), QStringLiteral("installed"));
    // Casting from numbers ties each name to its code, so an event inserted in the middle of the
    // enum would shift the later ones and fail here.
    EXPECT_EQ(inputDiagnosticEventName(InputDiagnosticEvent(10)), QStringLiteral("clipboardSnapshotFailed"));
    EXPECT_EQ(inputDiagnosticEventName(InputDiagnosticEvent(29)), QStringLiteral("targetChangedApp"));
    EXPECT_EQ(inputDiagnosticEventName(InputDiagnosticEvent(38)), QStringLiteral("detectorState"));
    EXPECT_EQ(inputDiagnosticEventName(InputDiagnosticEvent(47)), QStringLiteral("pastePosted"));
}

} // namespace
} // namespace cantomelle
