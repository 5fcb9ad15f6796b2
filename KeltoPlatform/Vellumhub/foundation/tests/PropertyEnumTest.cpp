/*
 * Pins down how CBasePropertyEnum decides between two units under the same name, and how it
 * resolves names that are aliases of another unit. One table of keep rules runs twice, through a
 * merge of two collections and through folding group 2 into group 1, so both paths must agree.
 * Units carry an origin and a marker derived from their value, which shows whether the winner was
 * taken over whole. Further tests cover reading, writing and removing through an alias, bulk
 * insertion, trimming on storage and the state after a reset.
 */
#include "foundation/CBasePropertyEnum.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace foundation_tests {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// The marker follows the value, for example "cad-maps" for "cad". A test can then tell whether the
// sub-values moved together with the value and origin or were mixed from two units.
CBasePropertyUnit unitOf(int origin, const QString& value)
{
    CBasePropertyUnit unit(value);
    unit.setOrigin(origin);
    unit.setSubValue("marker", value + "-maps");
    return unit;
}

// One conflict under a single name: both units, the two options that matter and the side expected
// to remain.
struct KeepCase {
    const char* name;
    int presentOrigin;
    QString presentValue;
    int incomingOrigin;
    QString incomingValue;
    bool mineWins;
    bool emptyNeverWins;
    bool incomingWins;
};

class KeepRuleTest : public ::testing::TestWithParam<KeepCase> {
protected:
    // The first option, adding missing names, is fixed to true; it has no bearing here because
    // both sides always hold "name".
    MergeOptions options() const { return {true, GetParam().mineWins, GetParam().emptyNeverWins}; }
    CBasePropertyUnit present() const { return unitOf(GetParam().presentOrigin, GetParam().presentValue); }
    CBasePropertyUnit incoming() const { return unitOf(GetParam().incomingOrigin, GetParam().incomingValue); }

    // Checks value, origin and marker together, since the losing unit must leave nothing behind in
    // the winner.
    void expectOutcome(const CBasePropertyEnum& result) const
    {
        CBasePropertyUnit kept;
        ASSERT_TRUE(result.getProperty("name", kept));
        const CBasePropertyUnit expected = GetParam().incomingWins ? incoming() : present();
        EXPECT_EQ(kept.getValue(), expected.getValue());
        EXPECT_EQ(kept.origin(), expected.origin());
        EXPECT_EQ(kept.subValue("marker"), expected.subValue("marker"));
    }
};

TEST_P(KeepRuleTest, CollectionMerge)
{
    CBasePropertyEnum mine;
    mine.unitRef("name") = present();
    CBasePropertyEnum other;
    other.unitRef("name") = incoming();
    mine.merge(other, options());
    expectOutcome(mine);
}

TEST_P(KeepRuleTest, GroupTwoFold)
{
    CBasePropertyEnum mine;
    mine.unitRef("name") = present();
    // The incoming unit sits in group 2 of the same collection, and the fold treats it as a merge
    // treats the other side.
    mine.groupRef(2).insert("name", incoming());
    mine.mergeGroup2(options());
    expectOutcome(mine);
    // Folding copies; group 2 is still there afterwards.
    EXPECT_TRUE(mine.hasGroup2());
}

// The higher origin wins first, whatever the options: present origin 1 with an empty value beats
// "server" at 0, and an incoming empty value at 1 replaces "server". At equal origins mineWins
// keeps the present unit and its absence takes the incoming one. emptyNeverWins then reverses that
// choice only if the chosen value is empty and the other is not: with mineWins, "" against
// "theirs" yields "theirs"; without it, "mine" against "" keeps "mine".
INSTANTIATE_TEST_SUITE_P(PropertyEnum, KeepRuleTest,
    ::testing::Values(
        KeepCase{"presentHigherAllOff", 1, "cad", 0, "server", false, false, false},
        KeepCase{"presentHigherAllOn", 1, "", 0, "server", true, true, false},
        KeepCase{"incomingHigherAllOff", 0, "server", 1, "", false, false, true},
        KeepCase{"incomingHigherMineWins", 0, "server", 1, "cad", true, true, true},
        KeepCase{"equalMineWins", 0, "mine", 0, "theirs", true, false, false},
        KeepCase{"equalMineWinsIncomingFillsNothing", 0, "", 0, "theirs", true, false, false},
        KeepCase{"equalMineWinsEmptyNeverFillsEmpty", 0, "", 0, "theirs", true, true, true},
        KeepCase{"equalMineWinsEmptyNeverKeepsFilled", 0, "mine", 0, "theirs", true, true, false},
        KeepCase{"equalMineWinsEmptyNeverKeepsOverEmpty", 0, "mine", 0, "", true, true, false},
        KeepCase{"equalTheirsWin", 0, "mine", 0, "theirs", false, false, true},
        KeepCase{"equalTheirsWinAlsoEmpty", 0, "mine", 0, "", false, false, true},
        KeepCase{"equalTheirsWinEmptyNeverReplaces", 0, "mine", 0, "theirs", false, true, true},
        KeepCase{"equalTheirsWinEmptyNeverFillsEmpty", 0, "", 0, "theirs", false, true, true},
        KeepCase{"equalTheirsWinEmptyNeverKeepsFilled", 0, "mine", 0, "", false, true, false}),
    CaseName());

TEST(PropertyEnum, MergeAddsMissingOnlyWhenAsked)
{
    CBasePropertyEnum mine;
    mine.unitRef("code") = unitOf(0, "C1");
    CBasePropertyEnum other;
    // The value equals the present one but the origin is higher. Equality is settled before the
    // origins are compared, so this unit does not replace the other.
    other.unitRef("code") = unitOf(1, "C1");
    other.unitRef("name") = unitOf(0, "Bolt");

    // A copy takes the first merge, so the second one starts again from the single unit "code".
    CBasePropertyEnum without = mine;
    without.merge(other, {false, false, false});
    EXPECT_EQ(without.group(1).size(), 1);

    mine.merge(other, {true, false, false});
    ASSERT_EQ(mine.group(1).size(), 2);
    EXPECT_EQ(mine.group(1).value("name").getValue(), "Bolt");
    // Equal values leave the present unit alone, origin included.
    EXPECT_EQ(mine.group(1).value("code").origin(), 0);
}

TEST(PropertyEnum, GroupTwoFoldAddsMissingWhateverTheOptions)
{
    CBasePropertyEnum collection;
    collection.groupRef(2).insert("material", unitOf(0, "Steel"));
    // The first option is false, yet "material" reaches group 1: the fold always adds missing
    // names, unlike merge.
    collection.mergeGroup2({false, true, true});
    EXPECT_EQ(collection.group(1).value("material").getValue(), "Steel");
}

// A reference unit "supplier" answering also to "supplierId" (sub-key "id").
class AliasTest : public ::testing::Test {
protected:
    // The sub-value is written under the alias and lands under the sub-key "id". Origin 1 is set
    // so that a later write with origin 0 can be seen not to change it.
    void SetUp() override
    {
        CBasePropertyUnit supplier = unitOf(1, "ACME");
        supplier.setAliases({{"supplierId", "id"}});
        supplier.setSubValue("supplierId", "7");
        m_collection.unitRef("supplier") = supplier;
        m_collection.unitRef("code") = unitOf(0, "C1");
    }

    CBasePropertyEnum m_collection;
};

TEST_F(AliasTest, GetReturnsTheOwningUnitWhole)
{
    CBasePropertyUnit found;
    // An alias finds its owner, and the whole unit comes back: the value is "ACME", and the "7"
    // has to be read as a sub-value.
    ASSERT_TRUE(m_collection.getProperty("supplierId", found));
    EXPECT_EQ(found.getValue(), "ACME");
    EXPECT_EQ(found.subValue("supplierId"), "7");

    // A failed lookup returns false and leaves the out parameter untouched, so a caller may preset
    // a default.
    CBasePropertyUnit untouched("before");
    EXPECT_FALSE(m_collection.getProperty("unknown", untouched));
    EXPECT_EQ(untouched.getValue(), "before");
}

TEST_F(AliasTest, SetWritesOnlyTheTrimmedSubValue)
{
    // Writing through an alias takes only the value of the given unit, trimmed from "  9\r\n" to
    // "9". Its origin 0 and its marker are ignored, and the owner keeps its own.
    ASSERT_TRUE(m_collection.setProperty("supplierId", unitOf(0, "  9\r\n")));
    const CBasePropertyUnit supplier = m_collection.group(1).value("supplier");
    EXPECT_EQ(supplier.subValue("id"), "9");
    EXPECT_EQ(supplier.getValue(), "ACME");
    EXPECT_EQ(supplier.origin(), 1);
    EXPECT_EQ(supplier.subValue("marker"), "ACME-maps");
    // No separate unit may appear under the alias name.
    EXPECT_FALSE(m_collection.group(1).contains("supplierId"));
}

TEST_F(AliasTest, RemoveErasesTheOwner)
{
    // Removing by alias deletes the entire supplier unit, not just the sub-value "id".
    ASSERT_TRUE(m_collection.removeProperty("supplierId"));
    EXPECT_FALSE(m_collection.group(1).contains("supplier"));
    EXPECT_TRUE(m_collection.group(1).contains("code"));
}

TEST_F(AliasTest, RemoveOfKeyAndAliasErasesBoth)
{
    // unitRef does not resolve aliases, so this creates a real unit named "supplierId" beside the
    // owner of that alias. One removal must then erase both.
    m_collection.unitRef("supplierId") = unitOf(0, "direct");
    ASSERT_TRUE(m_collection.removeProperty("supplierId"));
    EXPECT_FALSE(m_collection.group(1).contains("supplierId"));
    EXPECT_FALSE(m_collection.group(1).contains("supplier"));
}

// An empty name returns false for writing and removing, and the two units from SetUp stay.
TEST_F(AliasTest, EmptyNamesAreRefused)
{
    EXPECT_FALSE(m_collection.setProperty("", unitOf(0, "x")));
    EXPECT_FALSE(m_collection.removeProperty(""));
    EXPECT_EQ(m_collection.group(1).size(), 2);
}

TEST(PropertyEnum, SetTrimsStoredValues)
{
    CBasePropertyEnum collection;
    collection.setProperty("name", CBasePropertyUnit("  Bolt\r\n"), 2);
    // Spaces and line ends are stripped but tabs are not, so "\tx " becomes "\tx". Without a third
    // argument the unit goes to group 1.
    collection.setProperty("note", CBasePropertyUnit("\tx "));
    EXPECT_EQ(collection.group(2).value("name").getValue(), "Bolt");
    EXPECT_EQ(collection.group(1).value("note").getValue(), "\tx");
}

struct InsertCase {
    const char* name;
    bool overwrite;
    QString filled;   // present "filled" keeps "old" or takes "new"
    QString blank;    // present "blank" (empty) takes "new"
    QString added;    // absent "added"
    QString viaAlias; // owner of the alias "partNo" had "old"
};

// Runs the same four insertions with and without overwriting.
class InsertUnitsTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertUnitsTest, RespectsOverwrite)
{
    CBasePropertyEnum collection;
    collection.unitRef("filled") = CBasePropertyUnit("old");
    // An empty value counts as free, so it is filled even when overwriting is off.
    collection.unitRef("blank") = CBasePropertyUnit("");
    // The name "partNo" exists only as an alias of "part". Inserting under it must reach this
    // unit's sub-value and obey the same overwrite rule: "old" stays without overwrite and becomes
    // "new" with it.
    CBasePropertyUnit reference("Part");
    reference.setAliases({{"partNo", "no"}});
    reference.setSubValue("partNo", "old");
    collection.unitRef("part") = reference;

    collection.insertUnits({{"filled", CBasePropertyUnit("new")},
                            {"blank", CBasePropertyUnit("new")},
                            {"added", CBasePropertyUnit("new")},
                            {"partNo", CBasePropertyUnit("new")}},
                           GetParam().overwrite);

    EXPECT_EQ(collection.group(1).value("filled").getValue(), GetParam().filled);
    EXPECT_EQ(collection.group(1).value("blank").getValue(), GetParam().blank);
    EXPECT_EQ(collection.group(1).value("added").getValue(), GetParam().added);
    EXPECT_EQ(collection.group(1).value("part").subValue("partNo"), GetParam().viaAlias);
}

INSTANTIATE_TEST_SUITE_P(PropertyEnum, InsertUnitsTest,
    ::testing::Values(InsertCase{"keepFilled", false, "old", "new", "new", "old"},
                      InsertCase{"overwrite", true, "new", "new", "new", "new"}),
    CaseName());

TEST(PropertyEnum, ResetAndFlags)
{
    CBasePropertyEnum collection;
    EXPECT_EQ(collection.mode(), 100);
    collection.setFlags(CBasePropertyEnum::FlagFromCad);
    collection.setFlags(CBasePropertyEnum::FlagOnServer);
    EXPECT_TRUE(collection.flagBit0());
    EXPECT_TRUE(collection.isModified());
    collection.setMode(2);
    collection.unitRef("a") = unitOf(0, "1");
    // The unit starts at origin 0, so the 1 read back shows that the call rewrites units already
    // stored.
    collection.setUnitTypes(1);
    EXPECT_EQ(collection.group(1).value("a").origin(), 1);

    collection.reset();
    EXPECT_EQ(collection.flags(), 0);
    // A reset puts the mode back to its initial 100, not to 0, and drops the units and flags as
    // well.
    EXPECT_EQ(collection.mode(), 100);
    EXPECT_TRUE(collection.isEmpty());
}

} // namespace foundation_tests
