/*
 * Covers a single CBasePropertyUnit on its own: trimming its value, reading it as a truth value,
 * and reaching sub-values through aliases. Trimming and truth are driven by tables, each row
 * building a fresh unit. The last tests follow one unit through its defaults, a round trip in a
 * QVariant, and clear.
 */
#include "foundation/CBasePropertyUnit.h"
#include "testing/TableRow.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace foundation_tests {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// A row gives the value, the characters to strip and the result; where no characters are named,
// the unit's default set applies.
struct TrimCase {
    const char* name;
    QString value;
    QString set;
    QString trimmed;
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, StripsBothEnds)
{
    CBasePropertyUnit unit(GetParam().value);
    unit.trim(GetParam().set);
    EXPECT_EQ(unit.getValue(), GetParam().trimmed);
}

// The default set is space, carriage return and line feed. A tab is not in it and stops the
// stripping: "abc\t\n" loses the line feed and keeps the tab. A set of one's own replaces the
// default, so "x" turns "xxabcx" into "abc".
INSTANTIATE_TEST_SUITE_P(PropertyUnit, TrimTest,
    ::testing::Values(TrimCase{"spacesAndLineEnd", "  abc\r\n", "", "abc"},
                      TrimCase{"innerKept", " a b ", "", "a b"},
                      TrimCase{"leadingTabStays", "\tabc ", "", "\tabc"},
                      TrimCase{"trailingTabStays", "abc\t\n", "", "abc\t"},
                      TrimCase{"onlyStripped", " \r\n ", "", ""},
                      TrimCase{"empty", "", "", ""},
                      TrimCase{"ownSet", "xxabcx", "x", "abc"}),
    CaseName());

struct TruthCase {
    const char* name;
    QString value;
    bool isTrue;
};

class TruthTest : public ::testing::TestWithParam<TruthCase> {};

TEST_P(TruthTest, ReadsTrueInAnyCase)
{
    EXPECT_EQ(CBasePropertyUnit(GetParam().value).isTrue(), GetParam().isTrue);
}

// Only the word itself counts, in any case. The value is not trimmed first, so " true" is false,
// and so is "1".
INSTANTIATE_TEST_SUITE_P(PropertyUnit, TruthTest,
    ::testing::Values(TruthCase{"lower", "true", true}, TruthCase{"mixed", "TrUe", true},
                      TruthCase{"leadingSpace", " true", false}, TruthCase{"one", "1", false},
                      TruthCase{"empty", "", false}),
    CaseName());

TEST(PropertyUnit, SubValuesGoThroughAliases)
{
    CBasePropertyUnit unit("ACME");
    unit.setAliases({{"supplierId", "id"}});
    unit.setSubValue("supplierId", "7");
    unit.setSubValue("code", "S-1");
    // A sub-value with an empty name is dropped silently; it is missing from the key list below.
    unit.setSubValue("", "ignored");

    EXPECT_EQ(unit.subValue("supplierId"), "7");
    EXPECT_EQ(unit.subValue("id"), "7");
    EXPECT_EQ(unit.subValue("code"), "S-1");
    // A missing sub-value is a null string, not merely an empty one.
    EXPECT_TRUE(unit.subValue("missing").isNull());
    // The list holds the real key "id", never the alias "supplierId".
    EXPECT_EQ(unit.subKeys(), (QStringList{"code", "id"}));
    EXPECT_TRUE(unit.hasAliases());
}

TEST(PropertyUnit, DefaultsClearAndVariant)
{
    CBasePropertyUnit unit;
    EXPECT_EQ(unit.origin(), 0);
    EXPECT_TRUE(unit.isEmpty());
    // A fresh value is empty but not null, unlike a missing sub-value.
    EXPECT_FALSE(unit.getValue().isNull());

    unit.setOrigin(1);
    unit.setValue("v");
    unit.setAliases({{"a", "b"}});
    unit.setSubValue("a", "c");
    const CBasePropertyUnit copy = QVariant::fromValue(unit).value<CBasePropertyUnit>();
    EXPECT_EQ(copy.origin(), 1);
    // Reading through "a" works only if the aliases travelled in the QVariant too, since the value
    // is stored under "b".
    EXPECT_EQ(copy.subValue("a"), "c");

    // Clearing goes beyond the value: origin, aliases and sub-values return to their defaults.
    unit.clear();
    EXPECT_EQ(unit.origin(), 0);
    EXPECT_TRUE(unit.isEmpty());
    EXPECT_FALSE(unit.hasAliases());
    EXPECT_TRUE(unit.subKeys().isEmpty());
}

} // namespace foundation_tests
