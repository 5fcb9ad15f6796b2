// Analyzers of the tenant's configuration, permissions, tenant list, locks
// and the replies that describe one object.
#include "AnalyzerCases.h"
#include "ReplyFixtures.h"

namespace {

using P = CFuncHttpsDataProcesser;
using Records = kelto::plmsim::RecordReplies::Records;

// An empty list is a valid answer meaning that nothing is mapped, while missing or null data is a
// failure. A caller can therefore tell "no maps" from "no answer" by the return value.
TEST(ConfigAnalyzers, AttributeMapsOfOneKind)
{
    runCases([](P& p, const QString& text) { return p.analyzeAttrMaps(text); },
             {
                 {"the server's material maps", ReplyFixtures::dataFileReply("attrmaps.json", "/mat/AutoCAD"), true,
                  [](const P& p) { EXPECT_FALSE(p.attrMaps.isEmpty()); }},
                 {"one line", json(R"({"code":200,"data":[{"tplName":"A3","area":"Title","cBizProperty":"code",)"
                                   R"("cFileProperty":"QOX-TITLE:DWGNO","cSyncToCAD":"1","cSyncFromCAD":"2"}]})"),
                  true,
                  [](const P& p) {
                      // The maps are nested by template name, area and business property, here
                      // "A3", the area read from "Title", and "code". value() yields a default
                      // item when a level is missing, so a wrong key shows as failed comparisons
                      // below and not as a crash.
                      const AttrMapItem item = p.attrMaps.value("A3").value(AttrMapArea_Title).value("code");
                      EXPECT_EQ(item.fileProperty, "QOX-TITLE:DWGNO");
                      // The sync flags arrive as texts: "1" switches a direction on, and "2"
                      // leaves it off.
                      EXPECT_TRUE(item.syncToCAD);
                      EXPECT_FALSE(item.syncFromCAD);
                  }},
                 {"empty list", json(R"({"code":200,"data":[]})"), true,
                  [](const P& p) { EXPECT_TRUE(p.attrMaps.isEmpty()); }},
                 {"no data", json(R"({"code":200})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
}

// The text under "rpath" is stored just as it came, without decoding. Replies that have no such
// text are failures, even with code 200.
TEST(ConfigAnalyzers, TheFileServerConfigurationIsTheCipherText)
{
    runCases([](P& p, const QString& text) { return p.analyzeFileServerConfig(text); },
             {
                 {"cipher text", json(R"({"code":200,"data":{"rpath":"a1b2c3"}})"), true,
                  [](const P& p) { EXPECT_EQ(p.fileServerConfig, "a1b2c3"); }},
                 {"no rpath", json(R"({"code":200,"data":{}})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
                 {"no data", json(R"({"code":200})"), false},
             });
    // One processer reads two replies in a row here, which the table cannot show because it starts
    // each row afresh. The second reply has code 200 but no rpath, so the analyzer must clear the
    // field before it looks for the new value.
    P processer;
    ASSERT_TRUE(processer.analyzeFileServerConfig(json(R"({"code":200,"data":{"rpath":"a1b2c3"}})")));
    EXPECT_FALSE(processer.analyzeFileServerConfig(json(R"({"code":200,"data":{}})")));
    EXPECT_TRUE(processer.fileServerConfig.isEmpty()) << "no earlier configuration stands for a missing one";
}

// The data is a list of objects whose keys are service names. A service enters the map only when
// "authed" is the boolean true; the text "true", false and a missing flag all leave it out.
TEST(ConfigAnalyzers, PermissionsHoldTheServicesGrantedWithTheirFunctions)
{
    runCases([](P& p, const QString& text) { return p.analyzeFunctionPermissions(text); },
             {
                 {"granted", json(R"({"code":200,"data":[{"plm_psdm_dpmgt":{"authed":true,)"
                                  R"("permissionButtons":["IMP_PLM_P_M_add"]}}]})"),
                  true,
                  [](const P& p) {
                      // Comparing the whole map also proves that no other service slipped in.
                      EXPECT_EQ(p.functionPermissions,
                                (QMap<QString, QStringList>{{"plm_psdm_dpmgt", {"IMP_PLM_P_M_add"}}}));
                  }},
                 {"not granted, or granted as text",
                  json(R"({"code":200,"data":[{"a":{"authed":false},"b":{"authed":"true"},"c":{}}]})"), true,
                  [](const P& p) { EXPECT_TRUE(p.functionPermissions.isEmpty()); }},
                 {"granted without buttons, the last grant of a service wins",
                  json(R"({"code":200,"data":[{"s":{"authed":true,"permissionButtons":["x"]}},7,)"
                       R"({"s":{"authed":true}}]})"),
                  true, [](const P& p) { EXPECT_EQ(p.functionPermissions.value("s", {"<none>"}), QStringList()); }},
                 {"refusal with data is still read",
                  json(R"({"code":403,"message":"no","data":[{"s":{"authed":true}}]})"), true,
                  [](const P& p) {
                      // The return value is true and the map is filled although the server
                      // refused, so functionPermissionsCode is the place where the refusal shows.
                      EXPECT_EQ(p.functionPermissionsCode, 403);
                      EXPECT_TRUE(p.functionPermissions.contains("s"));
                  }},
                 {"empty list", json(R"({"code":200,"data":[]})"), true},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
}

// Missing data counts as an empty tenant list here, unlike in the configuration and lock
// analyzers, but data that is null is still a failure.
TEST(ConfigAnalyzers, TenantsAreListedWithTheirTenTexts)
{
    runCases([](P& p, const QString& text) { return p.analyzeTenantList(text); },
             {
                 {"the server's tenants", ReplyFixtures::dataFileReply("tenants.json"), true,
                  [](const P& p) {
                      // The ASSERT leaves the lambda before the index below could reach past an
                      // empty list.
                      ASSERT_FALSE(p.tenantList.isEmpty());
                      EXPECT_EQ(p.tenantList[0].tenantId, "t-001");
                      EXPECT_EQ(p.tenantListMessage, "success");
                  }},
                 {"missing id and null name",
                  json(R"({"code":200,"message":"ok","data":[{"tenantName":null,"tenantCode":"C1"}]})"), true,
                  [](const P& p) {
                      // A tenant with gaps is kept: a missing id and a null name both become empty
                      // texts, so code using the list must expect a tenant without an id.
                      ASSERT_EQ(p.tenantList.size(), 1);
                      EXPECT_EQ(p.tenantList[0].tenantCode, "C1");
                      EXPECT_TRUE(p.tenantList[0].tenantId.isEmpty() && p.tenantList[0].tenantName.isEmpty());
                  }},
                 {"no data, no message", json(R"({"code":200})"), true,
                  [](const P& p) { EXPECT_TRUE(p.tenantList.isEmpty() && p.tenantListMessage.isEmpty()); }},
                 {"empty list", json(R"({"code":200,"data":[]})"), true},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
}

// These analyzers flatten one object into a map of texts. When the data is a list its first object
// is taken and the others are ignored.
TEST(ConfigAnalyzers, SingleObjectRepliesBecomeMaps)
{
    // The reference avoids a copy and relies on the fixture instance outliving this test.
    const kelto::plmsim::RecordReplies& records = ReplyFixtures::instance().records();
    // An unknown material gives true with an empty map, whereas an empty list gives false. A true
    // result therefore does not prove that a material was found; the map has to be looked at too.
    runCases([](P& p, const QString& text) { return p.analyzeMatDetail(text); },
             {
                 {"the server's material", replyText(records.detail(Records::Materials, "P-1001", "A")), true,
                  [](const P& p) { EXPECT_EQ(p.matDetail.value("lifecyclestate"), "st-mat-released"); }},
                 {"unknown material", replyText(records.detail(Records::Materials, "P-1001", "Z")), true,
                  [](const P& p) { EXPECT_TRUE(p.matDetail.isEmpty()); }},
                 {"list: its first object", json(R"({"code":200,"data":[{"id":"a"},{"id":"b"}]})"), true,
                  [](const P& p) { EXPECT_EQ(p.matDetail.value("id"), "a"); }},
                 {"empty list", json(R"({"code":200,"data":[]})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
                 {"no data", json(R"({"code":200})"), false},
             });
    // A text in place of the object is rejected, so a scalar payload is not wrapped into a map.
    runCases([](P& p, const QString& text) { return p.analyzeDocInitData(text); },
             {{"the server's defaults", ReplyFixtures::instance().recorded("fixed", "new-document-defaults"), true,
               [](const P& p) { EXPECT_EQ(p.docInitData.value("lctemplate_attribute_id"), "st-doc-draft"); }},
              {"data a text", json(R"({"code":200,"data":"x"})"), false}});
    // The new code arrives inside a one-element list, which makes this the same first-object
    // reading as in the material case above.
    runCases([](P& p, const QString& text) { return p.analyzeBillAdd(text); },
             {{"a new code", json(R"({"code":200,"data":[{"code":"P-000123","classifyPrefix":"P-"}]})"), true,
               [](const P& p) { EXPECT_EQ(p.billAdd.value("code"), "P-000123"); }}});
}

// The server's "id" is stored as "lctemplate_id". With {"id":"t1","other":"x"} the result is that
// single entry: unknown members are dropped, and defaults that are missing are not filled in as
// empty texts.
TEST(ConfigAnalyzers, AClassChangeKeepsTheLifecycleDefaultsThatArePresent)
{
    runCases([](P& p, const QString& text) { return p.analyzeClassifyChange(text); },
             {
                 {"the server's defaults", ReplyFixtures::instance().recorded("class-lifecycles", "dc-110"), true,
                  [](const P& p) {
                      // The comparison covers the whole map, so an additional key fails the test
                      // just as a missing one does.
                      EXPECT_EQ(p.classifyChange, (CJsonParse::TextMap{{"lctemplate_id", "lct-doc-std"},
                                                                        {"lctemplate_id_name", "Standard document"},
                                                                        {"lctemplate_attribute_id", "st-doc-draft"},
                                                                        {"lctemplate_attribute_id_name", "Draft"}}));
                  }},
                 {"only an id", json(R"({"code":200,"data":{"id":"t1","other":"x"}})"), true,
                  [](const P& p) { EXPECT_EQ(p.classifyChange, (CJsonParse::TextMap{{"lctemplate_id", "t1"}})); }},
                 {"no data", json(R"({"code":200})"), false},
             });
}

// Two codes are in play. The envelope's 200 only says that the request was answered; whether the
// lock was obtained stands in the data's lockCode, which goes to a field of its own.
TEST(ConfigAnalyzers, LocksReportTheirCodeAndMessage)
{
    const auto analyzeDocs = [](P& p, const QString& text) { return p.analyzeDocsBizLock(text); };
    runCases(analyzeDocs,
             {
                 {"locked", json(R"({"code":200,"data":{"lockCode":0,"msg":"","pubts":"t1","lock_by":"u-1"}})"), true,
                  [](const P& p) {
                      // The message checked below is the data's "msg", here empty, and not the
                      // envelope's message.
                      EXPECT_EQ(p.docsLockCode, 0);
                      EXPECT_EQ(p.docsBizLock.value("pubts"), "t1");
                      EXPECT_TRUE(p.docsBizLockMessage.isEmpty());
                  }},
                 {"refused, as a list of two, code as text",
                  json(R"({"code":200,"data":[{"lockCode":"-1","msg":"held by reviewer02"},{"lockCode":0}]})"), true,
                  [](const P& p) {
                      // The first element of the list decides: its "-1" is read from text to -1,
                      // and the 0 of the second element does not override it.
                      EXPECT_EQ(p.docsLockCode, -1);
                      EXPECT_EQ(p.docsBizLockMessage, "held by reviewer02");
                  }},
                 {"granted with another code", json(R"({"code":200,"data":{"lockCode":1,"msg":""}})"), true,
                  [](const P& p) { EXPECT_EQ(p.docsLockCode, 1); }},
                 // A lock code that is no whole number grants nothing.
                 {"code as a word", json(R"({"code":200,"data":{"lockCode":"x","msg":""}})"), false},
                 {"code null", json(R"({"code":200,"data":{"lockCode":null}})"), false},
                 {"code as a boolean", json(R"({"code":200,"data":{"lockCode":false}})"), false},
                 {"code as an object", json(R"({"code":200,"data":{"lockCode":{}}})"), false},
                 {"code with a fraction", json(R"({"code":200,"data":{"lockCode":0.5}})"), false},
                 {"no data", json(R"({"code":200})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
    P processer;
    // The reply is read successfully although the lock is held, so the ASSERT passes and the
    // refusal shows only in the lock code.
    ASSERT_TRUE(processer.analyzeMatsBizLock(json(R"({"code":200,"data":{"lockCode":-1,"msg":"held"}})")));
    EXPECT_EQ(processer.matsLockCode, -1);
    // A missing lockCode is accepted and leaves 0, while a lockCode that is present but null is
    // rejected in the table above. The code must be set back before reading, or the -1 of the
    // previous reply would remain.
    ASSERT_TRUE(processer.analyzeMatsBizLock(json(R"({"code":200,"data":{"pubts":"t2"}})")));
    EXPECT_EQ(processer.matsLockCode, 0) << "an earlier refusal does not stand for a reply without a lock code";
    EXPECT_EQ(processer.docsLockCode, 0) << "the document slot is not touched";
}

// An item without a name is listed as an empty text, so the names keep the positions of the
// server's items.
TEST(ConfigAnalyzers, UserDefinedItemsAreListedByName)
{
    runCases([](P& p, const QString& text) { return p.analyzeDefineList(text); },
             {
                 {"the server's items", ReplyFixtures::instance().recorded("define-lists", "mc-120"), true,
                  [](const P& p) { EXPECT_EQ(p.defineList, QStringList({"def1"})); }},
                 {"item without name", json(R"({"code":200,"data":[{"uiName":"a"},{}]})"), true,
                  [](const P& p) { EXPECT_EQ(p.defineList, QStringList({"a", ""})); }},
                 {"empty list", json(R"({"code":200,"data":[]})"), true},
                 {"no data", json(R"({"code":200})"), false},
                 {"data null", json(R"({"code":200,"data":null})"), false},
             });
    // The same processer is used twice to see what a rejected reply leaves of an accepted one.
    P processer;
    ASSERT_TRUE(processer.analyzeDefineList(json(R"({"code":200,"data":[{"uiName":"a"}]})")));
    // The text is no JSON at all, so the list has to be emptied before parsing can fail. The
    // slot's code and message behave differently: they survive an unreadable text, as the envelope
    // tests show.
    EXPECT_FALSE(processer.analyzeDefineList(json("no reply")));
    EXPECT_TRUE(processer.defineList.isEmpty()) << "a rejected reply shows no item";
}

} // namespace
