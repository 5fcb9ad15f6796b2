/*
 * Pins down how a BOM record stores properties in separate EBOM, document, material and CAD-local
 * collections. The first tests cover lookup by kind mask, the status derived from flags and mode,
 * merging, clearing, copying and the refusal of unknown kinds. The later ones cover code and
 * revision checks and the translation between CAD names and business names, which reads the
 * attribute maps held by the session. Most rules are tables of cases, where the row's name states
 * the rule.
 */
#include "foundation/BOMInfo.h"
#include "foundation/SessionStore.h"
#include "testing/TableRow.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace foundation_tests {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// A new record already carries CAD_CreatePDF in its CAD-local collection and still counts as
// empty, so isEmpty() does not mean that no property can be found.
TEST(BOMInfo, NewRecord)
{
    const BOMInfo record;
    EXPECT_EQ(record.type(), 0);
    EXPECT_EQ(record.status(), 0);
    EXPECT_TRUE(record.isEmpty());
    CBasePropertyUnit createPdf;
    ASSERT_TRUE(record.getProperty(PropKind_CadLocal, "CAD_CreatePDF", createPdf));
    EXPECT_EQ(createPdf.getValue(), "false");
}

// One record with "name" in the EBOM, document, material and CAD-local
// collections, each value naming its kind.
BOMInfo recordNamedPerKind()
{
    BOMInfo record;
    record.setProperty(PropKind_Ebom, "name", CBasePropertyUnit("ebom"));
    record.setProperty(PropKind_Doc, "name", CBasePropertyUnit("doc"));
    record.setProperty(PropKind_Mat, "name", CBasePropertyUnit("mat"));
    record.setProperty(PropKind_CadLocal, "name", CBasePropertyUnit("cad"));
    // Weight and layer exist in one kind each, so finding them proves that the search got as far
    // as that kind.
    record.setProperty(PropKind_Mat, "weight", CBasePropertyUnit("5kg"));
    record.setProperty(PropKind_CadLocal, "layer", CBasePropertyUnit("0"));
    return record;
}

struct MaskCase {
    const char* name;
    int mask;
    QString property;
    bool found;
    QString value;
};

class PropertyMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(PropertyMaskTest, SearchesKindsInOrder)
{
    const BOMInfo record = recordNamedPerKind();
    // The start value shows that a miss leaves the output as it was, unlike fileToBizKey, which
    // empties it.
    CBasePropertyUnit out("untouched");
    EXPECT_EQ(record.getProperty(GetParam().mask, GetParam().property, out), GetParam().found);
    EXPECT_EQ(out.getValue(), GetParam().value);
}

// Masks add up kind bits, and the search runs from the lowest bit: EBOM 1, document 2, material 4,
// CAD-local 64. Mask 5 misses weight in the EBOM and goes on to the material. Bit 8 is no kind and
// ends the search, so 72 (8 + 64) never reaches layer, while 9 (1 + 8) has its hit before bit 8
// matters.
INSTANTIATE_TEST_SUITE_P(BOMInfo, PropertyMaskTest,
    ::testing::Values(MaskCase{"ebomFirst", 7, "name", true, "ebom"},
                      MaskCase{"documentBeforeMaterial", 6, "name", true, "doc"},
                      MaskCase{"materialOnly", 4, "name", true, "mat"},
                      MaskCase{"laterKindFound", 5, "weight", true, "5kg"},
                      MaskCase{"cadLocal", 64, "layer", true, "0"},
                      MaskCase{"nonKindBitEndsSearch", 72, "layer", false, "untouched"},
                      MaskCase{"nonKindBitAfterHit", 9, "name", true, "ebom"},
                      MaskCase{"absent", 71, "missing", false, "untouched"},
                      MaskCase{"emptyMask", 0, "name", false, "untouched"}),
    CaseName());

// The mode is always set on the EBOM, whereas the flag bits go to the kind named in the row.
struct StatusCase {
    const char* name;
    int ebomMode;
    int kind;
    int bits;
    int status;
};

class StatusRuleTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusRuleTest, FollowsTheOnServerFlagAndMode)
{
    BOMInfo record;
    record.setEnumMode(PropKind_Ebom, GetParam().ebomMode);
    record.orFlags(GetParam().kind, GetParam().bits);
    EXPECT_EQ(record.status(), GetParam().status);
}

// Only the EBOM's bit 2 marks the record as being on the server: mode 2 then gives status 3 and
// mode 100 gives 1. Without that bit the status is 2, even when the document carries it. Flags for
// the unknown kind 8 leave the initial 0, which also shows that setting the mode does not compute
// a status by itself.
INSTANTIATE_TEST_SUITE_P(BOMInfo, StatusRuleTest,
    ::testing::Values(StatusCase{"onServerChanged", 2, PropKind_Ebom, 2, 3},
                      StatusCase{"onServerUnchanged", 100, PropKind_Ebom, 2, 1},
                      StatusCase{"notOnServer", 2, PropKind_Mat, 1, 2},
                      StatusCase{"otherKindOnServerIsNew", 100, PropKind_Doc, 2, 2},
                      StatusCase{"unknownKindChangesNothing", 2, 8, 2, 0}),
    CaseName());

TEST(BOMInfo, MergeFromMergesEveryKindAndRecomputesStatus)
{
    BOMInfo mine;
    mine.setProperty(PropKind_Mat, "code", CBasePropertyUnit("M1"));
    mine.setType(2);
    BOMInfo other = recordNamedPerKind();
    other.orFlags(PropKind_Ebom, CBasePropertyEnum::FlagOnServer);
    CDocPropertyEnum document;
    document.addFile({{"name", "a"}, {"url", "u1"}});
    other.setEnum(PropKind_Doc, document);
    other.setType(1);

    mine.mergeFrom(other, {true, false, false});

    EXPECT_EQ(mine.type(), 2);
    // The other record has the on-server flag on its EBOM. Had the flag been merged, the status
    // would not be 2, the value for a record whose own EBOM lacks it.
    EXPECT_EQ(mine.status(), 2);  // flags are not merged
    CBasePropertyUnit unit;
    ASSERT_TRUE(mine.getProperty(PropKind_CadLocal, "layer", unit));
    // Only this record had a material code, so the merge must add to the collection and not
    // replace it.
    ASSERT_TRUE(mine.getProperty(PropKind_Mat, "code", unit));
    EXPECT_EQ(unit.getValue(), "M1");
    const auto* merged = &mine.document();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->getFiles().size(), 1);
}

// Merging a single kind leaves the status at 0, where mergeFrom computes it anew. The last call
// passes 16, which is no kind; it has no expectation of its own and only has to return.
TEST(BOMInfo, VisitEnumMergesOneKindOnly)
{
    BOMInfo mine;
    mine.visitEnum(PropKind_Mat, recordNamedPerKind(), {true, false, false});
    CBasePropertyUnit unit;
    EXPECT_TRUE(mine.getProperty(PropKind_Mat, "name", unit));
    EXPECT_FALSE(mine.getProperty(PropKind_Ebom | PropKind_Doc, "name", unit));
    EXPECT_EQ(mine.status(), 0);
    mine.visitEnum(16, recordNamedPerKind(), {true, false, false});
}

// Clearing is partial: type, status, material, CAD-local properties and the document's file list
// go, but the document's properties stay. The record is therefore not empty afterwards, and code
// that needs a blank one should start from a new BOMInfo.
TEST(BOMInfo, ClearKeepsDocumentProperties)
{
    BOMInfo record = recordNamedPerKind();
    CDocPropertyEnum document;
    document.unitRef("code") = CBasePropertyUnit("D1");
    document.addFile({{"url", "u1"}});
    record.setEnum(PropKind_Doc, document);
    record.setType(2);
    record.setStatus(4);

    record.clear();

    EXPECT_EQ(record.type(), 0);
    EXPECT_EQ(record.status(), 0);
    EXPECT_FALSE(record.isEmpty());
    CBasePropertyUnit unit;
    EXPECT_TRUE(record.getProperty(PropKind_Doc, "code", unit));
    EXPECT_FALSE(record.getProperty(PropKind_Mat | PropKind_CadLocal, "name", unit));
    const auto* files = &record.document();
    EXPECT_TRUE(files->getFiles().isEmpty());
}

// Assigning a record to itself must not wipe the collections it is reading from, and a trip
// through QVariant must bring along both properties and status.
TEST(BOMInfo, SelfAssignmentAndVariantKeepData)
{
    BOMInfo record = recordNamedPerKind();
    record.setStatus(3);
    const BOMInfo& alias = record;
    record = alias;
    CBasePropertyUnit unit;
    EXPECT_TRUE(record.getProperty(PropKind_Mat, "weight", unit));
    EXPECT_EQ(record.status(), 3);

    const BOMInfo carried = QVariant::fromValue(record).value<BOMInfo>();
    EXPECT_TRUE(carried.getProperty(PropKind_CadLocal, "layer", unit));
    EXPECT_EQ(carried.status(), 3);
}

TEST(BOMInfo, UnknownKindsAreRefused)
{
    BOMInfo record;
    CBasePropertyEnum* out = nullptr;
    EXPECT_FALSE(record.enumOf(8, out));
    EXPECT_EQ(out, nullptr);
    // 3 is EBOM plus document. enumOf takes exactly one kind, not a mask, so a combination is
    // refused like an unknown bit.
    EXPECT_EQ(record.enumOf(3), nullptr);
    EXPECT_FALSE(record.setEnum(16, CBasePropertyEnum()));
    EXPECT_FALSE(record.setProperty(32, "name", CBasePropertyUnit("x")));
    EXPECT_FALSE(record.setProperty(PropKind_Mat, "", CBasePropertyUnit("x")));
    EXPECT_FALSE(record.enumFlagBit0(8));
    EXPECT_FALSE(record.enumFlagBit1(8));
    // The refused calls above and this one must leave nothing behind, which the check for an empty
    // record confirms.
    record.insertUnits(8, {{"a", CBasePropertyUnit("b")}}, true);
    EXPECT_TRUE(record.isEmpty());
}

// A plain collection has no file list, so storing one as the document replaces the properties and
// keeps the files already there. Code set without naming a group is found in group 1.
TEST(BOMInfo, PlainCollectionForDocumentKeepsFiles)
{
    BOMInfo record;
    CDocPropertyEnum document;
    document.addFile({{"url", "u1"}});
    record.setEnum(PropKind_Doc, document);
    CBasePropertyEnum plain;
    plain.unitRef("code") = CBasePropertyUnit("D2");
    ASSERT_TRUE(record.setEnum(PropKind_Doc, plain));
    const auto* stored = &record.document();
    EXPECT_EQ(stored->getFiles().size(), 1);
    EXPECT_EQ(stored->group(1).value("code").getValue(), "D2");
}

struct CodeRevisionCase {
    const char* name;
    QString ebomCode;  // empty: none stored
    QString matCode;
    QString matRevision;
    int mask;
    bool has;
};

class CodeRevisionTest : public ::testing::TestWithParam<CodeRevisionCase> {};

TEST_P(CodeRevisionTest, NeedsBothValuesFirstHitWins)
{
    BOMInfo record;
    // A null QString() stores no EBOM code at all, while "" stores an empty one. The difference
    // decides whether the EBOM hides the material's code in a lookup.
    if (!GetParam().ebomCode.isNull())
        record.setProperty(PropKind_Ebom, "code", CBasePropertyUnit(GetParam().ebomCode));
    record.setProperty(PropKind_Mat, "code", CBasePropertyUnit(GetParam().matCode));
    record.setProperty(PropKind_Mat, "revision", CBasePropertyUnit(GetParam().matRevision));
    EXPECT_EQ(record.hasCodeRevision(GetParam().mask), GetParam().has);
}

// Mask 5 asks the EBOM before the material, and code and revision are looked up separately. An
// empty EBOM code is still a hit, so M1 is never reached and the answer is false. With E1 in the
// EBOM and revision A in the material the answer is true, although the two values come from
// different kinds.
INSTANTIATE_TEST_SUITE_P(BOMInfo, CodeRevisionTest,
    ::testing::Values(CodeRevisionCase{"material", QString(), "M1", "A", PropKind_Mat, true},
                      CodeRevisionCase{"noRevision", QString(), "M1", "", PropKind_Mat, false},
                      CodeRevisionCase{"emptyEarlierKindHides", "", "M1", "A", 5, false},
                      CodeRevisionCase{"filledEarlierKindCounts", "E1", "", "A", 5, true}),
    CaseName());

TEST(BOMInfo, SameCodeRevision)
{
    BOMInfo left;
    left.setProperty(PropKind_Mat, "code", CBasePropertyUnit("M1"));
    left.setProperty(PropKind_Mat, "revision", CBasePropertyUnit("A"));
    BOMInfo right = left;
    EXPECT_TRUE(left.sameCodeRevision(PropKind_Mat, right));
    EXPECT_TRUE(left.hasMatCodeRevision());
    EXPECT_FALSE(left.hasDocCodeRevision());
    right.setProperty(PropKind_Mat, "revision", CBasePropertyUnit("B"));
    EXPECT_FALSE(left.sameCodeRevision(PropKind_Mat, right));
    // Even compared with itself a record does not match here, because its document has no code or
    // revision; missing values never count as equal.
    EXPECT_FALSE(left.sameCodeRevision(PropKind_Doc, left));
}

// The last argument of setProperty picks the group. One kind in the mask with something in group 2
// is enough, and the extra bit 8 does not spoil the hit.
TEST(BOMInfo, GroupTwoByMask)
{
    BOMInfo record;
    record.setProperty(PropKind_Doc, "code", CBasePropertyUnit("D1"), 2);
    EXPECT_TRUE(record.hasGroup2(PropKind_Doc));
    EXPECT_TRUE(record.hasGroup2(PropKind_Doc | 8));
    EXPECT_FALSE(record.hasGroup2(PropKind_Mat | PropKind_Ebom | 16));
}

// Attribute maps of the session for the lookups; restored afterwards.
class AttrMapLookup : public ::testing::Test {
protected:
    // The first flag of an item allows the direction to CAD, the second the direction from CAD:
    // MASS goes only to CAD, and the NAME of C-late only comes from it. NAME stands for "name" in
    // A-title but for "title" in B-frame, so a lookup shows which template was used.
    void SetUp() override
    {
        AttrMap material;
        material["A-title"][AttrMapArea_Title]["name"] = AttrMapItem{"NAME", true, true};
        material["A-title"][AttrMapArea_Detail]["weight"] = AttrMapItem{"MASS", true, false};
        material["A-title"][AttrMapArea_Other]["code"] = AttrMapItem{"CODE", true, true};
        material["B-frame"][AttrMapArea_Title]["title"] = AttrMapItem{"NAME", true, true};
        material["B-frame"][AttrMapArea_Title]["name"] = AttrMapItem{"TITLE", true, true};
        material["C-late"][AttrMapArea_Title]["name"] = AttrMapItem{"NAME", false, true};
        SessionStore::instance()->setMatAttrMap(material);
    }
    // The session is a single instance shared by the whole test program, so a map left in it would
    // reach later tests.
    void TearDown() override { SessionStore::instance()->setMatAttrMap({}); }
};

struct FileToBizCase {
    const char* name;
    int kind;
    QString cadName;
    bool toCAD;
    bool found;
    QString bizName;
};

class FileToBizTest : public AttrMapLookup, public ::testing::WithParamInterface<FileToBizCase> {};

TEST_P(FileToBizTest, FindsTheFirstSyncedItem)
{
    // The stale text proves that a failed lookup empties the output, so callers cannot carry on
    // with an earlier name.
    QString out = "stale";
    EXPECT_EQ(BOMInfo::fileToBizKey(GetParam().kind, GetParam().cadName, GetParam().toCAD, out),
              GetParam().found);
    EXPECT_EQ(out, GetParam().bizName);
}

// The search passes through templates and areas until an item matches in both name and direction.
// CODE sits in the last area of A-title and is still found. CAD-local names need no map and come
// back unchanged.
INSTANTIATE_TEST_SUITE_P(BOMInfo, FileToBizTest,
    ::testing::Values(FileToBizCase{"firstTemplateWins", PropKind_Mat, "NAME", true, true, "name"},
                      FileToBizCase{"laterArea", PropKind_Mat, "CODE", false, true, "code"},
                      FileToBizCase{"directionFlagOff", PropKind_Mat, "MASS", false, false, ""},
                      FileToBizCase{"directionFlagOn", PropKind_Mat, "MASS", true, true, "weight"},
                      FileToBizCase{"noItem", PropKind_Mat, "COLOUR", true, false, ""},
                      FileToBizCase{"caseMatters", PropKind_Mat, "name", true, false, ""},
                      FileToBizCase{"emptyMapOfKind", PropKind_Ebom, "NAME", true, false, ""},
                      FileToBizCase{"cadLocalUnchanged", PropKind_CadLocal, "LAYER", true, true, "LAYER"}),
    CaseName());

struct BizToFileCase {
    const char* name;
    int kind;
    QString bizName;
    bool toCAD;
    bool found;
    QStringList appended;
};

class BizToFileTest : public AttrMapLookup, public ::testing::WithParamInterface<BizToFileCase> {};

TEST_P(BizToFileTest, CollectsEverySyncedItem)
{
    // The entry already in the list must survive: results are appended, and a miss adds nothing.
    QStringList out{"kept"};
    EXPECT_EQ(BOMInfo::bizToFileKeys(GetParam().kind, GetParam().bizName, GetParam().toCAD, out),
              GetParam().found);
    EXPECT_EQ(out, QStringList{"kept"} + GetParam().appended);
}

// Unlike the opposite lookup, this one does not stop at the first hit. To CAD, "name" yields NAME
// and TITLE, since C-late is switched off in that direction. From CAD, C-late joins in and NAME
// appears twice, so duplicates are kept and a caller wanting distinct names has to remove them.
INSTANTIATE_TEST_SUITE_P(BOMInfo, BizToFileTest,
    ::testing::Values(BizToFileCase{"everyTemplateToCad", PropKind_Mat, "name", true, true, {"NAME", "TITLE"}},
                      BizToFileCase{"everyTemplateFromCad", PropKind_Mat, "name", false, true,
                                    {"NAME", "TITLE", "NAME"}},
                      BizToFileCase{"flagOff", PropKind_Mat, "weight", false, false, {}},
                      BizToFileCase{"noItem", PropKind_Mat, "colour", true, false, {}},
                      BizToFileCase{"cadLocalUnchanged", PropKind_CadLocal, "layer", true, true, {"layer"}}),
    CaseName());

} // namespace foundation_tests
