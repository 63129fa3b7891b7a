// The files the store keeps beside the library: the dictation checkpoint, the history privacy
// record, the learned spellings and the speech-hint order. The first byte picks the file, the
// rest is its content; what a reader accepts is written as the store writes it and read back.
#include "FuzzSupport.h"

#include "store/HistoryPrivacy.h"
#include "store/LearnedVocabulary.h"
#include "store/LearnedWords.h"
#include "store/LibraryStore.h"
#include "store/SpeechPriority.h"
#include "store/StoreCoding.h"

using namespace cantomelle;

namespace {

// Only LibraryStoreError counts as a refusal; another exception escapes and ends the run. The
// second decode stands outside the try, so refusing our own output ends it too.
void checkpoint(const QByteArray& content)
{
    CaptureResult capture;
    try {
        capture = LibraryStore::decodeCapture(content);
    } catch (const LibraryStoreError&) {
        return;
    }
    const QByteArray written = encodeStoreJson(capture.toJson(PrivateStorage::on));
    fuzz::require(LibraryStore::decodeCapture(written) == capture, "a written checkpoint reads back as it was");
}

void historyPrivacy(const QByteArray& content)
{
    HistoryPrivacy privacy;
    try {
        privacy = decodeStoreJson(content, HistoryPrivacy::fromJson);
    } catch (const LibraryStoreError&) {
        return;
    }
    const QByteArray written = encodeStoreJson(privacy.toJson());
    fuzz::require(
        decodeStoreJson(written, HistoryPrivacy::fromJson) == privacy, "a written privacy record reads back as it was");
}

void learnedSpellings(const QByteArray& content)
{
    LearnedVocabulary vocabulary;
    try {
        vocabulary = decodeStoreJson(content, LearnedVocabulary::fromJson);
        // Decoding alone is not acceptance: the words must pass this check as well, and a failure
        // of either kind drops the input.
        validatedLearnedWords(vocabulary.version, vocabulary.words);
    } catch (const LibraryStoreError&) {
        return;
    } catch (const LibraryFailure&) {
        return;
    }
    // Writes version 1 whatever was read, so if equality compares versions, the check below holds
    // only while validation accepts no other version.
    const QByteArray written = encodeStoreJson(LearnedVocabulary { 1, vocabulary.words }.toJson());
    const LearnedVocabulary again = decodeStoreJson(written, LearnedVocabulary::fromJson);
    fuzz::require(again == vocabulary, "written learned spellings read back as they were");
}

void speechPriority(const QByteArray& content)
{
    std::vector<QUuid> order;
    try {
        order = decodeStoreJson(content, decodeSpeechPriority);
    } catch (const LibraryStoreError&) {
        return;
    }
    // This encoder returns finished bytes, so no encodeStoreJson is needed. Vectors compare
    // element by element, so two swapped ids would fail.
    const QByteArray written = encodeSpeechPriority(order);
    fuzz::require(
        decodeStoreJson(written, decodeSpeechPriority) == order, "a written speech order reads back as it was");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a selector byte there is nothing to pick by, and size - 1 would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    const QByteArray content = fuzz::bytes(data + 1, size - 1);
    // The remainder makes every byte value a valid choice: 6 picks learnedSpellings, as 6 % 4 is
    // 2. WriteSeeds.cpp writes selectors 0 to 3 in this order, so renumber both together.
    switch (data[0] % 4) {
    case 0:
        checkpoint(content);
        break;
    case 1:
        historyPrivacy(content);
        break;
    case 2:
        learnedSpellings(content);
        break;
    case 3:
        speechPriority(content);
        break;
    }
    return 0;
}
