// Analyzers of system parameters, reference metadata, lifecycle rules, the
// login and the results of submissions.
#include "AnalyzerCases.h"
#include "ReplyFixtures.h"

namespace {

using P = CFuncHttpsDataProcesser;

// Pins which entries enter the map: an entry needs both members, an empty list is a valid answer,
// and a missing or null "data" makes the analyzer return false.
TEST(ResultAnalyzers, SystemParametersByCode)
{
    // The third member of a case is the value the analyzer must return. The lambda after it, where
    // there is one, checks the fields the processer holds afterwards, also for replies that are
    // turned down.
    runCases([](P& p, const QString& text) { return p.analyzeSysConfig(text); },
             {
                 {"the server's parameters", ReplyFixtures::dataFileReply("parameters.json"), true,
                  [](const P& p) {
                      // The value stays one piece of text here; the analyzer does not split the
                      // format list.
                      EXPECT_EQ(p.sysConfig.value("CAD_FileRelation"), "FileName(pdf[0];dxf[3])");
                      EXPECT_EQ(p.sysConfig.value("ACAD_FileRelation"), "code;revision");
                  }},
                 {"incomplete parameters are skipped, a later one wins",
                  json(R"({"code":200,"data":[{"code":"a","cValue":"1"},{"code":"b"},{"cValue":"x"},)"
                       R"({"code":"a","cValue":"2"},{"code":"n","cValue":null}]})"),
                  true,
                  [](const P& p) {
                      // The first "a" stores "1" and the last replaces it with "2". "b" has no
                      // value and "x" has no code, so neither gets in. "n" does get in with empty
                      // text, which means a null value is treated differently from a missing one.
                      EXPECT_EQ(p.sysConfig, (CJsonParse::TextMap{{"a", "2"}, {"n", ""}}));
                  }},
                 {"empty list", json(R"({"code":200,"data":[]})"), true},
                 {"data null", json(R"({"code":200,"data":null})"), false},
                 {"no data", json(R"({"code":200})"), false},
             });
}

// The kind and the return value answer different questions. An unknown type such as "grid" returns
// true with kind 0, while a table with an empty control list returns false although its kind is
// already 57. Callers therefore need both. The type is compared without regard to case, so "TREE"
// gives 56 just as "tree" does.
TEST(ResultAnalyzers, ReferenceMetadataTellsTreeFromTable)
{
    runCases([](P& p, const QString& text) { return p.analyzeRefMeta(text); },
             {
                 {"the server's table", ReplyFixtures::instance().recorded("ref-meta", "ref_unit"), true,
                  [](const P& p) {
                      EXPECT_EQ(p.refMetaKind, 57);
                      // Stops the check here if the size is wrong, since the next line reads index
                      // 2.
                      ASSERT_EQ(p.refMetaColumns.size(), 3);
                      EXPECT_EQ(p.refMetaColumns[2].cItemName, "precision");
                  }},
                 {"the server's tree", ReplyFixtures::instance().recorded("ref-meta", "ref_partclass"), true,
                  [](const P& p) {
                      EXPECT_EQ(p.refMetaKind, 56);
                      // A tree has no columns, and the empty list is what a reader of the tree
                      // kind can rely on.
                      EXPECT_TRUE(p.refMetaColumns.isEmpty());
                  }},
                 {"type in capitals", json(R"({"code":200,"data":{"refEntity":{"cTpltype":"TREE"}}})"), true,
                  [](const P& p) { EXPECT_EQ(p.refMetaKind, 56); }},
                 {"another type", json(R"({"code":200,"data":{"refEntity":{"cTpltype":"grid"}}})"), true,
                  [](const P& p) { EXPECT_EQ(p.refMetaKind, 0); }},
                 {"a table without columns",
                  json(R"({"code":200,"data":{"refEntity":{"cTpltype":"table"},"gridMeta":{"viewApplication":)"
                       R"({"view":{"containers":[{"cName":"table","controls":[]}]}}}}})"),
                  false, [](const P& p) { EXPECT_EQ(p.refMetaKind, 57); }},
                 {"no reference entity", json(R"({"code":200,"data":{}})"), false,
                  [](const P& p) { EXPECT_EQ(p.refMetaKind, 0); }},
             });
}

// Success here depends on the type of "data", not on the reply's code. A 401 with rules is read
// like a 200, and a 500 without data returns true with no rules. Null counts as no rules as well,
// but a list in place of the object returns false.
TEST(ResultAnalyzers, LifecycleRulesListTheActionsOfEachState)
{
    runCases([](P& p, const QString& text) { return p.analyzeLcTemplatesStAuth(text); },
             {
                 {"the server's rules", ReplyFixtures::dataFileReply("lifecycle.json", "/doc"), true,
                  [](const P& p) {
                      // The outer key is the template and the inner key is the state; the value is
                      // the comma-separated action text split into a list.
                      EXPECT_EQ(p.lcTemplatesStAuth.value("lct-doc-std").value("st-doc-review"),
                                QStringList({"Transition"}));
                      EXPECT_TRUE(p.lcTemplatesStAuth.value("lct-doc-std").value("st-doc-draft").contains("Editable"));
                  }},
                 {"empty parts count, a template without states is left out",
                  json(R"({"code":200,"data":{"t":{"s":"Editable,,Deletable","e":""},"u":{}}})"), true,
                  [](const P& p) {
                      // Splitting keeps empty parts: "Editable,,Deletable" gives three entries
                      // with an empty one in the middle.
                      EXPECT_EQ(p.lcTemplatesStAuth.value("t").value("s"), QStringList({"Editable", "", "Deletable"}));
                      // Empty text splits into one empty entry, so the list has size 1, not 0.
                      // Code that tests for "no actions" by an empty list would miss this state.
                      EXPECT_EQ(p.lcTemplatesStAuth.value("t").value("e"), QStringList({""}));
                      // "u" is an object without states and gets no key, so a lookup cannot tell
                      // it from a template that was never sent.
                      EXPECT_FALSE(p.lcTemplatesStAuth.contains("u"));
                  }},
                 {"refusal without data", json(R"({"code":500,"message":"down"})"), true,
                  [](const P& p) { EXPECT_TRUE(p.lcTemplatesStAuth.isEmpty()); }},
                 {"refusal with rules is still read", json(R"({"code":401,"data":{"t":{"s":"Editable"}}})"), true,
                  [](const P& p) { EXPECT_TRUE(p.lcTemplatesStAuth.contains("t")); }},
                 {"data null", json(R"({"code":200,"data":null})"), true},
                 {"data a list", json(R"({"code":200,"data":[]})"), false},
             });
}

// A true return says that the reply was understood, not that the user is logged in: the refusals
// with code 500 and 403 return true too. On a refusal the message is the reply's text, a colon and
// "data" as text. The colon stays when either side is empty, so null data gives "Login failed:".
// The text may come from "msg" as well as from "message".
TEST(ResultAnalyzers, TheLoginTakesTokensFromASuccessAndTheReasonFromARefusal)
{
    runCases([](P& p, const QString& text) { return p.analyzeLoginRes(text); },
             {
                 {"logged in",
                  json(R"({"code":200,"message":"welcome","data":{"Kog":{"data":{"access_token":"T1"}},"wbat":"W1",)"
                       R"("tenant":{"tenantId":"t-001"},"userInfo":{"userDetail":{"userId":"u-1001"}}}})"),
                  true,
                  [](const P& p) {
                      // Each field has its own path below "data": the access token lies two levels
                      // down in "Kog", the user id in "userInfo" and "userDetail", while "wbat" is
                      // a direct member.
                      EXPECT_EQ(p.loginResMessage, "welcome");
                      EXPECT_EQ(p.loginResAccessToken, "T1");
                      EXPECT_EQ(p.loginResWbat, "W1");
                      EXPECT_EQ(p.loginResTenantId, "t-001");
                      EXPECT_EQ(p.loginResUserId, "u-1001");
                  }},
                 {"members missing on the way, a numeric tenant id",
                  json(R"({"code":200,"data":{"Kog":{},"tenant":{"tenantId":42},"userInfo":null}})"), true,
                  [](const P& p) {
                      // A path that breaks off, at the empty "Kog" or the null "userInfo", leaves
                      // its field empty and does not fail the whole reply.
                      EXPECT_TRUE(p.loginResAccessToken.isEmpty() && p.loginResWbat.isEmpty());
                      // The tenant id 42 is sent as a number and is not turned into text, so the
                      // field stays empty.
                      EXPECT_TRUE(p.loginResTenantId.isEmpty() && p.loginResUserId.isEmpty());
                  }},
                 {"wrong password", json(R"({"code":500,"message":"Login failed","data":"password wrong"})"), true,
                  [](const P& p) { EXPECT_EQ(p.loginResMessage, "Login failed:password wrong"); }},
                 {"refusal with null data", json(R"({"code":500,"msg":"Login failed","data":null})"), true,
                  [](const P& p) { EXPECT_EQ(p.loginResMessage, "Login failed:"); }},
             });
    // One processer reads a success and then the same refusal twice, to show what carries over
    // from one call to the next.
    P processer;
    ASSERT_TRUE(processer.analyzeLoginRes(json(R"({"code":200,"data":{"wbat":"W1"}})")));
    const QString refusal = json(R"({"code":403,"data":"tenant locked"})");
    ASSERT_TRUE(processer.analyzeLoginRes(refusal));
    ASSERT_TRUE(processer.analyzeLoginRes(refusal));
    // The refusal has no message of its own, so the text begins with the colon. Appending to the
    // old message instead of replacing it would double the text on the second read.
    EXPECT_EQ(processer.loginResMessage, ":tenant locked") << "read twice, the same message";
    // A refusal leaves the login fields alone, so their being filled does not prove that the
    // latest reply was a success.
    EXPECT_EQ(processer.loginResWbat, "W1") << "a refusal keeps the earlier login";
}

// The root member "success" decides, not the code 200 that all these replies carry. Number 1 and
// text "1" both count, boolean true does not. Without "success" the analyzer returns false. It
// also returns false when a successful reply has no entry in either list or has an entry that is
// not an object, since there are then no fields to hand on.
TEST(ResultAnalyzers, DocumentSubmissionsSucceedOnTheRootSuccessOne)
{
    runCases([](P& p, const QString& text) { return p.analyzeSubmitDocsRes(text); },
             {
                 {"added", json(R"({"code":200,"success":"1","data":{"add":[{"id":"d9","code":"DWG-9"}],"update":[]}})"),
                  true,
                  [](const P& p) {
                      EXPECT_TRUE(p.submitDocsResSuccess);
                      // The fields are taken from the entry in "add".
                      EXPECT_EQ(p.submitDocsResFields.value("code"), "DWG-9");
                  }},
                 {"updated, success as a number",
                  json(R"({"code":200,"success":1,"data":{"add":[],"update":[{"id":"d1","pubts":"t"}]}})"), true,
                  [](const P& p) {
                      EXPECT_TRUE(p.submitDocsResSuccess);
                      // With "add" empty, the entry in "update" supplies the fields, so both kinds
                      // of submission end up in the same map.
                      EXPECT_EQ(p.submitDocsResFields.value("pubts"), "t");
                  }},
                 {"refused with its reason",
                  json(R"({"code":200,"success":"0","data":{"add":[{"__message":"name missing"}]}})"), true,
                  [](const P& p) {
                      // The reply was read, so the analyzer returns true, and the refusal shows in
                      // the flag alone.
                      EXPECT_FALSE(p.submitDocsResSuccess);
                      // The reason is the "__message" of the entry itself; the root of this reply
                      // has no text.
                      EXPECT_EQ(p.submitDocsResMessage, "name missing");
                  }},
                 {"success as a boolean is no success",
                  json(R"({"code":200,"success":true,"data":{"add":[{"id":"d"}]}})"), true,
                  [](const P& p) { EXPECT_FALSE(p.submitDocsResSuccess); }},
                 {"success with both lists empty", json(R"({"code":200,"success":1,"data":{"add":[],"update":[]}})"),
                  false},
                 {"no success", json(R"({"code":200,"data":{"add":[{"id":"d"}]}})"), false,
                  [](const P& p) { EXPECT_FALSE(p.submitDocsResSuccess); }},
                 {"entry that is no object", json(R"({"code":200,"success":"1","data":{"add":["d"]}})"), false},
             });
}

// The three services report failures in three places: the EBOM submission in "data.failed", the
// document files in "failed" at the root, and the material relations as a count in "data.success".
// What a missing member means differs as well, so the readers cannot be merged without changing
// results.
TEST(ResultAnalyzers, EachSubmissionReadsItsFailuresWhereItsServiceWritesThem)
{
    // Here silence means success: no "data", no "failed" and a null "failed" all set the flag.
    // Only a list can name failures, so any other type returns false, even the value false.
    runCases([](P& p, const QString& text) { return p.analyzeSubmitEBomRes(text); },
             {
                 {"the server's reply", ReplyFixtures::instance().recorded("fixed", "ebom-submitted"), true,
                  [](const P& p) { EXPECT_TRUE(p.submitEBomResSuccess); }},
                 {"no failed list", json(R"({"code":200,"data":{}})"), true,
                  [](const P& p) { EXPECT_TRUE(p.submitEBomResSuccess); }},
                 {"failed null", json(R"({"code":200,"data":{"failed":null}})"), true,
                  [](const P& p) { EXPECT_TRUE(p.submitEBomResSuccess); }},
                 {"no data", json(R"({"code":200})"), true, [](const P& p) { EXPECT_TRUE(p.submitEBomResSuccess); }},
                 {"a failure", json(R"({"code":200,"data":{"failed":[{"id":"m","code":"P-1","message":"locked"},"gone"]}})"),
                  true,
                  [](const P& p) {
                      EXPECT_FALSE(p.submitEBomResSuccess);
                      // An object keeps its members, while the bare text "gone" becomes a map with
                      // that text as "message". Readers can thus take the reason from the same
                      // key, but must expect "id" and "code" to be absent.
                      EXPECT_EQ(p.submitEBomResFailed,
                                (QVector<CJsonParse::TextMap>{{{"id", "m"}, {"code", "P-1"}, {"message", "locked"}},
                                                              {{"message", "gone"}}}));
                  }},
                 // A member of the wrong type tells nothing about the lines.
                 {"data as text", json(R"({"code":200,"data":"x"})"), false},
                 {"data as a list", json(R"({"code":200,"data":[{"failed":[]}]})"), false},
                 {"failed as text", json(R"({"code":200,"data":{"failed":"m"}})"), false},
                 {"failed as an object", json(R"({"code":200,"data":{"failed":{"id":"m"}}})"), false},
                 {"failed as false", json(R"({"code":200,"data":{"failed":false}})"), false},
             });
    // Here silence is not success. A "failed" list below "data" is not looked at, so that reply
    // returns true with the flag off. An empty root list sets the flag, and the failure object
    // keyed by "f1" clears it.
    runCases([](P& p, const QString& text) { return p.analyzeSubmitDocFilesRes(text); },
             {
                 {"none failed", json(R"({"code":200,"failed":[]})"), true,
                  [](const P& p) { EXPECT_TRUE(p.submitDocFilesResSuccess); }},
                 {"no failed list is no success", json(R"({"code":200,"data":{"failed":[]}})"), true,
                  [](const P& p) { EXPECT_FALSE(p.submitDocFilesResSuccess); }},
                 {"a failure", json(R"({"code":200,"failed":{"f1":"md5 differs"}})"), true,
                  [](const P& p) { EXPECT_FALSE(p.submitDocFilesResSuccess); }},
             });
    // Zero failures must be stated: the flag needs a "failedCount" of 0, as number or as text, and
    // a missing count returns false. "data" may be an object or a list holding one, but "success"
    // has to be an object.
    runCases([](P& p, const QString& text) { return p.analyzeRelateM2DRes(text); },
             {
                 {"the server's reply", ReplyFixtures::instance().recorded("fixed", "materials-related-to-documents"),
                  true, [](const P& p) { EXPECT_TRUE(p.relateM2DResSuccess); }},
                 {"count as text, data a list", json(R"({"code":200,"data":[{"success":{"failedCount":"0"}}]})"), true,
                  [](const P& p) { EXPECT_TRUE(p.relateM2DResSuccess); }},
                 {"one failed", json(R"({"code":200,"data":{"success":{"failedCount":1}}})"), true,
                  [](const P& p) { EXPECT_FALSE(p.relateM2DResSuccess); }},
                 {"success a list", json(R"({"code":200,"data":{"success":[{"failedCount":0}]}})"), false},
                 {"no count", json(R"({"code":200,"data":{"success":{}}})"), false},
             });
}

// The count must be exactly 1: with 2 the flag stays off although "add" has an entry. A missing
// count returns false. In the last case the text "1" sets the flag, yet the analyzer returns false
// because there is no entry to read, so the flag is meaningful only together with the return
// value.
TEST(ResultAnalyzers, MaterialSubmissionsSucceedOnExactlyOneSaved)
{
    // The shape plmsim's material submission answers with; the editor's
    // tests submit to plmsim itself.
    runCases([](P& p, const QString& text) { return p.analyzeSubmitDevPartRes(text); },
             {
                 {"a saved material",
                  json(R"({"code":200,"message":"success","data":{"add":[{"code":"P-7","name":"Pin","revision":"A"}],)"
                       R"("update":[],"successCount":1,"listMessage":[]}})"),
                  true,
                  [](const P& p) {
                      EXPECT_TRUE(p.submitDevPartResSuccess);
                      // The fields come from the entry in "add", as with a submitted document.
                      EXPECT_EQ(p.submitDevPartResFields.value("name"), "Pin");
                  }},
                 {"nothing saved: the reason comes from the messages",
                  json(R"({"code":200,"message":"success","data":{"add":[],"update":[],"successCount":0,)"
                       R"("listMessage":[{"reason":"locked by reviewer02"}]}})"),
                  true,
                  [](const P& p) {
                      EXPECT_FALSE(p.submitDevPartResSuccess);
                      // With both lists empty, the reason is taken from "listMessage". The root's
                      // "message" says "success" even here and must not be shown as the reason.
                      EXPECT_EQ(p.submitDevPartResMessage, "locked by reviewer02");
                  }},
                 {"two saved is no success",
                  json(R"({"code":200,"data":{"successCount":2,"add":[{"id":"a"}],"reason":"x"}})"), true,
                  [](const P& p) { EXPECT_FALSE(p.submitDevPartResSuccess); }},
                 {"no successCount", json(R"({"code":200,"data":{"add":[{"id":"a"}]}})"), false},
                 {"no entry anywhere", json(R"({"code":200,"data":{"successCount":"1","listMessage":[]}})"), false,
                  [](const P& p) { EXPECT_TRUE(p.submitDevPartResSuccess); }},
             });
}

} // namespace
