/*
 * Checks how CFuncHttpsDataProcesser reads reply envelopes, reports failures and turns values into
 * property units, and how maskSecretValues() hides credentials. Most checks are tables of named
 * cases, each run by one parameterized test. Slots and result maps are filled with old values
 * first, so a case shows both what a reply changes and what it leaves alone. ProbeProcesser adds a
 * small analyzer on top of the shared envelope reading, and the report tests answer the message
 * box by script while they collect the log.
 */
#include "foundation/CBasePropertyUnit.h"
#include "foundation/JsonRes.h"
#include "serverapi/CFuncHttpsDataProcesser.h"
#include "serverapi/SecretMask.h"
#include "testing/LogLines.h"
#include "testing/TableRow.h"
#include "testsupport/ScriptedAnswerer.h"

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// Starts every slot from a state an earlier reply left, so a table row shows
// what a reply changes and what it keeps.
constexpr int previousCode = 7;
// Where a case expects this text again, the reply must not have touched the message slot.
const char* const previousMessage = "previous";

struct EnvelopeCase {
    const char* name;
    const char* reply;
    bool read;          // what analyzeCommonResult returns
    int code;           // commonCode afterwards
    const char* message;
};

class Envelope : public testing::TestWithParam<EnvelopeCase> {};

// The return value says whether the reply could be read, not whether the server agreed: a code
// form with code 500 still returns true, and the caller has to look at commonCode.
TEST_P(Envelope, EveryResultCodePathOfBothForms)
{
    CFuncHttpsDataProcesser processer;
    processer.commonCode = previousCode;
    processer.commonMessage = previousMessage;
    EXPECT_EQ(processer.analyzeCommonResult(QString::fromUtf8(GetParam().reply)), GetParam().read);
    EXPECT_EQ(processer.commonCode, GetParam().code);
    EXPECT_EQ(processer.commonMessage, QString::fromUtf8(GetParam().message));
}

// Code 200 keeps the old message even when the reply brings one. A code that is no 32-bit integer
// reads as 0: 4294967496 is 2^32 + 200, so cutting it to 32 bits would wrongly give 200 and pass
// for success. In the error-code form a failure returns false and overwrites the message, with
// empty text if "msg" is missing. When both forms are present, "errorCode" decides. Text that is
// no JSON object leaves both slots alone.
INSTANTIATE_TEST_SUITE_P(
    Frame, Envelope,
    testing::Values(
        // Code form.
        EnvelopeCase{"CodeNumber200", R"({"code":200,"message":"ok","data":{}})", true, 200, "previous"},
        EnvelopeCase{"CodeText200", R"({"code":"200","data":[]})", true, 200, "previous"},
        EnvelopeCase{"CodeReal200ReadsAsZero", R"({"code":200.0,"message":"real"})", true, 0, "real"},
        EnvelopeCase{"CodeFailureWithMessage", R"({"code":500,"message":"Server busy"})", true, 500, "Server busy"},
        EnvelopeCase{"CodeFailureWithMsg", R"({"code":"401","msg":"Token expired"})", true, 401, "Token expired"},
        EnvelopeCase{"MessageBeforeMsg", R"({"code":403,"msg":"second","message":"first"})", true, 403, "first"},
        EnvelopeCase{"CodeFailureWithoutMessageKeepsIt", R"({"code":500})", true, 500, "previous"},
        EnvelopeCase{"MessageOfAnotherTypeAsText", R"({"code":500,"message":42})", true, 500, "42"},
        EnvelopeCase{"CodeTextNoNumber", R"({"code":"OK","msg":"odd"})", true, 0, "odd"},
        EnvelopeCase{"CodeOfAnotherType", R"({"code":true})", true, 0, "previous"},
        EnvelopeCase{"CodeBeyond32Bits", R"({"code":4294967496})", true, 0, "previous"},
        EnvelopeCase{"NoCodeAndNoErrorCode", R"({"message":"no code","data":{}})", false, previousCode,
                     "HTTP_ERROR_MSG_RESULT"},
        // Error-code form.
        EnvelopeCase{"ErrorCodeZeroPassesWithCodeZero", R"({"errorCode":"0","msg":"fine"})", true, 0, "previous"},
        EnvelopeCase{"ErrorCodeFailure", R"({"errorCode":"5001","msg":"No such tenant"})", false, 5001,
                     "No such tenant"},
        EnvelopeCase{"ErrorCodeFailureWithoutMsg", R"({"errorCode":"12"})", false, 12, ""},
        EnvelopeCase{"ErrorCodeNoNumberIsZero", R"({"errorCode":"E12","msg":"x"})", true, 0, "previous"},
        EnvelopeCase{"ErrorCodeWinsOverCode", R"({"errorCode":"0","code":200})", true, 0, "previous"},
        EnvelopeCase{"ErrorCodeFailureWinsOverCode", R"({"code":200,"errorCode":"9","msg":"refused"})", false, 9,
                     "refused"},
        // Not a reply at all.
        EnvelopeCase{"Array", R"([{"code":200}])", false, previousCode, "previous"},
        EnvelopeCase{"BareString", R"("code")", false, previousCode, "previous"},
        EnvelopeCase{"InvalidJson", R"({"code":200,)", false, previousCode, "previous"},
        EnvelopeCase{"Empty", "", false, previousCode, "previous"}),
    CaseName());

// The smallest analyzer written the way every analyzer of the processer is.
class ProbeProcesser : public CFuncHttpsDataProcesser {
public:
    // Returns true for a refused reply, since it was read correctly and the code slot tells the
    // rest; false means the text or its payload could not be used.
    bool analyzeProbe(const QString& reply)
    {
        const ReplyState state = readReply(reply, probeCode, probeMessage);
        if (state != ReplyState::Accepted)
            return state == ReplyState::Refused;
        // Cleared only once the reply is accepted, so a refused or unreadable one keeps the
        // earlier results.
        probe.clear();
        const JsonValue* data = findMember(document(), "data");
        // The null test comes first because findMember() gives a pointer, and a reply without
        // "data" must count as unreadable instead of being dereferenced.
        return data && objectToMap(*data, probe);
    }

    int probeCode = 0;
    QString probeMessage;
    TextMap probe;
};

TEST(AnalyzerConvention, ExtractsOnlyOnSuccessAndKeepsOtherSlots)
{
    ProbeProcesser processer;
    // Puts 500 into the common slots, so the end of the test can show that the probe calls wrote
    // only to their own.
    ASSERT_TRUE(processer.analyzeCommonResult(R"({"code":500,"message":"common failure"})"));

    EXPECT_TRUE(processer.analyzeProbe(R"({"code":200,"data":{"id":"m-1","amount":2}})"));
    // The number 2 arrives as the text "2", because the map holds only strings.
    EXPECT_EQ(processer.probe, (CFuncHttpsDataProcesser::TextMap{{"id", "m-1"}, {"amount", "2"}}));

    EXPECT_TRUE(processer.analyzeProbe(R"({"code":404,"message":"gone","data":{"id":"m-2"}})"));
    EXPECT_EQ(processer.probeCode, 404);
    // The refused reply carries "m-2", so finding "m-1" proves that its data was not extracted.
    EXPECT_EQ(processer.probe.value("id"), "m-1") << "a refused reply leaves the results alone";

    EXPECT_FALSE(processer.analyzeProbe("not json"));
    // The 404 of the reply before is still there: text that cannot be parsed does not write the
    // code slot.
    EXPECT_EQ(processer.probeCode, 404);

    // The envelope is accepted with code 200, so the false result comes from the payload, an array
    // where an object is needed.
    EXPECT_FALSE(processer.analyzeProbe(R"({"code":200,"data":[1]})")) << "payload of the wrong shape";

    EXPECT_EQ(processer.commonCode, 500);
    EXPECT_EQ(processer.commonMessage, "common failure");
}

struct ReportCase {
    const char* name;
    std::function<void(const CFuncHttpsDataProcesser&)> report;
    const char* boxText;
    const char* logLine;
};

// Each case calls one report method and compares the box text and the log line separately, as the
// two differ in wording and in what they reveal.
class ErrorReport : public testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReport, ShowsAModalBoxThenLogsOneInformationLine)
{
    const CFuncHttpsDataProcesser processer;
    ScriptedAnswerer answers;
    // The answer must be queued before the report runs, because the modal box would otherwise wait
    // for a click inside the call.
    answers.push(ScriptedAnswerer::click("pushButton_cancel"));
    kelto::testing::LogLines log;
    GetParam().report(processer);
    // Exactly one box is required first, which also makes the index 0 below valid.
    ASSERT_EQ(answers.records().size(), 1);
    EXPECT_EQ(answers.records().at(0).dialogClass, "DlgMessageBox");
    EXPECT_TRUE(answers.records().at(0).texts.contains(QString::fromUtf8(GetParam().boxText)))
        << answers.records().at(0).texts.join(" | ").toStdString();
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().at(0).first, google::GLOG_INFO);
    EXPECT_EQ(log.lines().at(0).second, QString::fromUtf8(GetParam().logLine));
}

// The credentials sit at different depths, and the last one contains an escaped quote, so masking
// that stopped at the first quote would leave part of it in the log.
const char* const loginReply =
    R"({"code":200,"data":{"Kog":{"data":{"access_token":"eyJhbGciOi.tok"}},"wbat":"W1-secret","user":{"ick":"pa\"ss"}}})";

// The order of context and status differs: the box puts the context before 999, the log line puts
// it after. The analysis box shows only the context, while its log line adds the reply with the
// credentials masked.
INSTANTIATE_TEST_SUITE_P(
    Frame, ErrorReport,
    testing::Values(
        ReportCase{"Request", [](const CFuncHttpsDataProcesser& p) { p.showRequestError(203, ""); },
                   "Request Error :203", "203"},
        ReportCase{"RequestWithContext",
                   [](const CFuncHttpsDataProcesser& p) { p.showRequestError(999, " File Server Config Request Error"); },
                   "Request Error : File Server Config Request Error999", "999 File Server Config Request Error"},
        ReportCase{"AnalysisMasksCredentials",
                   [](const CFuncHttpsDataProcesser& p) { p.showAnalysisError(loginReply, "Login:"); },
                   "Analysis  Error !Login:",
                   R"(Login:{"code":200,"data":{"Kog":{"data":{"access_token":"***"}},"wbat":"***","user":{"ick":"***"}}})"},
        ReportCase{"ResultMasksCredentials",
                   [](const CFuncHttpsDataProcesser& p) {
                       p.showResultError("Tenant closed", R"({"code":500,"message":"Tenant closed","rpath":"a1b2"})");
                   },
                   "Result Error :Tenant closed", R"(Tenant closed{"code":500,"message":"Tenant closed","rpath":"***"})"}),
    CaseName());

struct MaskCase {
    const char* name;
    const char* text;
    const char* masked;
};

class SecretMask : public testing::TestWithParam<MaskCase> {};

TEST_P(SecretMask, HidesTheValuesOfCredentialMembers)
{
    EXPECT_EQ(maskSecretValues(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().masked));
}

// A number or null is replaced by a quoted "***" too. In the truncated reply the value has no
// closing quote, so the pattern takes everything up to the next separator, here the end of the
// text. The pattern matches whole quoted names, so "quick" is kept although it ends in "ick", and
// so is "wbat_time". Letter case is ignored, but the name keeps its own spelling.
INSTANTIATE_TEST_SUITE_P(
    Log, SecretMask,
    testing::Values(
        MaskCase{"EveryName",
                 R"({"access_token":"t","wbat":"w","ick":"i","spwd":"s","dkey":"d","rpath":"r","name":"kept"})",
                 R"({"access_token":"***","wbat":"***","ick":"***","spwd":"***","dkey":"***","rpath":"***","name":"kept"})"},
        MaskCase{"SpacesAndEscapes", "{ \"spwd\" :\t\"a\\\"b,c}\" , \"saccount\": \"ak\" }",
                 "{ \"spwd\" :\t\"***\" , \"saccount\": \"ak\" }"},
        MaskCase{"NumbersAndLiterals", R"({"dkey":12345,"ick":null})", R"({"dkey":"***","ick":"***"})"},
        MaskCase{"AnyLetterCase", R"({"Access_Token":"T"})", R"({"Access_Token":"***"})"},
        MaskCase{"TruncatedReply", R"({"code":200,"data":{"wbat":"W1-sec)", R"({"code":200,"data":{"wbat":"***")"},
        MaskCase{"SimilarNamesStay", R"({"quick":"q","wbat_time":"1","rpaths":"x"})",
                 R"({"quick":"q","wbat_time":"1","rpaths":"x"})"},
        MaskCase{"NoJson", "<html>502 Bad Gateway</html>", "<html>502 Bad Gateway</html>"}),
    CaseName());

JsonRes referenceField(const QString& item, const QMap<QString, QString>& returned)
{
    JsonRes field;
    field.cItemName = item;
    // Type 55 makes this a reference field, the kind whose companions are folded into its unit.
    field.iControlType = 55;
    field.extraMap = returned;
    return field;
}

// Writes each unit as one line, so a case can compare a whole map with one string. QMap iterates
// in key order, which keeps the lines and the lists within them stable.
QString describeUnits(const QMap<QString, CBasePropertyUnit>& units)
{
    QStringList lines;
    for (auto it = units.cbegin(); it != units.cend(); ++it) {
        QStringList subValues;
        for (auto sub = it->subValueMap().cbegin(); sub != it->subValueMap().cend(); ++sub)
            subValues << sub.key() + "=" + sub.value();
        lines << QStringLiteral("%1:%2 origin %3 aliases %4 sub {%5}")
                     .arg(it.key(), it->getValue())
                     .arg(it->origin())
                     .arg(QStringList(it->aliases().keys()).join(","), subValues.join(","));
    }
    return lines.join("\n");
}

struct UnitsCase {
    const char* name;
    QVector<JsonRes> fields;
    QMap<QString, QString> values;
    const char* units;
};

class FillUnits : public testing::TestWithParam<UnitsCase> {};

TEST_P(FillUnits, ReferenceFieldsCarryTheirCompanionsAsSubValues)
{
    // No expected text mentions "stale", so a case passes only if the old content of the map is
    // removed.
    QMap<QString, CBasePropertyUnit> units{{"stale", CBasePropertyUnit("old")}};
    CFuncHttpsDataProcesser::fillUnitsFromJson(GetParam().fields, GetParam().values, units);
    EXPECT_EQ(describeUnits(units), QString::fromUtf8(GetParam().units));
}

const QMap<QString, QString> materialValues{
    {"code", "P-100"}, {"partclassid", "c-7"}, {"partclassid_name", "Bolts"}, {"unit", "u-1"}};

// A companion gets no unit of its own: with the class field present, "partclassid" vanishes as a
// line and its value c-7 becomes the sub-value "id" of "partclassid_name". If the companion is
// missing from the values, the sub-value is there but empty. If the reference's own value is
// missing, as for "weightunit_name", no unit is made. With an empty extraMap both values stay
// plain units.
INSTANTIATE_TEST_SUITE_P(
    Frame, FillUnits,
    testing::Values(
        UnitsCase{"NoReferenceFields", {}, materialValues,
                  "code:P-100 origin 0 aliases  sub {}\npartclassid:c-7 origin 0 aliases  sub {}\n"
                  "partclassid_name:Bolts origin 0 aliases  sub {}\nunit:u-1 origin 0 aliases  sub {}"},
        UnitsCase{"ReferenceWithCompanion",
                  {referenceField("partclassid_name", {{"partclassid", "id"}, {"partclassid_name", "name"}})},
                  materialValues,
                  "code:P-100 origin 0 aliases  sub {}\n"
                  "partclassid_name:Bolts origin 0 aliases partclassid,partclassid_name sub {id=c-7,name=Bolts}\n"
                  "unit:u-1 origin 0 aliases  sub {}"},
        UnitsCase{"ReferenceWithEmptyExtraMap", {referenceField("partclassid_name", {})}, materialValues,
                  "code:P-100 origin 0 aliases  sub {}\npartclassid:c-7 origin 0 aliases  sub {}\n"
                  "partclassid_name:Bolts origin 0 aliases  sub {}\nunit:u-1 origin 0 aliases  sub {}"},
        UnitsCase{"CompanionMissingGivesAnEmptySubValue",
                  {referenceField("unit_name", {{"unit", "id"}, {"unit_name", "name"}}),
                   referenceField("weightunit_name", {{"weightunit", "id"}, {"weightunit_name", "name"}})},
                  {{"unit_name", "pcs"}},
                  "unit_name:pcs origin 0 aliases unit,unit_name sub {id=,name=pcs}"},
        UnitsCase{"OtherControlTypesAddNothing",
                  {[] {
                      JsonRes field = referenceField("partclassid_name", {{"partclassid", "id"}});
                      // Only the control type differs from a working reference field, so it alone
                      // explains why both values stay plain units.
                      field.iControlType = 56;
                      return field;
                  }()},
                  {{"partclassid", "c-7"}, {"partclassid_name", "Bolts"}},
                  "partclassid:c-7 origin 0 aliases  sub {}\npartclassid_name:Bolts origin 0 aliases  sub {}"}),
    CaseName());

} // namespace
