/*
 * Stores a kept clipboard as JSON and reads it back. Each file operation passes the shared state
 * to a coroutine that waits for its turn in the queue and then does the work in the background.
 * Decoding holds the content to the limits of a snapshot and gives nothing when any part breaks
 * them.
 */
#include "input/insertion/KeptClipboardFile.h"

#include "input/insertion/TemporaryInsertionClipboard.h"
#include "runtime/AtomicFile.h"
#include "runtime/JsonCoding.h"
#include "runtime/JsonDocument.h"
#include "runtime/JsonWriter.h"
#include "runtime/SerialQueue.h"

namespace cantomelle {

// Shared by the object and its running coroutines, so the path and the queue last as long as
// either needs them.
struct KeptClipboardFile::State {
    QString path;
    SerialQueue queue;
};

namespace {

using State = KeptClipboardFile::State;

// A free function taking the state by value: the coroutine's frame then owns a share of it, where
// a member coroutine would only hold a pointer to an object that may be gone.
QCoro::Task<bool> writeIn(std::shared_ptr<State> state, KeptClipboard kept)
{
    // Held until the coroutine ends, so the next operation cannot start while this one is still on
    // the worker.
    const SerialQueue::Turn turn = co_await state->queue.take();
    // Encoding happens inside the work too, which keeps the base64 of a large clipboard off the
    // calling thread.
    auto work = [path = state->path, kept = std::move(kept)] {
        return writeFileAtomically(path, KeptClipboardFile::encode(kept)).ok();
    };
    co_return co_await runInBackground(std::move(work));
}

QCoro::Task<bool> removeIn(std::shared_ptr<State> state)
{
    const SerialQueue::Turn turn = co_await state->queue.take();
    auto work = [path = state->path] { return removeFileDurably(path).ok(); };
    co_return co_await runInBackground(std::move(work));
}

QCoro::Task<std::optional<KeptClipboard>> readIn(std::shared_ptr<State> state)
{
    const SerialQueue::Turn turn = co_await state->queue.take();
    auto work = [path = state->path]() -> std::optional<KeptClipboard> {
        const auto bytes = readFileBounded(path, KeptClipboardFile::maximumFileBytes);
        // A missing file is the ordinary case and leaves nothing to remove. Any other read error
        // falls through to the removal below.
        if (!bytes.ok() && bytes.error().kind == FileError::Kind::notFound)
            return std::nullopt;
        std::optional<KeptClipboard> kept = bytes.ok() ? KeptClipboardFile::decode(*bytes) : std::nullopt;
        // Nobody can make use of a damaged one, and it may hold what the user copied.
        if (!kept)
            (void)removeFileDurably(path);
        return kept;
    };
    co_return co_await runInBackground(std::move(work));
}

// The byte total is shared by the items of one file, so the limit applies to the whole clipboard
// and not to each item.
ClipboardItem decodeItem(const JsonValue& value, qint64& totalBytes)
{
    if (!value.isObject())
        throw JsonDecodingError(JsonDecodingError::Kind::wrongType, QString(), QStringLiteral("an item is an object"));
    const std::vector<JsonMember> types = value.members();
    if (types.size() > maximumSnapshotTypes)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, QString(), QStringLiteral("too many types"));
    ClipboardItem item;
    for (const JsonMember& member : types) {
        const QString type = JsonObjectReader::keyName(member.name);
        // A concealed type rejects the whole file instead of being skipped, and readIn then
        // removes it.
        if (type == Clipboard::concealedType || !member.value.isString())
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, type, QStringLiteral("not kept"));
        const auto view = member.value.utf8();
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray(view.data(), qsizetype(view.size())),
            QByteArray::AbortOnBase64DecodingErrors);
        totalBytes += decoded.decoded.size();
        if (!decoded || totalBytes > maximumSnapshotBytes)
            throw JsonDecodingError(JsonDecodingError::Kind::invalidValue, type, QStringLiteral("bad data"));
        item[type] = decoded.decoded;
    }
    return item;
}

} // namespace

KeptClipboardFile::KeptClipboardFile(QString path) : m_state(std::make_shared<State>())
{
    m_state->path = std::move(path);
}

KeptClipboardFile::~KeptClipboardFile() = default;

const QString& KeptClipboardFile::path() const
{
    return m_state->path;
}

QCoro::Task<bool> KeptClipboardFile::write(KeptClipboard kept)
{
    return writeIn(m_state, std::move(kept));
}

QCoro::Task<bool> KeptClipboardFile::remove()
{
    return removeIn(m_state);
}

QCoro::Task<std::optional<KeptClipboard>> KeptClipboardFile::read()
{
    return readIn(m_state);
}

// Each item becomes an object from type to base64 data, so a type "text/plain" holding the bytes
// "Hi" is written as "text/plain": "SGk=".
QByteArray KeptClipboardFile::encode(const KeptClipboard& kept)
{
    Json items = Json::array();
    for (const ClipboardItem& item : kept.items) {
        Json types = Json::object();
        for (const auto& [type, data] : item)
            types[type.toStdString()] = data.toBase64().toStdString();
        items.push_back(std::move(types));
    }
    Json root = Json::object();
    root["items"] = std::move(items);
    root["ownText"] = toJson(kept.ownText);
    return JsonWriter::writeOrThrow(root);
}

std::optional<KeptClipboard> KeptClipboardFile::decode(const QByteArray& bytes)
{
    auto document = JsonDocument::parse(bytes);
    if (!document.ok() || !document->root().isObject())
        return std::nullopt;
    try {
        const JsonObjectReader root(document->root());
        const JsonValue items = root.array("items");
        // Checked before the items are decoded, so an overlong list costs no decoding.
        if (items.size() > maximumSnapshotItems)
            return std::nullopt;
        qint64 totalBytes = 0;
        KeptClipboard kept;
        kept.items = JsonObjectReader::decodeList<ClipboardItem>(
            items, QStringLiteral("items"), [&](const JsonValue& item) { return decodeItem(item, totalBytes); });
        kept.ownText = root.string("ownText");
        return kept;
    } catch (const JsonDecodingError&) {
        // Missing or mistyped members and the errors from decodeItem all end here as one answer.
        return std::nullopt;
    }
}

} // namespace cantomelle
