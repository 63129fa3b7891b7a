/*
 * Checks the text form of the writing surfaces and tones, and the equality of the context built
 * from them. Cases go to their raw value and back, directly and through JSON, while near misses
 * must be refused. The raw values are spelled out, so a changed or reordered one fails here even
 * if the round trip still holds.
 */
#include "cleanup/RecordingWritingContext.h"
#include "runtime/JsonCoding.h"

#include <QSet>

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

TEST(WritingContextTest, SurfacesAndTonesKeepTheirRawValuesAndOrder)
{
    QStringList surfaceValues;
    for (WritingSurface s : allCases<WritingSurface>())
        surfaceValues << rawValue(s);
    EXPECT_EQ(surfaceValues, (QStringList{"email", "email_subject", "message", "social", "notes", "plain"}));
    QStringList tones;
    for (WritingTone t : allCases<WritingTone>())
        tones << rawValue(t);
    EXPECT_EQ(tones, (QStringList{"preserve", "casual", "professional"}));

    for (WritingSurface s : allCases<WritingSurface>()) {
        EXPECT_EQ(fromRawValue<WritingSurface>(rawValue(s)), s);
        EXPECT_EQ(fromRawValueJson<WritingSurface>(JsonValue(toJson(s))), s);
    }
    for (WritingTone t : allCases<WritingTone>())
        EXPECT_EQ(fromRawValueJson<WritingTone>(JsonValue(toJson(t))), t);
    EXPECT_EQ(toJson(WritingSurface::emailSubject), Json("email_subject"));
    // The set keeps size 6 only if no two cases hash and compare as equal.
    const auto surfaces = allCases<WritingSurface>();
    EXPECT_EQ(QSet<WritingSurface>(surfaces.begin(), surfaces.end()).size(), 6);
}

TEST(WritingContextTest, OnlyAnExactRawValueMakesACase)
{
    // emailSubject is the name in C++, not the raw value email_subject, so it must be refused as
    // well.
    for (const char* raw : {"Email", " email", "emailSubject", ""})
        EXPECT_FALSE(fromRawValue<WritingSurface>(QString::fromUtf8(raw))) << raw;
    EXPECT_FALSE(fromRawValue<WritingTone>(u"Casual"));

    // Through JSON a bad value throws, where the direct conversion gives an empty result; a
    // number, an object and null are refused like unknown text.
    EXPECT_THROW(fromRawValueJson<WritingSurface>(JsonValue(Json("Email"))), JsonDecodingError);
    EXPECT_THROW(fromRawValueJson<WritingSurface>(JsonValue(Json(3))), JsonDecodingError);
    EXPECT_THROW(fromRawValueJson<WritingTone>(JsonValue(Json::object())), JsonDecodingError);
    EXPECT_THROW(fromRawValueJson<WritingTone>(JsonValue(Json(nullptr))), JsonDecodingError);
}

TEST(WritingContextTest, ContextsAreEqualOnlyWhenEveryFieldIs)
{
    const RecordingWritingContext base{WritingSurface::plain, WritingTone::casual, true};
    EXPECT_EQ(base, (RecordingWritingContext{WritingSurface::plain, WritingTone::casual, true}));
    // Each context from here on differs from the base in one field.
    EXPECT_NE(base, (RecordingWritingContext{WritingSurface::email, WritingTone::casual, true}));
    EXPECT_NE(base, (RecordingWritingContext{WritingSurface::plain, WritingTone::professional, true}));
    EXPECT_NE(base, (RecordingWritingContext{WritingSurface::plain, WritingTone::casual, false}));
}

} // namespace
