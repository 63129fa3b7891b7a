// Stops a dictation whose destination, focused field and insertion answer only when it lets
// them, and kills itself with SIGKILL at one moment of what follows Stop. The library writes
// issued before that moment are let finish first: what the next launch finds shows what had
// been issued by then, not how fast a disk is.
//
// Usage: dictation_stop_child <library file> <moment> <folder for its temporary files>
// Moments: destination, field, lastWords, insertion, delivered; withoutWords, just after a Stop
// that came before any words.

#include "StopSideFixture.h"

#include "runtime/OneShot.h"
#include "support/ChildProcess.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace cantomelle::test {
namespace {

using namespace std::chrono_literals;

QString g_library;
QString g_moment;

template <class T>
QCoro::Task<T> whenAnswered(OneShot<T> answer)
{
    co_return co_await answer;
}

class StopCrashChild : public StopSideTest {
protected:
    void SetUp() override
    {
        libraryFile = g_library;
        StopSideTest::SetUp();
    }

    void dieAt(const char* moment)
    {
        if (g_moment != QLatin1String(moment))
            return;
        test::waitFor(store->writesFinished());
        ::kill(::getpid(), SIGKILL);
    }

    void reach(const char* moment)
    {
        reached = QLatin1String(moment);
    }

    QString reached;
};

TEST_F(StopCrashChild, DiesAfterAStopBeforeAnyWords)
{
    allowBackup();
    listen();
    speakForASecond();
    recorder->toggle();
    pumpUntil([this] { return QFile::exists(stoppedDictations->path()); });
    dieAt("withoutWords");
}

TEST_F(StopCrashChild, DiesAtItsMoment)
{
    // Without a destination the automatic route reads the focused field as well.
    preference.automatic = true;
    listen();
    hear(QStringLiteral("words said before the stop"));
    OneShot<std::optional<Target>> destination;
    OneShot<std::optional<FocusedField>> field;
    OneShot<InsertionResult> insertion;
    captureTargetThrough = [&](QUuid, std::function<void()>) {
        reach("destination");
        return whenAnswered(destination);
    };
    readFocusedFieldThrough = [&] {
        reach("field");
        return whenAnswered(field);
    };
    insertThrough = [&](QString, std::optional<Target>, JoiningSpace, CancelToken) {
        reach("insertion");
        return whenAnswered(insertion);
    };

    recorder->toggle();
    pumpUntil([&] { return reached == QLatin1String("destination"); });
    dieAt("destination");
    destination.complete(std::nullopt);
    pumpUntil([&] { return reached == QLatin1String("field"); });
    dieAt("field");
    field.complete(std::nullopt);
    runUntilIdle();

    clock.advance(3s);
    ASSERT_EQ(recorder->state(), QStringLiteral("Finishing remaining words…"));
    dieAt("lastWords");

    hear(QStringLiteral("words said before the stop"), true);
    pumpUntil([&] { return reached == QLatin1String("insertion"); });
    dieAt("insertion");
    insertion.complete({ InsertionOutcome::confirmed, QStringLiteral("words said before the stop") });
    pumpUntil([&] { return !recorder->busy(); });
    dieAt("delivered");
    FAIL() << "no moment " << g_moment.toStdString();
}

} // namespace
} // namespace cantomelle::test

int main(int argc, char** argv)
{
    return cantomelle::test::runChildTests(argc, argv, 2, [](const QList<QByteArray>& arguments) {
        cantomelle::test::g_library = QFile::decodeName(arguments.at(0));
        cantomelle::test::g_moment = QString::fromUtf8(arguments.at(1));
        // Only the moment's own test runs: a skipped one would mark the watching test skipped.
        GTEST_FLAG_SET(filter,
            cantomelle::test::g_moment == QLatin1String("withoutWords") ? "StopCrashChild.DiesAfterAStopBeforeAnyWords"
                                                                        : "StopCrashChild.DiesAtItsMoment");
    });
}
