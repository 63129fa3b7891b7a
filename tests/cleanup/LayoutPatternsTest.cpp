/*
 * Checks the patterns that recognise the parts of an email in dictated text: an opening greeting
 * line, a closing with a name, and a greeting that addresses someone by name. One table holds rows
 * for all three patterns, and a single test applies the pattern of each row to its text.
 */
#include "cleanup/LayoutPatterns.h"

#include "TextPrinter.h"

#include <gtest/gtest.h>

using namespace cantomelle;

namespace {

struct ShapeCase {
    // A function and not a Regex, so filling the table builds no pattern; the test body calls it.
    const Regex& (*pattern)();
    // Label for failure messages, since a function pointer prints as nothing useful.
    const char* patternName;
    const char* text;
    bool matches;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.patternName << " on «" << c.text << "»";
}

class EmailShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(EmailShapeTest, RecognisesAnEmailShape)
{
    const ShapeCase& c = GetParam();
    EXPECT_EQ(c.pattern().matches(QString::fromUtf8(c.text)), c.matches);
}

// The near misses mark the borders. "Hi Sarah the notes are attached" lacks the comma or period
// after the name, "Hi Team," and "Hey Mom," do not count as named, and "Thanks, Jane. See you"
// fails because text follows the name.
const ShapeCase shapeCases[] = {
    {openingGreetingPattern, "opening", "Hi team,\nThe build is green.", true},
    {openingGreetingPattern, "opening", "  Hello Mr. Smith,\nThe lease is signed.", true},
    {openingGreetingPattern, "opening", "good evening everyone\nWelcome.", true},
    {openingGreetingPattern, "opening", "Hey I'm running late", false},
    {openingGreetingPattern, "opening", "Hey, what's up", false},
    {openingGreetingPattern, "opening", "Thanks for the notes.\nBest, Jo", false},
    {closingNamePattern, "closing", "See you then.\nThanks, Jane", true},
    {closingNamePattern, "closing", "All done.\nBest regards\nJane Smith.  ", true},
    {closingNamePattern, "closing", "Thanks for the help", false},
    {closingNamePattern, "closing", "Thanks, Jane. See you", false},
    {namedGreetingPattern, "named", "Hi Sarah, the notes are attached", true},
    {namedGreetingPattern, "named", "Hello Dr. Lee, your results", true},
    {namedGreetingPattern, "named", "Hi there, Alex and Sam. Update below", true},
    {namedGreetingPattern, "named", "Hey Mom, dinner at six", false},
    {namedGreetingPattern, "named", "Hi Team, stand-up moved", false},
    {namedGreetingPattern, "named", "Hi I'm late, sorry", false},
    {namedGreetingPattern, "named", "Hi Sarah the notes are attached", false},
};

INSTANTIATE_TEST_SUITE_P(Shapes, EmailShapeTest, ::testing::ValuesIn(shapeCases));

} // namespace
