// Writes the first inputs of every fuzz target, each made by the project's own encoders (or,
// for other programs' files, by the libraries that write them), into one folder per target
// under the folder given.
#include "shareinbox/InstanceChannel.h"
#include "notecapture/NoteDraftStore.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonWriter.h"
#include "runtime/UserDefaults.h"
#include "store/HistoryPrivacy.h"
#include "store/LearnedVocabulary.h"
#include "store/LibraryBackup.h"
#include "store/LibraryData.h"
#include "store/SpeechPriority.h"
#include "support/WaveFixtures.h"
#include "support/platform/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <functional>

using namespace cantomelle;

namespace {

// The number is padded with zeros to the last twelve digits, so id(21) ends in 000000000021. Equal
// numbers give equal ids, which keeps the seeds the same from run to run and lets one record refer
// to another.
QUuid id(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Callers rely on the order: backup() takes front(), the entry with only an id, a text and a time,
// and main takes back(), the one with the optional fields filled in, as the checkpoint.
std::vector<CaptureResult> dictations()
{
    CaptureResult plain;
    plain.id = id(1);
    plain.text = QStringLiteral("Ship the release on Friday.");
    plain.createdAt = 699'999'000;
    CaptureResult full;
    full.id = id(2);
    // Mixes a composed é, an i that follows a combining mark, an emoji that takes two UTF-16
    // units, curly quotes and a line break, so escaping and any normalising of text are put to the
    // test.
    full.text = QStringLiteral("Caf\u00e9 na\u0308ive \U0001F600 \u201Cquoted\u201D\nsecond line");
    // Quarters and halves are exact in binary, so these times can be compared for equality after a
    // trip through text.
    full.createdAt = 699'998'000.25;
    full.originalText = QStringLiteral("cafe naive quoted second line");
    full.cleanupState = QStringLiteral("cleaned");
    full.cleanupMilliseconds = 420;
    full.stopRequestedAt = 699'997'990.5;
    full.recognitionMilliseconds = 1200;
    full.recognitionLocale = QStringLiteral("en_US");
    full.recordingSeconds = 12.75;
    full.localSyncOrigin = CaptureSyncOrigin { id(3), id(4), CaptureSyncOrigin::Source::selectedHistory };
    full.cleanupStyle = QStringLiteral("casual");
    full.cleanupErrorKind = QStringLiteral("timedOut");
    return { plain, full };
}

// The order matters here too: main saves front() as the voice draft and back() as the meeting
// draft. The first has a body and no turns, the second has turns, a summary and an event but no
// body.
std::vector<SavedNote> notes()
{
    SavedNote brief;
    brief.id = id(10);
    brief.title = QStringLiteral("Plans");
    brief.body = QStringLiteral("Ship it");
    brief.createdAt = 699'000'000;
    brief.updatedAt = 699'000'100;
    SavedNote meeting;
    meeting.id = id(11);
    meeting.title = QStringLiteral("Weekly sync");
    meeting.createdAt = 699'100'000;
    meeting.updatedAt = 699'100'900;
    meeting.thoughts = QStringLiteral("Ask about the budget");
    // The second turn starts at 4.5, just where the first ends. One turn names a speaker and the
    // other has none, so both forms of the optional field occur; the summary's two actions do the
    // same.
    meeting.turns = std::vector<NoteTurn> {
        { QStringLiteral("microphone"), 0, 4.5, QStringLiteral("Shall we start?"), QStringLiteral("Ada") },
        { QStringLiteral("system"), 4.5, 9, QStringLiteral("Yes, go ahead."), std::nullopt },
    };
    meeting.summary = NoteSummary { QStringLiteral("They started."),
        { { QStringLiteral("Send the notes"), QStringLiteral("Ada") },
            { QStringLiteral("Book a room"), std::nullopt } },
        699'101'000, QStringLiteral("summary-model") };
    meeting.event = NoteEvent { QStringLiteral("Weekly sync"), 699'099'900, { QStringLiteral("ada@example.com") } };
    return { brief, meeting };
}

// The sync links are for the library file alone: backup() and package() ask for a library without
// them.
LibraryData library(bool withSyncLinks)
{
    LibraryData data;
    data.history = dictations();
    // One word is replaced by another spelling and one by itself, so an entry that changes nothing
    // is covered as well.
    data.words = { { id(20), QStringLiteral("kube"), QStringLiteral("Kubernetes") },
        { id(21), QStringLiteral("grafana"), QStringLiteral("grafana") } };
    data.snippets = { { id(30), QStringLiteral("sig"), QStringLiteral("Best,\nAda") } };
    data.scratchpad = QStringLiteral("Remember the milk");
    data.notes = notes();
    data.preferredWordClaims = { { id(20), 699'500'000 } };
    if (withSyncLinks) {
        // The keys point at records made above, id(20) at the first word and id(1) at the first
        // dictation, so neither link dangles. Change those ids only together with these.
        data.localSyncLinks = { { id(20), LibrarySyncLink { id(3), std::nullopt, false, id(5), std::nullopt } } };
        HistorySyncLink link;
        link.accountID = id(3);
        link.revision = 2;
        link.state = HistorySyncLink::State::deleted;
        link.valueDigest = QStringLiteral("a3f1");
        link.recordDigest = QStringLiteral("9c2e");
        link.deleteEverywhere = true;
        data.localHistorySyncLinks = { { id(1), link } };
    }
    return data;
}

QByteArray encodedLibrary(const LibraryData& data)
{
    return data.encode(PrivateStorage::on).value();
}

// Version 1 is written without notes, version 2 with them. The export time is a constant, so the
// seed does not change with the clock.
QByteArray backup(qint64 version)
{
    LibraryBackup made;
    made.version = version;
    made.exportedAt = 700'000'000;
    made.library = library(false);
    if (version == 1)
        made.library.notes.clear();
    made.importedHistory = { dictations().front() };
    // The copied dictation already stands in the library's history as id(1). A new id keeps the
    // two histories from sharing one.
    made.importedHistory.front().id = id(40);
    return made.encoded();
}

// Put together by hand as JSON, with the history encoded with PrivateStorage::off, unlike the
// library file and the checkpoint. Only the words and snippets of the library are used; its notes
// and scratchpad stay out.
QByteArray package()
{
    const std::vector<CaptureResult> history = dictations();
    const LibraryData words = library(false);
    const Json root = { { "format", "cantomelle-wispr-import" }, { "version", 1 },
        { "history", jsonArray(history, [](const CaptureResult& c) { return c.toJson(PrivateStorage::off); }) },
        { "words", jsonArray(words.words) }, { "snippets", jsonArray(words.snippets) } };
    return JsonWriter::writeOrThrow(root);
}

// Adds the number as a raw byte, not as a digit: 2 becomes the byte 0x02, where the character '2'
// would be 50 and pick another case. The fuzzers cut this byte off before they read the content.
QByteArray withSelector(char selector, const QByteArray& content)
{
    return QByteArray(1, selector) + content;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A database laid out as Wispr Flow's, in small pages so that it stays a small input.
QByteArray wisprFlowDatabase(const QString& path, const std::function<void(SQLite::Database&)>& fill)
{
    {
        // The inner block closes the connection before the file is read back, so the bytes are
        // those of a finished database.
        SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Has to come before fill creates the first table, since SQLite settles the page size when
        // it first writes the database. 512 is the smallest it takes.
        db.exec("PRAGMA page_size = 512");
        fill(db);
    }
    QByteArray bytes = readAll(path);
    // Both database seeds are made at the same path. Were the first left there, the second would
    // fail on creating a Dictionary table that already exists.
    QFile::remove(path);
    return bytes;
}

void fullWisprFlow(SQLite::Database& db)
{
    db.exec("CREATE TABLE Dictionary (id TEXT, phrase TEXT, replacement TEXT, isSnippet INTEGER, isDeleted INTEGER "
            "DEFAULT 0, frequencyUsed INTEGER, lastUsed TEXT)");
    // The timestamp column has no declared type, so SQLite keeps each value as it was inserted.
    // That lets the rows below hold a number in one and a text in the other.
    db.exec("CREATE TABLE History (transcriptEntityId TEXT, timestamp, pastedText TEXT, serverFinalizedText TEXT, "
            "formattedText TEXT, asrText TEXT, defaultFormattedText TEXT, defaultAsrText TEXT)");
    db.exec("CREATE TABLE Notes (id TEXT, title TEXT, searchableContent TEXT, contentPreview TEXT, content TEXT, "
            "createdAt, modifiedAt, isDeleted INTEGER DEFAULT 0)");
    db.exec("INSERT INTO Dictionary VALUES ('00000000-0000-4000-8000-000000000020', 'kube', 'Kubernetes', 0, 0, 3, "
            "'2024-05-01 10:00:00')");
    // These two rows have no id. The first is marked as a snippet and the second as deleted, so
    // with the row above each flag occurs both set and clear.
    db.exec("INSERT INTO Dictionary VALUES (NULL, 'sig', 'Best, Ada', 1, 0, 5, NULL)");
    db.exec("INSERT INTO Dictionary VALUES (NULL, 'gone', 'Gone', 0, 1, 9, NULL)");
    db.exec("INSERT INTO History VALUES ('00000000-0000-4000-8000-000000000001', 1700000000, 'Hello there', NULL, "
            "'Hello there.', 'hello there', NULL, NULL)");
    // The awkward row: an id that is no UUID, a time as ISO text, and no pasted text, so a reader
    // has to look to the other text columns.
    db.exec("INSERT INTO History VALUES ('not-a-uuid', '2024-05-01T10:00:00.000Z', NULL, 'Final', NULL, NULL, "
            "'Formatted', 'asr')");
    // The two times are the same moment in two forms, one as text and one as Unix seconds:
    // 1714557600 is 2024-05-01 10:00:00 UTC.
    db.exec("INSERT INTO Notes VALUES ('00000000-0000-4000-8000-000000000010', 'Plans', 'Ship it', 'Ship', "
            "'<p>Ship <b>it</b></p>', '2024-05-01 10:00:00', 1714557600, 0)");
}

// The same three tables with most columns gone, flags and dates among them, so a reader that names
// a column without checking for it is put to the test.
void sparseWisprFlow(SQLite::Database& db)
{
    db.exec("CREATE TABLE Dictionary (phrase TEXT)");
    db.exec("INSERT INTO Dictionary VALUES ('postgres')");
    db.exec("CREATE TABLE History (transcriptEntityId TEXT, timestamp, formattedText TEXT)");
    db.exec("INSERT INTO History VALUES ('00000000-0000-4000-8000-000000000002', 1700000000, 'Hello there')");
    db.exec("CREATE TABLE Notes (id TEXT, title TEXT)");
    db.exec("INSERT INTO Notes VALUES ('00000000-0000-4000-8000-000000000011', 'Plans')");
}

// One value through each of seven setters, so each kind of stored value occurs in the seed. The
// inner block ends the object's life before its file is read.
QByteArray userDefaults(const QString& path)
{
    {
        UserDefaults defaults(path);
        defaults.setBoolean(QStringLiteral("soundEffectsEnabled"), true);
        defaults.setInteger(QStringLiteral("historyRetentionDays"), 30);
        defaults.setReal(QStringLiteral("capsuleOffsetX"), -12.5);
        defaults.setString(QStringLiteral("dictationLanguage"), QStringLiteral("en-US"));
        // The byte 0xff never occurs in UTF-8, so this value cannot pass through JSON as plain
        // text.
        defaults.setData(QStringLiteral("hotKey"), QByteArray("\x01\x02\xff", 3));
        defaults.setArray(QStringLiteral("recentLocales"), Json::array({ "en-US", "de-DE" }));
        defaults.setDictionary(
            QStringLiteral("windowState"), Json { { "width", 900 }, { "height", 640 }, { "sidebar", true } });
    }
    QByteArray bytes = readAll(path);
    QFile::remove(path);
    return bytes;
}

// Short and quiet files, so that they stay small inputs.
std::vector<std::pair<QString, test::MediaFixture>> mediaFixtures()
{
    const auto fixture = [](std::string container, std::string codec, bool video = false) {
        return test::MediaFixture { std::move(container), std::move(codec), video, 8000, 1, 0.05 };
    };
    // The first argument of each fixture is FFmpeg's name for the container, not the file's
    // extension: "ipod" is the one for .m4a files.
    return {
        { QStringLiteral("pcm.wav"), fixture("wav", "pcm_s16le") },
        { QStringLiteral("lossless.flac"), fixture("flac", "flac") },
        { QStringLiteral("voice.m4a"), fixture("ipod", "aac") },
        { QStringLiteral("audio.mka"), fixture("matroska", "flac") },
        { QStringLiteral("meeting.mp4"), fixture("mp4", "aac", true) },
        { QStringLiteral("silent.mp4"), fixture("mp4", "", true) },
    };
}

class SeedFolder {
public:
    SeedFolder(const QString& root, const QString& target) : m_folder(root + QLatin1Char('/') + target)
    {
        // Makes missing parents too and accepts a folder that is already there, so the program can
        // run again over its own output. A folder that could not be made shows at the first write,
        // which ends the program.
        QDir().mkpath(m_folder);
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        // Truncating keeps the tail of a longer, earlier seed out of the new one. A short write
        // counts as a failure, so no cut-off seed passes for a whole one.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }

    const QString& path() const { return m_folder; }

private:
    QString m_folder;
};

} // namespace

// Returns 2 for a wrong call and 1 when the scratch folder or a seed cannot be written. The
// contents that two targets share are encoded first, then each target's folder is filled in turn.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The encoders would report their rate control on every seed.
    av_log_set_level(AV_LOG_ERROR);
    const QString root = QFile::decodeName(argv[1]);
    // For seeds that a library can only make at a path: databases, the defaults file and media.
    // The folder goes when main returns.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;

    const QByteArray fullLibrary = encodedLibrary(library(true));
    const QByteArray checkpoint = JsonWriter::writeOrThrow(dictations().back().toJson(PrivateStorage::on));
    // The later id comes first, so a reader that sorted the order instead of keeping it would be
    // noticed.
    const QByteArray speechPriority = encodeSpeechPriority({ id(21), id(20) });
    const QByteArray privacy
        = JsonWriter::writeOrThrow(HistoryPrivacy { HistoryRetention::thirtyDays, false, { id(1), id(2) } }.toJson());
    const QByteArray learned = JsonWriter::writeOrThrow(
        LearnedVocabulary { 1, { { id(22), QStringLiteral("Kubernetes"), QStringLiteral("Kubernetes") } } }.toJson());

    const SeedFolder libraryFile(root, QStringLiteral("library_file"));
    libraryFile.write(QStringLiteral("full.json"), fullLibrary);
    libraryFile.write(QStringLiteral("empty.json"), encodedLibrary(LibraryData()));

    // The selectors must match the switch in SideFilesFuzzer.cpp; a wrong one hands the content to
    // another file's reader, which would most likely refuse it.
    const SeedFolder sideFiles(root, QStringLiteral("side_files"));
    sideFiles.write(QStringLiteral("checkpoint"), withSelector(0, checkpoint));
    sideFiles.write(QStringLiteral("privacy"), withSelector(1, privacy));
    sideFiles.write(QStringLiteral("learned"), withSelector(2, learned));
    sideFiles.write(QStringLiteral("speech-priority"), withSelector(3, speechPriority));

    // The numbering differs from that of side_files, as launched() in LibraryLaunchFuzzer.cpp has
    // its own order: the privacy record is 3 here and 1 there, the learned spellings 4 here and 2
    // there.
    const SeedFolder launch(root, QStringLiteral("library_launch"));
    launch.write(QStringLiteral("library"), withSelector(0, fullLibrary));
    launch.write(QStringLiteral("checkpoint"), withSelector(1, checkpoint));
    launch.write(QStringLiteral("speech-priority"), withSelector(2, speechPriority));
    launch.write(QStringLiteral("privacy"), withSelector(3, privacy));
    launch.write(QStringLiteral("learned"), withSelector(4, learned));

    const SeedFolder backups(root, QStringLiteral("backup"));
    backups.write(QStringLiteral("version-2.json"), backup(2));
    backups.write(QStringLiteral("version-1.json"), backup(1));
    backups.write(QStringLiteral("package.json"), package());

    const SeedFolder drafts(root, QStringLiteral("note_draft"));
    drafts.write(QStringLiteral("meeting.json"), NoteDraftStore::encode(notes().back(), true));
    drafts.write(QStringLiteral("voice.json"), NoteDraftStore::encode(notes().front(), false));

    const SeedFolder wispr(root, QStringLiteral("wispr_flow"));
    const QString database = scratch.filePath(QStringLiteral("flow.sqlite"));
    wispr.write(QStringLiteral("full.sqlite"), wisprFlowDatabase(database, fullWisprFlow));
    wispr.write(QStringLiteral("sparse.sqlite"), wisprFlowDatabase(database, sparseWisprFlow));

    const SeedFolder defaults(root, QStringLiteral("user_defaults"));
    defaults.write(QStringLiteral("defaults.json"), userDefaults(scratch.filePath(QStringLiteral("defaults.json"))));

    const SeedFolder handOver(root, QStringLiteral("hand_over"));
    handOver.write(QStringLiteral("import"),
        InstanceChannel::encode({ QStringLiteral("cantomelle://import?item=") + uuidString(id(50)) }));
    // An option that is no link beside a file link with an escaped space, so that picking out
    // links and writing them in encoded form are both exercised.
    handOver.write(QStringLiteral("file"),
        InstanceChannel::encode(
            { QStringLiteral("--input-diagnostic"), QStringLiteral("file:///home/ada/Recording%20one.m4a") }));
    // A message with no arguments at all, the smallest that encode makes.
    handOver.write(QStringLiteral("nothing"), InstanceChannel::encode({}));

    const SeedFolder media(root, QStringLiteral("media"));
    for (const auto& [name, fixture] : mediaFixtures()) {
        const QString path = scratch.filePath(name);
        // A missing encoder leaves its seed out: the others still cover the reader.
        if (!test::writeMediaFile(path, fixture, test::sineSignal(440, 0.5, fixture.sampleRate)).empty())
            continue;
        media.write(name, readAll(path));
    }
    // Made in memory without an encoder, so it is there even if the loop skipped every fixture.
    // The six samples are three stereo frames that reach both 16-bit limits, and neither the rate
    // nor the channel count is that of MediaFuzzer's output, so the reader has to convert both.
    media.write(QStringLiteral("stereo.wav"), test::pcm16Wave({ 0, 1000, -1000, 32767, -32768, 0 }, 22050, 2));
    media.write(QStringLiteral("giant-info.wav"), test::wavWithGiantInfoItem());
    return 0;
}
