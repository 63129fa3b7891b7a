// Hints prepared, replaced and dropped on the real decoder, with two short clips decoded
// through each search: run under valgrind, which fails it on any invalid read or write.
#include "SpokenClip.h"
#include "platform/linux/SphinxDecoder.h"
#include "platform/linux/SphinxHints.h"
#include "platform/linux/SphinxModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace cantomelle;

namespace {

// Feeds the whole clip in one call and doesn't reset the decoder first, so the caller resets it
// between clips.
QString heard(SphinxDecoder& decoder, const test::Recording& clip)
{
    decoder.feed(clip.samples.data(), clip.samples.size());
    QStringList words;
    for (const SphinxUtterance& utterance : decoder.finish())
        words.push_back(utterance.text());
    return words.join(QLatin1Char(' '));
}

int fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return 2;
}

} // namespace

// Exits with 0 only when the hinted search heard "Kubernetes", and with 2 when a step failed or
// the name was missed. The other two results are just printed: they are decoded for the memory
// they touch, not for their words.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    // Set before any hints are prepared, so that their files land in the temporary folder and are
    // removed with it.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    const auto names = test::spokenClip(
        QStringLiteral("we moved the cluster to kubernetes yesterday"), QStringLiteral("rms"), folder.path());
    const auto plain = test::spokenClip(QStringLiteral("go forward ten meters"), QStringLiteral("slt"), folder.path());
    if (!names || !plain)
        return fail("flite could not read the clips");
    auto decoder = SphinxDecoder::load(SphinxModel::installed());
    if (!decoder)
        return fail("the speech model did not load");
    SphinxHints pronouncer;
    if (!decoder->prepareHints(
            { QStringLiteral("Kubernetes"), QStringLiteral("Anika Schmidt"), QStringLiteral("GitHub") }, pronouncer)
        || !decoder->useHints(true))
        return fail("the hints were not prepared");
    const QString hinted = heard(*decoder, *names);
    std::printf("hinted: %s\n", qPrintable(hinted));
    decoder->reset();
    std::printf("hinted, plain words: %s\n", qPrintable(heard(*decoder, *plain)));
    decoder->reset();
    // Replaces the hints and then drops them on a decoder that has already decoded with the first
    // set, so the release of a used search is exercised as well.
    if (!decoder->prepareHints({ QStringLiteral("Grafana") }, pronouncer) || !decoder->prepareHints({}, pronouncer))
        return fail("the hints were not replaced");
    std::printf("without hints: %s\n", qPrintable(heard(*decoder, *names)));
    // Judged last, so a missed name doesn't cut the run short before the hints have been replaced
    // and dropped.
    return hinted.contains(QLatin1String("Kubernetes")) ? 0 : fail("the hinted search missed the name");
}
