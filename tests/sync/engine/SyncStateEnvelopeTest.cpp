/*
 * Checks the JSON envelope that wraps a device state together with a schema number. Table rows put
 * newer content under older numbers and expect decoding to refuse it. Two further tests look at
 * the encoder: what it writes and reads back, and that its bytes equal those built by way of a
 * JSON tree.
 */
#include "sync/engine/SyncStateEnvelope.h"

#include "SyncFixtures.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

// Builds an adoption that schema 2 can already carry; the callback then sets one of the fields
// that came later.
SyncRemoteAdoption adoptionWith(const std::function<void(SyncRemoteAdoption&)>& later)
{
    SyncRemoteAdoption a { synctest::uuid(70), synctest::uuid(7), SyncValue::Kind::writingPreferences, 2,
        QString(64, QLatin1Char('a')), {}, {}, {}, {}, {} };
    // Calling an empty std::function throws, so a plain adoption skips the edit.
    if (later)
        later(a);
    return a;
}

// An empty content function leaves the state as init made it.
struct SchemaRow {
    const char* name;
    qint64 schema;
    std::function<void(SyncDeviceState&)> content;
    bool decodes;
};

class SyncStateSchemas : public ::testing::TestWithParam<SchemaRow> { };

// Each later field arrived with a later generation of the file; an older file may not carry it.
TEST_P(SyncStateSchemas, RefuseContentNewerThanTheFile)
{
    const SchemaRow& row = GetParam();
    SyncDeviceState state = SyncDeviceState::init(synctest::uuid(1));
    if (row.content)
        row.content(state);
    // Put together by hand because encode writes the current schema, while the rows need older
    // numbers around the same state.
    const Json envelope = { { "schema", row.schema }, { "state", state.toJson() } };
    if (row.decodes) {
        EXPECT_EQ(SyncStateEnvelope::decode(JsonValue(envelope)), state);
    } else {
        EXPECT_EQ(synctest::syncFailureOf([&] { SyncStateEnvelope::decode(JsonValue(envelope)); }),
            SyncFailure::corruptSnapshot);
    }
}

void adopt(SyncDeviceState& state, SyncRemoteAdoption a)
{
    state.remoteAdoptions.emplace(a.id, std::move(a));
}

void adoptPlain(SyncDeviceState& state)
{
    adopt(state, adoptionWith({}));
}

void adoptPermitting(SyncDeviceState& state)
{
    adopt(state, adoptionWith([](SyncRemoteAdoption& a) { a.permitsDeviceDownload = true; }));
}

void adoptSuperseding(SyncDeviceState& state)
{
    // The map is empty but set. Being present is enough to make the adoption too new for schema 4.
    adopt(state, adoptionWith([](SyncRemoteAdoption& a) { a.supersededWritingRevisions = sync::UuidMap<qint64> {}; }));
}

void adoptChoosing(SyncDeviceState& state)
{
    adopt(state, adoptionWith([](SyncRemoteAdoption& a) { a.chosenWritingStyle = SyncValue::WritingStyle::email; }));
}

void adoptPausing(SyncDeviceState& state)
{
    // Set to false, which still differs from unset: schema 6 refuses it.
    adopt(state, adoptionWith([](SyncRemoteAdoption& a) { a.pausesLibraryAfterWritingChoice = false; }));
}

void deleteOne(SyncDeviceState& state)
{
    const SyncPrivacyDeletion d { synctest::uuid(80), synctest::uuid(8), SyncValue::Kind::vocabulary, 1, {} };
    state.privacyDeletions.emplace(d.id, d);
}

// The rows stand on both sides of each step: adoptions need schema 2, deletions 3,
// permitsDeviceDownload 4, supersededWritingRevisions 5, chosenWritingStyle 6 and
// pausesLibraryAfterWritingChoice 7.
INSTANTIATE_TEST_SUITE_P(Cases, SyncStateSchemas,
    ::testing::Values(SchemaRow { "schemaOneEmpty", 1, {}, true },
        SchemaRow { "schemaOneAdopting", 1, adoptPlain, false },
        SchemaRow { "schemaTwoAdopting", 2, adoptPlain, true },
        SchemaRow { "schemaTwoDeleting", 2, deleteOne, false },
        SchemaRow { "schemaThreeDeleting", 3, deleteOne, true },
        SchemaRow { "schemaThreePermitting", 3, adoptPermitting, false },
        SchemaRow { "schemaFourPermitting", 4, adoptPermitting, true },
        SchemaRow { "schemaFourSuperseding", 4, adoptSuperseding, false },
        SchemaRow { "schemaFiveSuperseding", 5, adoptSuperseding, true },
        SchemaRow { "schemaFiveChoosing", 5, adoptChoosing, false },
        SchemaRow { "schemaSixChoosing", 6, adoptChoosing, true },
        SchemaRow { "schemaSixPausing", 6, adoptPausing, false },
        SchemaRow { "schemaSevenPausing", 7, adoptPausing, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncStateEnvelope, WritesTheCurrentSchemaWithSlashesUnescaped)
{
    SyncDeviceState state = SyncDeviceState::init(synctest::uuid(1));
    state.setScope(true, SyncScope::library);
    state.stageLibraryPut(synctest::uuid(2), synctest::vocabulary(QStringLiteral("and/or")));
    const QByteArray bytes = SyncStateEnvelope::encode(state);
    // Fixes the order of the keys as well as the number, since a JSON object could list them
    // either way.
    EXPECT_TRUE(bytes.startsWith(R"({"schema":7,"state":{)"));
    // JSON also allows a slash to be written as \/, which would decode equally but change the
    // bytes.
    EXPECT_TRUE(bytes.contains("and/or"));
    const auto parsed = JsonDocument::parse(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(SyncStateEnvelope::decode(parsed->root()), state);
}

// Every kind of value and record, texts that need escaping, an unpaired surrogate, and the
// rarer parts that go through their trees.
TEST(SyncStateEnvelope, DirectEncodingMatchesTheTree)
{
    using namespace synctest;
    // Covers quotes, a backslash, control characters and UTF-8 sequences of one to four bytes. The
    // surrogates are appended as single QChars, and the NUL between 0xD800 and 0xDC00 keeps them
    // from joining into a valid pair. The last one has nothing after it, which tests the end of
    // the string.
    const QString awkward = QStringLiteral("a/b \"q\" \\ \t\n\u0001 \u00e9 \u20ac \uffff \U0001F600 ") + QChar(0xD800) + QChar(u'\0') + QChar(0xDC00) + QChar(0xD83D);
    SyncDeviceState state = SyncDeviceState::init(uuid(1));
    for (SyncScope scope : { SyncScope::library, SyncScope::history, SyncScope::preferences })
        state.setScope(true, scope);
    // The numbers test formatting too: 0.1 has no exact binary form, and -1e300 needs an exponent.
    const std::vector<SyncValue> values = { vocabulary(awkward, awkward),
        SyncValue(SyncValue::Snippet { awkward, QStringLiteral("x") }),
        SyncValue(SyncValue::WritingPreferences { SyncValue::WritingStyle::social }),
        SyncValue(SyncValue::Dictation { awkward, awkward, 0.1 }), dictation(QString(), -1e300),
        SyncValue(SyncValue::LearnedSpelling { awkward }),
        emoji({ awkward }, { { QStringLiteral("\U0001F44D"), awkward } }) };
    // Each value uses the ids n to n + 3, so steps of 10 keep the seven groups apart: 10 to 13, 20
    // to 23 and so on up to 73.
    int n = 10;
    for (const SyncValue& value : values) {
        state.replica.records.insert_or_assign(uuid(n), active(n, n, value));
        state.replica.records.insert_or_assign(uuid(n + 1), deleted(n + 1, 2, value, 1.5));
        state.replica.pending.insert_or_assign(uuid(n), SyncMutation { uuid(n + 2), uuid(1), uuid(n), value.kind(), n,
            SyncMutation::Put { value }, value });
        state.replica.conflicts.insert_or_assign(uuid(n + 1),
            SyncMutation { uuid(n + 3), uuid(1), uuid(n + 1), value.kind(), 2, SyncMutation::Restore {}, value });
        n += 10;
    }
    state.replica.records.insert_or_assign(uuid(n), purged(n, 4));
    // Covers the Delete change and a mutation whose last field is empty, neither of which the loop
    // produces.
    state.replica.pending.insert_or_assign(
        uuid(n), SyncMutation { uuid(n + 2), uuid(1), uuid(n), SyncValue::Kind::vocabulary, 4, SyncMutation::Delete {}, {} });
    state.replica.cursors = { { SyncScope::library, 7 }, { SyncScope::history, 0 } };
    state.history.enrolled = { uuid(2), uuid(3) };
    adopt(state, adoptionWith([](SyncRemoteAdoption& a) { a.writingPauseRevisions = sync::UuidMap<qint64> { { uuid(4), 9 } }; }));
    deleteOne(state);
    // Compares bytes, so key order, escapes and number formats must agree, not just the decoded
    // values. The state is not decoded here.
    EXPECT_EQ(SyncStateEnvelope::encode(state), synctest::treeEncoding(state));
}

} // namespace
