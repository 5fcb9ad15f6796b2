// Every analyzer against the reply envelopes that are not a plain success:
// unreadable texts, refusals in both envelope forms, a reply without a code.
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

using Processer = CFuncHttpsDataProcesser;

// One analyzer with its slot's code and message.
struct Analyzer {
    // The refusal test compares this text with "LoginRes", so renaming that row changes which
    // message it expects. With CaseName() as name generator it ends up in a gtest test name, which
    // must be unique and made of letters, digits and underscores.
    std::string name;
    // Holds both analyzer signatures behind one call, so the tests need not know whether a record
    // kind was passed.
    std::function<bool(Processer&, const QString&)> analyze;
    // A pointer to a member rather than to a value: the table is built before a processer exists,
    // and each test applies the pointer to its own processer with `.*`.
    int Processer::*code;
    QString Processer::*message;
    // What the analyzer returns for a refusal that carries no "data": the
    // analyzers that read on whatever the code fail on the missing payload.
    bool refusalResult = true;
};

// Analyzers that take a record kind read the reply as materials here.
Analyzer analyzer(std::string name, bool (Processer::*analyze)(const QString&, int), int Processer::*code,
                  QString Processer::*message, bool refusalResult = true)
{
    // The member pointer is captured by value and the kind is fixed at 4, which turns a
    // two-argument analyzer into the text-only call the tests make.
    return {std::move(name), [analyze](Processer& p, const QString& text) { return (p.*analyze)(text, 4); },
            code, message, refusalResult};
}

// Serves the analyzers that take the reply text alone. The compiler picks between the two
// overloads by the type of the member pointer, so the table rows look alike. A default argument is
// not part of that type: an analyzer with a defaulted kind still goes to the overload above.
Analyzer analyzer(std::string name, bool (Processer::*analyze)(const QString&), int Processer::*code,
                  QString Processer::*message, bool refusalResult = true)
{
    // Same wrapping as above without a kind. The name is a by-value parameter and is moved into
    // the row.
    return {std::move(name), [analyze](Processer& p, const QString& text) { return (p.*analyze)(text); }, code,
            message, refusalResult};
}

// Builds the table that drives the whole suite. A row added here runs through all four tests
// below, so a new analyzer is covered by naming its method, its code field and its message field.
std::vector<Analyzer> allAnalyzers()
{
    // The method and the two fields of a row must belong to the same slot, because the compiler
    // accepts any int and QString member. A mixed-up row shows as a code that stays 77. EBomList
    // and FunctionPermissions pass false as last argument, since they go on to the payload even
    // after a refusal.
    return {
        analyzer("MatsDetail", &Processer::analyzeMatsDetail, &Processer::matsDetailCode, &Processer::matsDetailMessage),
        analyzer("PageRecords", &Processer::analyzePageRecords, &Processer::pageRecordsCode, &Processer::pageRecordsMessage),
        analyzer("RecordList", &Processer::analyzeRecordList, &Processer::recordListCode, &Processer::recordListMessage),
        analyzer("EBomList", &Processer::analyzeEBomList, &Processer::eBomListCode, &Processer::eBomListMessage, false),
        analyzer("SolutionList", &Processer::analyzeSolutionList, &Processer::solutionListCode,
                 &Processer::solutionListMessage),
        analyzer("RefGridData", &Processer::analyzeRefGridData, &Processer::refGridDataCode,
                 &Processer::refGridDataMessage),
        analyzer("BillMeta", &Processer::analyzeBillMeta, &Processer::billMetaCode, &Processer::billMetaMessage),
        analyzer("BillMetaCustom", &Processer::analyzeBillMetaCustom, &Processer::billMetaCustomCode,
                 &Processer::billMetaCustomMessage),
        analyzer("BillViewModel", &Processer::analyzeBillViewModel, &Processer::billViewModelCode,
                 &Processer::billViewModelMessage),
        analyzer("BillViewModelGds", &Processer::analyzeBillViewModelGds, &Processer::billViewModelGdsCode,
                 &Processer::billViewModelGdsMessage),
        analyzer("SearchSolution", &Processer::analyzeSearchSolution, &Processer::searchSolutionCode,
                 &Processer::searchSolutionMessage),
        analyzer("AttrMaps", &Processer::analyzeAttrMaps, &Processer::attrMapsCode, &Processer::attrMapsMessage),
        analyzer("FileServerConfig", &Processer::analyzeFileServerConfig, &Processer::fileServerConfigCode,
                 &Processer::fileServerConfigMessage),
        analyzer("FunctionPermissions", &Processer::analyzeFunctionPermissions, &Processer::functionPermissionsCode,
                 &Processer::functionPermissionsMessage, false),
        analyzer("TenantList", &Processer::analyzeTenantList, &Processer::tenantListCode, &Processer::tenantListMessage),
        analyzer("MatDetail", &Processer::analyzeMatDetail, &Processer::matDetailCode, &Processer::matDetailMessage),
        analyzer("DocInitData", &Processer::analyzeDocInitData, &Processer::docInitDataCode,
                 &Processer::docInitDataMessage),
        analyzer("BillAdd", &Processer::analyzeBillAdd, &Processer::billAddCode, &Processer::billAddMessage),
        analyzer("ClassifyChange", &Processer::analyzeClassifyChange, &Processer::classifyChangeCode,
                 &Processer::classifyChangeMessage),
        analyzer("DocsBizLock", &Processer::analyzeDocsBizLock, &Processer::docsBizLockCode,
                 &Processer::docsBizLockMessage),
        analyzer("MatsBizLock", &Processer::analyzeMatsBizLock, &Processer::matsBizLockCode,
                 &Processer::matsBizLockMessage),
        analyzer("DefineList", &Processer::analyzeDefineList, &Processer::defineListCode, &Processer::defineListMessage),
        analyzer("EBomTree", &Processer::analyzeEBomTree, &Processer::eBomTreeCode, &Processer::eBomTreeMessage),
        analyzer("DbomTrees", &Processer::analyzeDbomTrees, &Processer::dbomTreesCode, &Processer::dbomTreesMessage),
        analyzer("ClassifyTree", &Processer::analyzeClassifyTree, &Processer::classifyTreeCode,
                 &Processer::classifyTreeMessage),
        analyzer("RefTreeData", &Processer::analyzeRefTreeData, &Processer::refTreeDataCode,
                 &Processer::refTreeDataMessage),
        analyzer("DocDetail", &Processer::analyzeDocDetail, &Processer::docDetailCode, &Processer::docDetailMessage),
        analyzer("DocFilesState", &Processer::analyzeDocFilesState, &Processer::docFilesStateCode,
                 &Processer::docFilesStateMessage),
        analyzer("DownloadResult", &Processer::analyzeDownloadResult, &Processer::downloadResultCode,
                 &Processer::downloadResultMessage),
        analyzer("SysConfig", &Processer::analyzeSysConfig, &Processer::sysConfigCode, &Processer::sysConfigMessage),
        analyzer("RefMeta", &Processer::analyzeRefMeta, &Processer::refMetaCode, &Processer::refMetaMessage),
        analyzer("LcTemplatesStAuth", &Processer::analyzeLcTemplatesStAuth, &Processer::lcTemplatesStAuthCode,
                 &Processer::lcTemplatesStAuthMessage),
        analyzer("LoginRes", &Processer::analyzeLoginRes, &Processer::loginResCode, &Processer::loginResMessage),
        analyzer("SubmitDocsRes", &Processer::analyzeSubmitDocsRes, &Processer::submitDocsResCode,
                 &Processer::submitDocsResMessage),
        analyzer("SubmitEBomRes", &Processer::analyzeSubmitEBomRes, &Processer::submitEBomResCode,
                 &Processer::submitEBomResMessage),
        analyzer("SubmitDocFilesRes", &Processer::analyzeSubmitDocFilesRes, &Processer::submitDocFilesResCode,
                 &Processer::submitDocFilesResMessage),
        analyzer("RelateM2DRes", &Processer::analyzeRelateM2DRes, &Processer::relateM2DResCode,
                 &Processer::relateM2DResMessage),
        analyzer("SubmitDevPartRes", &Processer::analyzeSubmitDevPartRes, &Processer::submitDevPartResCode,
                 &Processer::submitDevPartResMessage),
    };
}

// gtest creates a new fixture for each pair of test and table row, so analyzers do not influence
// one another. Within one test the processer is shared by successive calls, which is why the
// helper below sets the slot again.
class AnalyzerEnvelopeTest : public ::testing::TestWithParam<Analyzer> {
protected:
    // A processer whose slot already holds the code and message of an
    // earlier reply, to see what a reply keeps and what it replaces.
    Processer& earlier()
    {
        // 77 is a code that no reply in these tests carries, so finding it afterwards proves that
        // the analyzer did not write the code. The call and the dot bind tighter than `.*`, so the
        // pointer is fetched from the row first and then applied to the processer.
        m_processer.*GetParam().code = 77;
        m_processer.*GetParam().message = QStringLiteral("earlier");
        return m_processer;
    }
    // Goes through earlier() on each call, so a loop over several texts starts each one from 77
    // and "earlier". Only code and message are set back; payload fields keep what the previous
    // call left.
    bool analyze(const char* text) { return GetParam().analyze(earlier(), QString::fromUtf8(text)); }
    int code() const { return m_processer.*GetParam().code; }
    QString message() const { return m_processer.*GetParam().message; }

    Processer m_processer;
};

// The five texts are an HTML page, nothing at all, an array, a bare JSON string and an object cut
// off before its closing brace. The array is the subtle one: its element holds code 200, yet the
// root must be an object.
TEST_P(AnalyzerEnvelopeTest, RejectsTextsThatAreNoReplyObjectAndKeepsTheSlot)
{
    for (const char* text : {"<html>502 Bad Gateway</html>", "", "[{\"code\":200}]", "\"code\"", "{\"code\":200"}) {
        EXPECT_FALSE(analyze(text)) << text;
        // Nothing may be stored before the text is known to be an object, so the old code survives
        // together with the old message.
        EXPECT_EQ(code(), 77) << text;
        EXPECT_EQ(message(), QStringLiteral("earlier")) << text;
    }
}

TEST_P(AnalyzerEnvelopeTest, ARefusalInTheCodeFormKeepsTheServersCodeAndMessage)
{
    // The login adds what "data" says after a colon; here there is none.
    const QString suffix = GetParam().name == "LoginRes" ? QStringLiteral(":") : QString();
    // Code and message are what the slot should hold after the reply; the message is given without
    // the login's colon.
    struct Case {
        const char* text;
        int code;
        QString message;
    };
    // The first row has a numeric code, the second a code as text and "msg" in place of "message".
    // In the third, 200.0 is not accepted as 200: the code becomes 0, so the reply counts as a
    // refusal although its message is still taken over.
    const Case cases[] = {
        {R"({"code":500,"message":"Server busy"})", 500, QStringLiteral("Server busy")},
        {R"({"code":"404","msg":"Not found"})", 404, QStringLiteral("Not found")},
        {R"({"code":200.0,"message":"a real is no code"})", 0, QStringLiteral("a real is no code")},
    };
    for (const Case& c : cases) {
        // For most rows a refusal returns true, which means that the reply was read and not that
        // the server agreed. A caller has to look at the code as well.
        EXPECT_EQ(analyze(c.text), GetParam().refusalResult) << c.text;
        EXPECT_EQ(code(), c.code) << c.text;
        // For LoginRes "Server busy" is expected as "Server busy:", for the other rows unchanged.
        EXPECT_EQ(message(), c.message + suffix) << c.text;
    }
}

TEST_P(AnalyzerEnvelopeTest, TheErrorCodeFormIsAFailureUnlessItsCodeIsZero)
{
    // A non-zero errorCode outweighs the code 200 beside it: the text "1003" is stored as the
    // number 1003 and the result is false, whatever refusalResult says.
    EXPECT_FALSE(analyze(R"({"errorCode":"1003","msg":"Token expired","code":200})"));
    EXPECT_EQ(code(), 1003);
    EXPECT_EQ(message(), QStringLiteral("Token expired"));

    // An errorCode of "0" lets the reply through the envelope check. It then behaves like a
    // refusal without data, so the two analyzers that read on still return false.
    EXPECT_EQ(analyze(R"({"errorCode":"0","msg":"ok"})"), GetParam().refusalResult);
    EXPECT_EQ(code(), 0) << "passes the check, but no code 200 to go on with";
}

TEST_P(AnalyzerEnvelopeTest, AReplyWithoutACodeIsRejected)
{
    // The data list alone does not make this a success: without code or errorCode the reply is
    // turned down.
    EXPECT_FALSE(analyze(R"({"message":"hello","data":[]})"));
    EXPECT_EQ(code(), 77);
    // Unlike an unreadable text, this reply replaces the message, with a fixed text and not with
    // the server's "hello". The code of the earlier reply stays, so code and message no longer
    // come from the same reply.
    EXPECT_EQ(message(), QStringLiteral("HTTP_ERROR_MSG_RESULT"));
}

// ValuesIn copies the table, so the returned vector need not outlive this line. Without the name
// generator gtest would number the rows, and a failure would not show which analyzer it belongs
// to.
INSTANTIATE_TEST_SUITE_P(EveryAnalyzer, AnalyzerEnvelopeTest, ::testing::ValuesIn(allAnalyzers()), CaseName());

} // namespace
