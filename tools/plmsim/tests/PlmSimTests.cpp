// plmsim as its clients see it: a real process over HTTPS on loopback.
#include "tools/plmsim/Json.h"
#include "tools/plmsim/Options.h"
#include "tools/plmsim/StateFile.h"
#include "tools/plmsim/testing/PlmSimProcess.h"
#include "testing/HelperProcess.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <rapidjson/pointer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace kelto::plmsim;

namespace {

constexpr const char* kUser = "designer01";
constexpr const char* kPassword = "Kelto#Draft2024";

struct Reply {
    int status = 0;
    rapidjson::Document json;
    int code() const { return json.IsObject() && json.HasMember("code") && json["code"].IsInt() ? json["code"].GetInt() : -1; }
    const rapidjson::Value& data() const { return json["data"]; }
};

std::string pointerText(const rapidjson::Value& root, const char* pointer)
{
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(root);
    return value && value->IsString() ? value->GetString() : std::string();
}

struct Login {
    std::string token;
    std::string wbat;
    std::string tenantId;
    std::string userId;
};

class PlmSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start()) << m_server.output();
        m_client = std::make_unique<httplib::Client>(m_server.baseUrl());
        m_client->set_ca_cert_path(PlmSimProcess::caFile());
        m_client->enable_server_certificate_verification(true);
    }

    Reply send(const std::string& method, const std::string& path, const std::string& body,
               const httplib::Headers& headers)
    {
        httplib::Result result = method == "GET" ? m_client->Get(path.c_str(), headers)
                                                 : m_client->Post(path.c_str(), headers, body, "application/json");
        Reply reply;
        if (result) {
            reply.status = result->status;
            parseJson(result->body, reply.json);
        }
        return reply;
    }

    static httplib::Headers standardHeaders(const Login& login)
    {
        return {{"Content-Type", "application/json;charset=utf-8"}, {"userSource", "plm-app"},
                {"Kog_access_token", login.token}, {"plx1", login.token}, {"tenantId", login.tenantId},
                {"isAjax", "1"}, {"plmParam1", login.wbat}};
    }

    static httplib::Headers dialogHeaders(const Login& login, const std::string& tenantId)
    {
        return {{"Kog_access_token", login.token}, {"plx1", login.token}, {"tenantId", tenantId},
                {"wb_at", login.wbat}, {"plmParam1", login.wbat}, {"userSource", "plm-app"}, {"isAjax", "1"}};
    }

    Login login(const std::string& password = kPassword)
    {
        const Reply reply = send("POST", "/base-be/plm/app/auth/Kog/login",
                                 R"({"autoGetTenant":"true","ick":")" + password
                                     + R"(","multiLogin":"true","name":")" + kUser + R"("})",
                                 {});
        if (reply.code() != 200)
            return {};
        return {pointerText(reply.json, "/data/Kog/data/access_token"), pointerText(reply.json, "/data/wbat"),
                pointerText(reply.json, "/data/tenant/tenantId"),
                pointerText(reply.json, "/data/userInfo/userDetail/userId")};
    }

    Reply setTenant(const Login& first, const std::string& tenantId)
    {
        const std::string body = R"({"tenant":{"tenantId":")" + tenantId + R"("},"token":")" + first.token
            + R"(","user":{"autoGetTenant":"true","ick":")" + kPassword
            + R"(","multiLogin":"true","name":")" + kUser + R"(","phone":"","vcode":"000000"}})";
        return send("POST", "/base-be/plm/app/auth/Kog/setTenant", body, dialogHeaders(first, tenantId));
    }

    Login loginWithTenant(const std::string& tenantId = "t-002")
    {
        const Login first = login();
        const Reply chosen = setTenant(first, tenantId);
        return {pointerText(chosen.json, "/data/Kog/data/access_token"), pointerText(chosen.json, "/data/wbat"),
                tenantId, first.userId};
    }

    Reply getStandard(const std::string& path, const Login& session)
    {
        return send("GET", path, {}, standardHeaders(session));
    }

    Reply postStandard(const std::string& path, const std::string& body, const Login& session)
    {
        return send("POST", path, body, standardHeaders(session));
    }

    PlmSimProcess m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(PlmSimTest, LoginChecksThePassword)
{
    struct Case {
        const char* name;
        std::string body;
        int code;
    };
    const Case cases[] = {
        {"right password", R"({"name":"designer01","ick":"Kelto#Draft2024"})", 200},
        {"wrong password", R"({"name":"designer01","ick":"Kelto#Draft2025"})", 500},
        {"unknown user", R"({"name":"nobody0","ick":"Kelto#Draft2024"})", 500},
        {"no password", R"({"name":"designer01"})", 500},
        {"not JSON", "name=designer01", 400},
        // Hostile bodies cannot take the server down; the login below still works.
        {"a megabyte of open brackets", std::string(1 << 20, '['), 400},
        {"brackets closed 100000 deep", std::string(100000, '[') + std::string(100000, ']'), 400},
    };
    for (const Case& c : cases) {
        const Reply reply = send("POST", "/base-be/plm/app/auth/Kog/login", c.body, {});
        EXPECT_EQ(reply.status, 200) << c.name;
        EXPECT_EQ(reply.code(), c.code) << c.name;
    }
    const Login first = login();
    EXPECT_FALSE(first.token.empty());
    EXPECT_FALSE(first.wbat.empty());
    EXPECT_EQ(first.tenantId, "t-001");
    EXPECT_EQ(first.userId, "u-1001");
}

TEST_F(PlmSimTest, TenantChoiceIssuesANewTokenAndRetiresTheFirst)
{
    const Login first = login();
    const Reply tenants = send("GET", "/base-be/plm/app/auth/Kog/getTenants?userId=u-1001", {},
                               dialogHeaders(first, first.tenantId));
    ASSERT_EQ(tenants.code(), 200);
    ASSERT_TRUE(tenants.data().IsArray());
    EXPECT_EQ(tenants.data().Size(), 2u);

    EXPECT_EQ(setTenant(first, "t-009").code(), 403) << "a tenant the user does not have";
    const Reply chosen = setTenant(first, "t-002");
    ASSERT_EQ(chosen.code(), 200);
    const std::string second = pointerText(chosen.json, "/data/Kog/data/access_token");
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, first.token);
    EXPECT_EQ(send("GET", "/base-be/plm/app/auth/Kog/getTenants?userId=u-1001", {},
                   dialogHeaders(first, first.tenantId))
                  .code(),
              401);
}

TEST_F(PlmSimTest, StandardHeadersAreCheckedOnEveryRequest)
{
    const Login before = login();
    const Login session = loginWithTenant();
    const std::string path = "/pbs-be/inter/getParameterConfig";
    struct Case {
        const char* name;
        std::function<void(httplib::Headers&)> change;
        int code;
    };
    auto replace = [](const char* name, std::string value) {
        return [name, value](httplib::Headers& headers) {
            headers.erase(name);
            headers.emplace(name, value);
        };
    };
    const Case cases[] = {
        {"all right", [](httplib::Headers&) {}, 200},
        {"no plmParam1", [](httplib::Headers& headers) { headers.erase("plmParam1"); }, 401},
        {"other tenant", replace("tenantId", "t-001"), 401},
        {"plx1 differs", replace("plx1", "x"), 401},
        {"retired token", replace("Kog_access_token", before.token), 401},
        {"no token", [](httplib::Headers& headers) { headers.erase("Kog_access_token"); }, 401},
    };
    for (const Case& c : cases) {
        httplib::Headers headers = standardHeaders(session);
        c.change(headers);
        EXPECT_EQ(send("POST", path, "{}", headers).code(), c.code) << c.name;
    }
    EXPECT_EQ(getStandard("/base-be/inter/checkHealth", Login{}).code(), 200) << "health needs no session";
}

TEST_F(PlmSimTest, LogoutEndsTheSession)
{
    const Login session = loginWithTenant();
    EXPECT_EQ(getStandard("/base-be/plm/app/auth/Kog/logout?accesstoken=other", session).code(), 403);
    EXPECT_EQ(getStandard("/base-be/plm/app/auth/Kog/logout?accesstoken=" + session.token, session).code(), 200);
    EXPECT_EQ(postStandard("/pbs-be/inter/getParameterConfig", "{}", session).code(), 401);
}

TEST_F(PlmSimTest, ServesTheTenantConfiguration)
{
    const Login session = loginWithTenant();
    const Reply maps = postStandard("/pbs-be/inter/getMatAttrMaps", R"({"toolName":"AutoCAD"})", session);
    ASSERT_EQ(maps.code(), 200);
    EXPECT_GT(maps.data().Size(), 0u);
    const Reply permissions = postStandard("/base-be/inter/checkAuthedServiceCodes",
                                           R"({"data":["plm_psdm_dpmgt","imp_gds_doc","unknown"]})", session);
    ASSERT_EQ(permissions.code(), 200);
    EXPECT_TRUE(permissions.data()[0].HasMember("imp_gds_doc"));
    EXPECT_FALSE(permissions.data()[0].HasMember("unknown"));
    const Reply rules = postStandard("/base-be/inter/getLcTemplatesStAuthByUseIds",
                                     R"({"key":"doc","useIds":"lct-doc-std,missing"})", session);
    ASSERT_EQ(rules.code(), 200);
    EXPECT_EQ(pointerText(rules.json, "/data/lct-doc-std/st-doc-draft"), "Editable,Revisable,Deletable,Transition");

    const std::string bill = "/psdm-be/billmeta/getbill?billno=da9f2739-2e9b-40b8-8715-554b7198c54a";
    EXPECT_EQ(pointerText(getStandard(bill + "&bIncludeViewModel=true&locale=en", session).json,
                          "/data/viewmodel/cFilterId"),
              "flt-mat-001");
    EXPECT_FALSE(getStandard(bill, session).data().HasMember("viewmodel"));
    EXPECT_EQ(getStandard("/gds-be/billmeta/getbill?billno=da9f2739-2e9b-40b8-8715-554b7198c54a", session).code(),
              404)
        << "a bill of the other service";

    const Reply config = postStandard("/gds-be/inter/checkDocClassify",
                                      R"({"checkTime":"0000","docId":"0123456789abcdef0123456789abcdef"})", session);
    ASSERT_EQ(config.code(), 200);
    const std::string cipher = pointerText(config.json, "/data/rpath");
    EXPECT_EQ(cipher.size() % 32, 0u);
    EXPECT_EQ(cipher.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(PlmSimTest, ServesRecordedRecordsOnTheReadOnlyRoutes)
{
    const Login session = loginWithTenant();
    EXPECT_EQ(pointerText(getStandard("/psdm-be/inter/getMatDetailByCode?matCode=P-1001&matVer=A", session).json,
                          "/data/id"),
              "m-1001");
    const Reply documents = postStandard("/gds-be/inter/getDocsDetail",
                                         R"({"data":[{"code":"DWG-9","revision":"A"},{"code":"DWG-3001","revision":"A"}]})",
                                         session);
    EXPECT_EQ(pointerText(documents.json, "/data/0/state"), "failed");
    EXPECT_EQ(pointerText(documents.json, "/data/1/id"), "d-3001");
    EXPECT_EQ(pointerText(getStandard("/gds-be/pub/ref/getRefMeta?refCode=ref_docclassify_tree", session).json,
                          "/data/refEntity/cTpltype"),
              "tree");
    const Reply page = postStandard("/gds-be/inter/getPageMatsByClassify",
                                    R"({"classifyTopId":"dc-110","isSyn":true,"sessionId":"p1","expireTime":1})", session);
    EXPECT_EQ(pointerText(page.json, "/data/record/0/code"), "DWG-3002");
    EXPECT_EQ(postStandard("/psdm-be/inter/getMatsDetail", R"({"data":[]})", Login{}).code(), 401)
        << "the routes check the session";
}

TEST_F(PlmSimTest, AutomaticCodesFollowTheClassPrefix)
{
    const Login session = loginWithTenant();
    struct Case {
        const char* name;
        const char* entry;
        const char* code;
        const char* state;
    };
    const Case cases[] = {
        {"first of a class", R"({"type":"add","classifyId":"mc-110"})", "SHAFTS-000001", "st-mat-draft"},
        {"next of the class", R"({"type":"add","classifyId":"mc-110"})", "SHAFTS-000002", "st-mat-draft"},
        {"without class", R"({"type":"add"})", "P-000001", ""},
        {"keeping the client's code", R"({"type":"add","classifyId":"mc-120","isCode":false})", "", "st-mat-draft"},
    };
    for (const Case& c : cases) {
        const Reply reply = postStandard("/psdm-be/bill/add", std::string(R"({"data":[)") + c.entry + "]}", session);
        ASSERT_EQ(reply.code(), 200) << c.name;
        EXPECT_EQ(pointerText(reply.json, "/data/code"), c.code) << c.name;
        EXPECT_EQ(pointerText(reply.json, "/data/lifecyclestate"), c.state) << c.name;
        EXPECT_EQ(pointerText(reply.json, "/data/revision"), "A") << c.name;
    }
    EXPECT_EQ(postStandard("/psdm-be/bill/add", R"({"data":[{"type":"add","classifyId":"mc-0"}]})", session).code(), 404);
    EXPECT_EQ(postStandard("/psdm-be/bill/add", R"({"data":{}})", session).code(), 400);
}

TEST_F(PlmSimTest, MaterialLocksAndUpdatesBelongToOneUser)
{
    const Login session = loginWithTenant();
    const auto lockCode = [&](bool lock, const std::string& pubts) {
        const Reply reply = postStandard("/psdm-be/inter/aptMatsBizLock",
                                         std::string(R"({"data":[{"id":"m-1003","lock":)") + (lock ? "true" : "false")
                                             + R"(,"pubts":")" + pubts + R"("}]})",
                                         session);
        return reply.json["data"]["lockCode"].GetInt();
    };
    const auto update = [&](const std::string& name) {
        return postStandard("/psdm-be/inter/submitDevPart",
                            R"({"add":[],"update":[{"id":"m-1003","code":"P-1003","revision":"B","name":")" + name
                                + R"(","pubts":"stale"}]})",
                            session);
    };
    const std::string recorded = "2024-05-20 14:40:12";
    EXPECT_EQ(lockCode(true, "stale"), -1) << "a lock needs the current version";
    EXPECT_EQ(lockCode(true, recorded), 0);
    EXPECT_EQ(lockCode(true, recorded), 0) << "the holder may lock again";
    const Reply saved = update("Lid");
    EXPECT_EQ(saved.json["data"]["successCount"].GetInt(), 1) << "the holder's update needs no current version";
    EXPECT_EQ(pointerText(saved.json, "/data/update/0/modifier"), session.userId);
    EXPECT_NE(pointerText(saved.json, "/data/update/0/pubts"), recorded);

    ASSERT_TRUE(m_server.lockRecord("materials", "m-1003", "reviewer02"));
    EXPECT_EQ(lockCode(false, ""), -1) << "only the holder releases";
    const Reply refused = update("Cap");
    EXPECT_EQ(refused.json["data"]["successCount"].GetInt(), 0);
    EXPECT_EQ(pointerText(refused.json, "/data/listMessage/0/reason"), "locked by reviewer02");

    const std::string before = pointerText(saved.json, "/data/update/0/pubts");
    ASSERT_TRUE(m_server.editRecord("materials", "m-1003", "reviewer02", R"({"name":"Cap"})"));
    const Reply detail = getStandard("/psdm-be/inter/getMatDetailByCode?matCode=P-1003&matVer=B", session);
    EXPECT_EQ(pointerText(detail.json, "/data/name"), "Cap");
    EXPECT_EQ(pointerText(detail.json, "/data/modifier"), "u-1002");
    EXPECT_NE(pointerText(detail.json, "/data/pubts"), before);
    EXPECT_FALSE(m_server.editRecord("materials", "m-0", "reviewer02", "{}"));
    EXPECT_FALSE(m_server.lockRecord("materials", "m-1003", "nobody"));
}

TEST_F(PlmSimTest, AddedMaterialsAreReadLikeRecordedOnes)
{
    const Login session = loginWithTenant();
    const std::string material = R"({"code":"SHAFTS-000009","name":"Axle","partclassid":"mc-110","creator":"u-9"})";
    const Reply added = postStandard("/psdm-be/inter/submitDevPart", R"({"add":[)" + material + R"(],"update":[]})", session);
    ASSERT_EQ(added.json["data"]["successCount"].GetInt(), 1);
    EXPECT_EQ(pointerText(added.json, "/data/add/0/creator"), session.userId) << "the server names the creator";
    EXPECT_EQ(pointerText(added.json, "/data/add/0/lifecyclestate_name"), "Draft");
    EXPECT_EQ(pointerText(added.json, "/data/add/0/partclassid_name"), "Shafts");
    const std::string id = pointerText(added.json, "/data/add/0/id");
    EXPECT_FALSE(id.empty());
    const Reply twice = postStandard("/psdm-be/inter/submitDevPart", R"({"add":[)" + material + R"(],"update":[]})", session);
    EXPECT_EQ(pointerText(twice.json, "/data/listMessage/0/reason"), "material SHAFTS-000009 A exists already");

    const Reply listed = postStandard("/psdm-be/inter/getMatsDetail",
                                      R"({"data":[{"code":"SHAFTS-000009","revision":"A","id":""}]})", session);
    EXPECT_EQ(pointerText(listed.json, "/data/0/id"), id);
    const Reply page = postStandard("/psdm-be/inter/getPageMatsByClassify",
                                    R"({"classifyTopId":"mc-110","isSyn":true,"sessionId":"p1","expireTime":1})", session);
    EXPECT_EQ(pointerText(page.json, "/data/record/1/code"), "SHAFTS-000009");
}

// A stopped server saves what it holds into its data folder and a restarted
// one answers from it: the user stays logged in with the same token, and the
// material, its EBOM line and its relation to a document are still there.
TEST_F(PlmSimTest, ARestartedServerAnswersFromItsSavedState)
{
    const Login session = loginWithTenant();
    const Reply added = postStandard("/psdm-be/inter/submitDevPart",
                                     R"({"add":[{"code":"SHAFTS-000042","name":"Axle","partclassid":"mc-110"}],"update":[]})",
                                     session);
    const std::string id = pointerText(added.json, "/data/add/0/id");
    ASSERT_FALSE(id.empty());
    const Reply linked = postStandard(
        "/psdm-be/inter/submitEBom",
        R"({"data":[{"id":"m-2001","children":[{"action":"add","id":")" + id + R"(","attrs":{"amount":"4"}}]}]})",
        session);
    ASSERT_EQ(linked.code(), 200);
    const Reply related = postStandard("/psdm-be/inter/relateM2D",
                                       R"({"data":[{"devPart":{"id":")" + id + R"("},"doc":{"id":"d-3001"}}]})", session);
    ASSERT_EQ(related.code(), 200);
    const std::string linksBefore = m_server.ebomLinks();

    ASSERT_TRUE(m_server.restart()) << m_server.output();
    EXPECT_TRUE(std::filesystem::exists(StateFile::pathIn(m_server.dataDir())));
    EXPECT_EQ(std::filesystem::status(StateFile::pathIn(m_server.dataDir())).permissions()
                  & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "the state holds session tokens";

    const Reply listed = postStandard("/psdm-be/inter/getMatsDetail",
                                      R"({"data":[{"code":"SHAFTS-000042","revision":"A","id":""}]})", session);
    EXPECT_EQ(listed.code(), 200) << "the session outlives the restart";
    EXPECT_EQ(pointerText(listed.json, "/data/0/id"), id);
    EXPECT_EQ(m_server.ebomLinks(), linksBefore);
    EXPECT_NE(linksBefore.find(id), std::string::npos);
    const Reply documents = postStandard("/psdm-be/inter/getMatsRelatedDocs",
                                         R"({"data":[{"id":")" + id + R"(","code":"SHAFTS-000042"}]})", session);
    EXPECT_EQ(pointerText(documents.json, "/data/success/0/docs/0/id"), "d-3001");
    const Reply recorded = getStandard("/psdm-be/inter/getMatDetailByCode?matCode=P-1002&matVer=A", session);
    EXPECT_EQ(pointerText(recorded.json, "/data/id"), "m-1002") << "recorded objects stay as recorded";
}

TEST_F(PlmSimTest, DocumentsLiveInTheRecordStoreWithTheirClassAndLocks)
{
    const Login session = loginWithTenant();
    const std::string document = R"({"code":"DOC-X1","name":"Bracket","doc_classfiy_id":"dc-110"})";
    const Reply added = postStandard("/gds-be/inter/submitDocs", R"({"add":[)" + document + R"(],"update":[]})", session);
    ASSERT_EQ(pointerText(added.json, "/success"), "1");
    EXPECT_EQ(pointerText(added.json, "/data/add/0/doc_classfiy_id_name"), "Part drawings");
    EXPECT_EQ(pointerText(added.json, "/data/add/0/lctemplate_id"), "lct-doc-std");
    EXPECT_EQ(pointerText(added.json, "/data/add/0/lctemplate_attribute_id_name"), "Draft");
    const std::string id = pointerText(added.json, "/data/add/0/id");
    const Reply twice = postStandard("/gds-be/inter/submitDocs", R"({"add":[)" + document + R"(],"update":[]})", session);
    EXPECT_EQ(pointerText(twice.json, "/data/add/0/__message"), "document DOC-X1 A exists already");
    EXPECT_EQ(pointerText(getStandard("/gds-be/inter/getDocDetailByCode?docCode=DOC-X1&docVer=A&file=1", session).json,
                          "/data/id"),
              id);

    ASSERT_TRUE(m_server.lockRecord("documents", id, "reviewer02"));
    const Reply lock = postStandard("/gds-be/inter/aptDocsBizLock",
                                    R"({"data":[{"id":")" + id + R"(","lock":true,"isForce":false,"pubts":"x"}]})", session);
    EXPECT_EQ(lock.json["data"]["lockCode"].GetInt(), -1);
    EXPECT_EQ(pointerText(lock.json, "/data/lock_by_name"), "reviewer02");
    const Reply refused = postStandard(
        "/gds-be/inter/submitDocs", R"({"add":[],"update":[{"id":")" + id + R"(","code":"DOC-X1","revision":"A"}]})",
        session);
    EXPECT_EQ(pointerText(refused.json, "/data/update/0/__message"), "locked by reviewer02");
}

TEST_F(PlmSimTest, JobsAnswerTheirScriptedPendingCodesThenTheResult)
{
    const Login session = loginWithTenant();
    ASSERT_TRUE(m_server.setFault(R"({"path":"/psdm-be/inter/loadMatClassifyTree","pendingCodes":[30000,12000]})"));
    const std::string start = R"({"isSyn":false,"sessionId":"loadMatClassifyTreeabc","expireTime":120000})";
    const std::string poll = R"({"sessionId":"loadMatClassifyTreeabc"})";
    EXPECT_EQ(postStandard("/psdm-be/inter/loadMatClassifyTree", start, session).code(), 30000);
    EXPECT_EQ(postStandard("/gds-be/inter/getDataBySessionId", poll, session).code(), 404)
        << "the other service's poll path does not know the job";
    EXPECT_EQ(postStandard("/psdm-be/inter/poll", poll, session).code(), 12000);
    const Reply result = postStandard("/psdm-be/inter/poll", poll, session);
    ASSERT_EQ(result.code(), 200);
    EXPECT_EQ(pointerText(result.json, "/data/children/0/name"), "Parts");
    EXPECT_EQ(postStandard("/psdm-be/inter/poll", poll, session).code(), 404) << "a finished job is gone";

    ASSERT_TRUE(m_server.setFault(R"({"path":"/gds-be/inter/loadDocClassifyTree","pendingCodes":[13000],"pendingForever":true})"));
    const std::string gdsStart = R"({"isSyn":false,"sessionId":"gdsjob","expireTime":120000})";
    EXPECT_EQ(postStandard("/gds-be/inter/loadDocClassifyTree", gdsStart, session).code(), 13000);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(postStandard("/gds-be/inter/getDataBySessionId", R"({"sessionId":"gdsjob"})", session).code(), 13000);

    EXPECT_EQ(postStandard("/psdm-be/inter/loadMatClassifyTree", R"({"isSyn":true,"sessionId":"s"})", session).code(),
              200)
        << "a job asked for in one reply";
}

TEST_F(PlmSimTest, ScriptedFaultsChangeTheReplyOfTheirPath)
{
    const std::string health = "/base-be/inter/checkHealth";
    ASSERT_TRUE(m_server.setFault(R"({"path":"/base-be/inter/checkHealth","status":503,"times":1})"));
    EXPECT_EQ(getStandard(health, Login{}).status, 503);
    EXPECT_EQ(getStandard(health, Login{}).status, 200) << "the fault was for one request";

    ASSERT_TRUE(m_server.setFault(R"({"path":"/base-be/inter/checkHealth","body":"{\"code\":777}"})"));
    EXPECT_EQ(getStandard(health, Login{}).code(), 777);
    ASSERT_TRUE(m_server.setFault(R"({"path":"/base-be/inter/checkHealth","close":true})"));
    EXPECT_EQ(getStandard(health, Login{}).status, 0) << "no complete reply";
    ASSERT_TRUE(m_server.clearFaults());
    EXPECT_EQ(getStandard(health, Login{}).code(), 200);
    ASSERT_TRUE(m_server.setFault(R"({"path":"/base-be/inter/check*","status":502,"times":1})"));
    EXPECT_EQ(getStandard(health, Login{}).status, 502) << "a path ending in * covers the paths it begins";
    EXPECT_EQ(getStandard(health, Login{}).status, 200);

    for (const char* bad : {"[]", R"({"path":"x"})", R"({"path":"/a","status":42})",
                            R"({"path":"/a","pendingForever":true})", R"({"path":"/a","body":3})"})
        EXPECT_FALSE(m_server.setFault(bad)) << bad;
}

TEST_F(PlmSimTest, RequestLogKeepsRequestsButNotPasswords)
{
    ASSERT_TRUE(m_server.clearRequests());
    login();
    const std::string log = m_server.requests();
    rapidjson::Document entries;
    ASSERT_TRUE(parseJson(log, entries) && entries.IsArray() && entries.Size() == 1u) << log;
    EXPECT_EQ(pointerText(entries[0], "/path"), "/base-be/plm/app/auth/Kog/login");
    EXPECT_EQ(log.find(kPassword), std::string::npos);
    EXPECT_NE(pointerText(entries[0], "/body").find(R"("ick":"***")"), std::string::npos);
    EXPECT_EQ(m_server.output().find(kPassword), std::string::npos);
}

TEST_F(PlmSimTest, RequestLogMasksTokensInHeadersAndQueries)
{
    struct Case {
        const char* name;
        const char* sentAs;
    };
    const Case cases[] = {
        {"Kog_access_token", "Kog_access_token"}, {"plx1", "plx1"},         {"wb_at", "wb_at"},
        {"plmParam1", "plmParam1"},               {"accesstoken", "accesstoken"},
        {"other letter case", "KOG_ACCESS_TOKEN"},
    };
    httplib::Headers headers;
    std::string query;
    for (const Case& c : cases) {
        headers.emplace(c.sentAs, std::string("header-secret-") + c.name);
        query += std::string(query.empty() ? "?" : "&") + c.sentAs + "=query-secret-" + c.name;
    }
    headers.emplace("tenantId", "t-002");
    ASSERT_TRUE(m_server.clearRequests());
    send("GET", "/base-be/inter/checkHealth" + query, {}, headers);

    const std::string log = m_server.requests();
    rapidjson::Document entries;
    ASSERT_TRUE(parseJson(log, entries) && entries.IsArray() && entries.Size() == 1u) << log;
    const rapidjson::Value& entry = entries[0];
    for (const Case& c : cases) {
        const std::string header = std::string("header-secret-") + c.name;
        const std::string parameter = std::string("query-secret-") + c.name;
        EXPECT_EQ(log.find(header), std::string::npos) << c.name;
        EXPECT_EQ(log.find(parameter), std::string::npos) << c.name;
        const std::string headerPointer = std::string("/headers/") + c.sentAs;
        const std::string queryPointer = std::string("/query/") + c.sentAs;
        EXPECT_EQ(pointerText(entry, headerPointer.c_str()), PlmSimProcess::loggedSecret(header)) << c.name;
        EXPECT_EQ(pointerText(entry, queryPointer.c_str()), PlmSimProcess::loggedSecret(parameter)) << c.name;
    }
    EXPECT_EQ(pointerText(entry, "/headers/tenantId"), "t-002") << "other headers are logged as sent";
    EXPECT_NE(PlmSimProcess::loggedSecret("a"), PlmSimProcess::loggedSecret("b"));
    EXPECT_EQ(PlmSimProcess::loggedSecret(""), "");
}

TEST_F(PlmSimTest, UnknownPathsGetHttp404)
{
    EXPECT_EQ(getStandard("/base-be/inter/noSuchThing", Login{}).status, 404);
}

TEST(PlmSimOptions, RefusesCommandLinesItCannotServe)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool valid;
    };
    const Case cases[] = {
        {"https", {"--data", "d", "--cert", "c", "--key", "k"}, true},
        {"plain", {"--data", "d", "--plain-http", "--port", "8080", "--test-control"}, true},
        {"no data", {"--plain-http"}, false},
        {"no certificate", {"--data", "d"}, false},
        {"both transports", {"--data", "d", "--cert", "c", "--key", "k", "--plain-http"}, false},
        {"not loopback", {"--data", "d", "--plain-http", "--host", "0.0.0.0"}, false},
        {"bad port", {"--data", "d", "--plain-http", "--port", "70000"}, false},
        {"missing value", {"--data"}, false},
        {"unknown", {"--data", "d", "--plain-http", "--verbose", "1"}, false},
        {"storage", {"--data", "d", "--storage", "s", "--plain-http"}, true},
        {"storage without folder", {"--data", "d", "--plain-http", "--storage"}, false},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        EXPECT_EQ(Options::parse(c.arguments, options, error), c.valid) << c.name << ": " << error;
    }
}

TEST(PlmSimOptions, StorageLivesInTheDataFolderUnlessGiven)
{
    Options options;
    std::string error;
    ASSERT_TRUE(Options::parse({"--data", "d", "--plain-http"}, options, error)) << error;
    EXPECT_EQ(options.storageFolder, "d/storage");
    ASSERT_TRUE(Options::parse({"--data", "d", "--storage", "/tmp/objects", "--plain-http"}, options, error)) << error;
    EXPECT_EQ(options.storageFolder, "/tmp/objects");
}

TEST(PlmSimProcessTest, EveryServerHasItsOwnStorage)
{
    PlmSimProcess first;
    PlmSimProcess second;
    EXPECT_NE(first.storageDir(), second.storageDir());
    EXPECT_TRUE(std::filesystem::is_directory(first.storageDir()));
}

// A data folder whose replies cannot be listed: plmsim says which and ends,
// instead of ending on an uncaught exception.
TEST(PlmSimStart, UnreadableRepliesFolderGivesAMessage)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path& replies)> spoil;
        const char* named;
    };
    const Case cases[] = {
        {"a kind that loops", [](const fs::path& r) { fs::create_directory_symlink(r / "loop", r / "loop"); }, "loop"},
        {"replies not a folder",
         [](const fs::path& r) {
             fs::remove_all(r);
             std::ofstream(r) << "not a folder";
         },
         "replies"},
        {"a reply that loops", [](const fs::path& r) { fs::create_symlink(r / "fixed" / "x.json", r / "fixed" / "x.json"); },
         "x.json"},
    };
    for (const Case& c : cases) {
        kelto::testing::TempDir data;
        fs::copy(PlmSimProcess::runtimeDir() + "/data", data.path(), fs::copy_options::recursive);
        c.spoil(fs::path(data.path()) / "replies");
        kelto::testing::HelperProcess plmsim;
        ASSERT_TRUE(plmsim.start(QString::fromStdString(kelto::testing::buildDir() + "/tools/plmsim/plmsim"),
                                 {"--data", QString::fromStdString(data.path()), "--plain-http", "--storage",
                                  QString::fromStdString(data.file("objects"))}))
            << c.name;
        ASSERT_TRUE(plmsim.waitForExit()) << c.name;
        EXPECT_EQ(plmsim.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(plmsim.exitCode(), 1) << c.name << ": " << plmsim.output().toStdString();
        EXPECT_TRUE(plmsim.output().contains(c.named)) << c.name << ": " << plmsim.output().toStdString();
    }
}

// A saved state that cannot be read stops plmsim with a message naming the
// file, instead of a server that starts with half its state.
TEST(PlmSimStart, UnreadableSavedStateGivesAMessage)
{
    namespace fs = std::filesystem;
    const std::string empty = R"("records":{"materials":[],"documents":[]},"ebomLinks":{"links":[],"submittedLinks":0},"relations":[],"sessions":[])";
    struct Case {
        const char* name;
        std::string state;
        int exitCode;
    };
    const Case cases[] = {
        {"an empty state starts", R"({"format":1,)" + empty + "}", 0},
        {"not JSON", "{\"format\":1,", 1},
        {"another format", R"({"format":2,)" + empty + "}", 1},
        {"no sessions", R"({"format":1,"records":{"materials":[],"documents":[]},"ebomLinks":{"links":[],"submittedLinks":0},"relations":[]})", 1},
        {"a material without its object", R"({"format":1,"records":{"materials":[{"recordedReply":""}],"documents":[]},"ebomLinks":{"links":[],"submittedLinks":0},"relations":[],"sessions":[]})", 1},
        {"a link without its child", R"({"format":1,"records":{"materials":[],"documents":[]},"ebomLinks":{"links":[{"fromPartId":"m","bomLinkId":"b"}],"submittedLinks":0},"relations":[],"sessions":[]})", 1},
        {"a negative link count", R"({"format":1,"records":{"materials":[],"documents":[]},"ebomLinks":{"links":[],"submittedLinks":-1},"relations":[],"sessions":[]})", 1},
        {"a relation of one id", R"({"format":1,"records":{"materials":[],"documents":[]},"ebomLinks":{"links":[],"submittedLinks":0},"relations":[{"materialId":"m"}],"sessions":[]})", 1},
        {"a session without a token", R"({"format":1,"records":{"materials":[],"documents":[]},"ebomLinks":{"links":[],"submittedLinks":0},"relations":[],"sessions":[{"userId":"u","wbat":"w"}]})", 1},
    };
    for (const Case& c : cases) {
        kelto::testing::TempDir data;
        fs::copy(PlmSimProcess::runtimeDir() + "/data", data.path(), fs::copy_options::recursive);
        data.write(StateFile::kFileName, c.state);
        kelto::testing::HelperProcess plmsim;
        ASSERT_TRUE(plmsim.start(QString::fromStdString(kelto::testing::buildDir() + "/tools/plmsim/plmsim"),
                                 {"--data", QString::fromStdString(data.path()), "--plain-http", "--storage",
                                  QString::fromStdString(data.file("objects"))}))
            << c.name;
        if (c.exitCode == 0) {
            EXPECT_TRUE(plmsim.waitForOutput("listening on")) << c.name << ": " << plmsim.output().toStdString();
            plmsim.stop();
        } else {
            ASSERT_TRUE(plmsim.waitForExit()) << c.name;
            EXPECT_TRUE(plmsim.output().contains(StateFile::kFileName)) << c.name << ": " << plmsim.output().toStdString();
        }
        EXPECT_EQ(plmsim.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(plmsim.exitCode(), c.exitCode) << c.name << ": " << plmsim.output().toStdString();
    }
}

} // namespace
