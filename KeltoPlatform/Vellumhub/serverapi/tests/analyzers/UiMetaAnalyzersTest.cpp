// Analyzers of the server's UI metadata: form groups, list columns with the
// view model, and the conditions of a saved search.
#include "AnalyzerCases.h"
#include "ReplyFixtures.h"

namespace {

using P = CFuncHttpsDataProcesser;

// Containers carrying one of these two keys become form groups in the cases below. The case with
// the lower-cased first key shows that letter case does not matter for the match.
const QString kFirstGroup = QStringLiteral("P_QZ_PF_PC-UI_0000167332");
const QString kSecondGroup = QStringLiteral("P_QZ_PF_GZTSYS_0000012612");

// A bill reply with the given containers.
QString bill(const QString& containers, const QString& viewModel = QString())
{
    // The view model is an optional sibling of viewApplication inside data, so its text brings its
    // own leading comma. With "[1]" the reply ends in ,"viewmodel":[1]}}, and with no view model
    // the key is absent rather than null. Passing both texts to one arg call fills them in a
    // single pass, so a percent sign inside the containers is not taken for a placeholder.
    return QStringLiteral(R"({"code":200,"data":{"viewApplication":{"view":{"containers":[%1]}}%2}})")
        .arg(containers, viewModel.isEmpty() ? QString() : QStringLiteral(",\"viewmodel\":") + viewModel);
}

// The nested text is raw JSON, either one container or several joined by commas. Captions and keys
// are inserted unescaped, so they must not hold quotes or backslashes.
QString container(const QString& key, const QString& caption, const QString& item, const QString& nested = {})
{
    // An empty item gives an empty controls array instead of a control with an empty name. The
    // cases for a match without controls depend on that difference.
    const QString controls = item.isEmpty() ? QString()
                                            : QStringLiteral(R"({"cItemName":"%1","cControlType":"input"})").arg(item);
    return QStringLiteral(R"({"cNameResid":"%1","cName":"%2","controls":[%3],"containers":[%4]})")
        .arg(key, caption, controls, nested);
}

// Keeps order and duplicates, so comparing the result with a list checks the sequence of the
// fields as well as their names.
QStringList itemNames(const QVector<JsonRes>& fields)
{
    QStringList names;
    for (const JsonRes& field : fields)
        names.append(field.cItemName);
    return names;
}

// Each case holds a name, a reply, the expected return value and, where needed, a check of what
// the processer stored. Finding no group is still a success: replies without containers, or with
// data null, return true.
TEST(UiMetaAnalyzers, FormGroupsAreFoundByKeyInTheirOrder)
{
    // Neither "x" nor "y" is a group key and neither has controls, so "Deep" is found only if the
    // search passes through containers that do not match.
    const QString deep = container("x", "outer", {}, container("y", "middle", {}, container(kSecondGroup, "Deep", "d")));
    runCases([](P& p, const QString& text) { return p.analyzeBillMeta(text); },
             {
                 {"the server's document form",
                  ReplyFixtures::dataFileReply("bills/gds/40deda4a-a9ea-460f-93f4-21e3fa85914d.json"), true,
                  [](const P& p) {
                      // The reply without containers further down also gives 3, so the column
                      // count does not depend on a group being found.
                      EXPECT_EQ(p.billMetaColumns, 3);
                      EXPECT_EQ(p.billMetaCaptions, QStringList({"基础信息", "设计信息", "其他"}));
                      const QVector<JsonRes> basics = p.billMetaGroups.value("基础信息");
                      // The assertion ends this check early when the size differs, which keeps the
                      // access to index 5 below within range.
                      ASSERT_EQ(basics.size(), 9);
                      EXPECT_EQ(basics[5].cItemName, "doc_classfiy_id_name");
                      EXPECT_EQ(basics[5].iControlType, 55);
                  }},
                 {"second group three levels deep", bill(container(kFirstGroup, "Top", "a") + "," + deep), true,
                  [](const P& p) { EXPECT_EQ(p.billMetaCaptions, QStringList({"Top", "Deep"})); }},
                 {"two groups with one caption",
                  bill(container(kFirstGroup, "Same", "a") + "," + container(kSecondGroup, "Same", "b")), true,
                  [](const P& p) {
                      // The caption list has one entry per group found, while the group map is
                      // keyed by caption. Two groups named "Same" therefore give two captions but
                      // one map entry.
                      EXPECT_EQ(p.billMetaCaptions, QStringList({"Same", "Same"}));
                      // The second group overwrites the first under the shared caption, so item
                      // "a" is gone and only "b" remains.
                      EXPECT_EQ(itemNames(p.billMetaGroups.value("Same")), QStringList({"b"}));
                  }},
                 {"a match without controls leads the search inwards",
                  bill(container(kFirstGroup, "Empty", {}, container(kFirstGroup.toLower(), "Inner", "i"))), true,
                  [](const P& p) { EXPECT_EQ(p.billMetaCaptions, QStringList({"Inner"})); }},
                 {"a match without controls and nothing inside", bill(container(kFirstGroup, "Empty", {})), true,
                  [](const P& p) { EXPECT_TRUE(p.billMetaCaptions.isEmpty() && p.billMetaGroups.isEmpty()); }},
                 {"the custom items are no document group", bill(container("自定义项", "自定义项", "def1")), true,
                  [](const P& p) { EXPECT_TRUE(p.billMetaCaptions.isEmpty()); }},
                 {"no containers", json(R"({"code":200,"data":{}})"), true,
                  [](const P& p) { EXPECT_EQ(p.billMetaColumns, 3); }},
                 {"data null", json(R"({"code":200,"data":null})"), true},
             });
}

// Runs the variant that accepts the custom items container, which the document form above ignores.
// It writes to fields of its own, so both forms can be held by one processer.
TEST(UiMetaAnalyzers, TheMaterialFormAddsTheCustomItemsLast)
{
    runCases([](P& p, const QString& text) { return p.analyzeBillMetaCustom(text); },
             {
                 {"the server's material form",
                  ReplyFixtures::dataFileReply("bills/psdm/96bef56d-fc68-4e42-a280-6e2be5751310.json"), true,
                  [](const P& p) {
                      EXPECT_EQ(p.billMetaCustomColumns, 3);
                      // The custom items come after the regular groups, and the order of this list
                      // is part of the expectation.
                      EXPECT_EQ(p.billMetaCustomCaptions, QStringList({"基本信息", "生命周期", "其他", "自定义项"}));
                      EXPECT_TRUE(p.billMetaCaptions.isEmpty()) << "the document slot is not touched";
                  }},
             });
}

TEST(UiMetaAnalyzers, ListColumnsComeFromTheFirstContainerThatHoldsTheKey)
{
    // The key sits between a prefix and a suffix, so the container is recognised by containing the
    // key and not by being equal to it.
    const QString columns = container("prefix_P_QZ_PF_METADATA_0001040435_suffix", "List", "code");
    runCases([](P& p, const QString& text) { return p.analyzeBillViewModel(text); },
             {
                 {"the server's document list",
                  ReplyFixtures::dataFileReply("bills/gds/178cbfe6-e700-4667-8116-711341ab6f97.json"), true,
                  [](const P& p) {
                      // Only the first three columns are compared, so further columns in the
                      // recorded reply do not affect the case.
                      EXPECT_EQ(itemNames(p.billViewModelFields).mid(0, 3), QStringList({"code", "name", "revision"}));
                      EXPECT_EQ(p.billViewModelMap.value("cFilterId"), "flt-doc-001");
                  }},
                 {"without view model", bill(columns), true,
                  [](const P& p) {
                      // A missing view model is accepted and leaves the map empty. One that is
                      // present but not an object makes the call return false, yet the columns
                      // read before it stay in place, as the next case shows.
                      EXPECT_EQ(p.billViewModelFields.size(), 1);
                      EXPECT_TRUE(p.billViewModelMap.isEmpty());
                  }},
                 {"view model that is no object", bill(columns, "[1]"), false,
                  [](const P& p) { EXPECT_EQ(p.billViewModelFields.size(), 1); }},
                 {"no list container", bill(container("P_QZ_PF_GZTSYS_0000012491", "Materials", "code")), false},
                 {"empty containers", bill({}), false},
             });
    // The material list goes through its own method and its own pair of fields and map. The last
    // expectation checks that the document list's fields stay empty.
    runCases([](P& p, const QString& text) { return p.analyzeBillViewModelGds(text); },
             {
                 {"the server's material list",
                  ReplyFixtures::dataFileReply("bills/psdm/da9f2739-2e9b-40b8-8715-554b7198c54a.json"), true,
                  [](const P& p) {
                      EXPECT_EQ(p.billViewModelGdsFields.size(), 8);
                      EXPECT_EQ(p.billViewModelGdsMap.value("cFilterId"), "flt-mat-001");
                      EXPECT_TRUE(p.billViewModelFields.isEmpty());
                  }},
             });
}

TEST(UiMetaAnalyzers, AViewModelIsTheLastRepliesAloneNotAUnionOfAll)
{
    // One processer serves both calls on purpose, because only a reused one can show values left
    // over from an earlier reply.
    P processer;
    const QString columns = container("P_QZ_PF_METADATA_0001040435", "List", "code");
    ASSERT_TRUE(processer.analyzeBillViewModel(bill(columns, R"({"cFilterId":"f1","only":"first"})")));
    ASSERT_TRUE(processer.analyzeBillViewModel(bill(columns, R"({"cFilterId":"f2"})")));
    // The first reply set "only" and the second did not send it. Comparing the whole map, and not
    // just cFilterId, proves that the old key was dropped.
    EXPECT_EQ(processer.billViewModelMap, (CJsonParse::TextMap{{"cFilterId", "f2"}}));
}

// The full model is filtered by the titles of the common model and keeps its own order. With
// common titles A and Gone, and full entries A/a, B/b, A/a2, the result is a, a2: Gone matches
// nothing, B is not common, and both A entries stay. Empty lists succeed, but a missing common
// model, a null full model or data that is a list returns false.
TEST(UiMetaAnalyzers, SearchConditionsAreTheCommonOnesInTheOrderOfTheFullModel)
{
    runCases([](P& p, const QString& text) { return p.analyzeSearchSolution(text); },
             {
                 {"the server's solution", ReplyFixtures::instance().recorded("solution-filters", "s-mat-1"), true,
                  [](const P& p) {
                      EXPECT_EQ(itemNames(p.searchSolutionFields), QStringList({"name", "code", "partclassid"}));
                      const JsonRes& classField = p.searchSolutionFields[2];
                      EXPECT_EQ(classField.iControlType, 55);
                      EXPECT_EQ(classField.cRefType, "ref_partclass");
                      EXPECT_EQ(classField.extraMap.value("compareLogic"), "eq");
                      EXPECT_TRUE(classField.bCanModify);
                  }},
                 {"a common title the full model lacks, an entry listed twice",
                  json(R"({"code":200,"data":{"CommonModel":[{"itemTitle":"A"},{"itemTitle":"Gone"}],)"
                       R"("AllFilterModel":[{"itemTitle":"A","itemName":"a"},{"itemTitle":"B","itemName":"b"},)"
                       R"({"itemTitle":"A","itemName":"a2"}]}})"),
                  true, [](const P& p) { EXPECT_EQ(itemNames(p.searchSolutionFields), QStringList({"a", "a2"})); }},
                 {"titles compare exactly",
                  json(R"({"code":200,"data":{"CommonModel":[{"itemTitle":"code"}],)"
                       R"("AllFilterModel":[{"itemTitle":"Code","itemName":"code"}]}})"),
                  true, [](const P& p) { EXPECT_TRUE(p.searchSolutionFields.isEmpty()); }},
                 {"empty models", json(R"({"code":200,"data":{"CommonModel":[],"AllFilterModel":[]}})"), true},
                 {"no common model", json(R"({"code":200,"data":{"AllFilterModel":[]}})"), false},
                 {"full model null", json(R"({"code":200,"data":{"CommonModel":[],"AllFilterModel":null}})"), false},
                 {"data a list", json(R"({"code":200,"data":[]})"), false},
             });
}

} // namespace
