/*
 * Runs the regsvr32 program as a child process for each table row and compares its exit code, both
 * output streams and the calls that the loaded module recorded. The arguments and expected texts
 * of a row hold tokens, which substitute() turns into the paths of this run. The test steers the
 * module through two environment variables: one names the log file the register functions append
 * to, the other the result they answer. The log is read back after the program has ended.
 */
#include "testing/HelperProcess.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kelto::testing::HelperProcess;
using kelto::testing::TempDir;

namespace regsvr32_rows {

using kelto::testing::operator<<;

// "$SERVER", "$PLAIN" and "$MISSING" in an argument stand for the module with
// register functions, the one without, and a file that does not exist.
struct Row {
    std::string name;
    std::vector<std::string> arguments;
    // Passed on as text and turned into a number by the module, so "-2" makes the register
    // function answer -2.
    std::string moduleResult;  // what the register functions answer ("" = 0)
    int exitCode;
    std::string standardOutput;     // exact
    // Looked for anywhere in the error output once its tokens are replaced. A row that ends it
    // with a line break also checks that nothing follows on that line.
    std::string errorContains;      // empty: nothing on standard error
    // Empty means that neither register function ran.
    std::string calls;              // what the module recorded
};

// The failing rows with "/s" show that the switch silences the success line but no error. The "/x"
// row names the working module, so its empty last column shows that a bad argument stops the
// program before the register function is called.
const std::vector<Row> kRows = {
    {"Register", {"$SERVER"}, "", 0, "DllRegisterServer in $SERVER succeeded.\n", "", "register\n"},
    {"Unregister", {"/u", "$SERVER"}, "", 0, "DllUnregisterServer in $SERVER succeeded.\n", "", "unregister\n"},
    {"SilentRegister", {"/s", "$SERVER"}, "", 0, "", "", "register\n"},
    {"SilentUnregisterSwitchesInAnyCase", {"-S", "/U", "$SERVER"}, "", 0, "", "", "unregister\n"},
    {"MissingFile", {"$MISSING"}, "", 3, "", "the module $MISSING failed to load", ""},
    {"MissingFileSilent", {"/s", "$MISSING"}, "", 3, "", "failed to load", ""},
    {"LibraryWithoutTheExports", {"$PLAIN"}, "", 4, "",
     "the module $PLAIN was loaded, but the entry point DllRegisterServer was not found", ""},
    {"LibraryWithoutTheUnregisterExport", {"/u", "/s", "$PLAIN"}, "", 4, "",
     "entry point DllUnregisterServer was not found", ""},
    {"RegisterFunctionFails", {"$SERVER"}, "7", 5, "",
     "DllRegisterServer in $SERVER failed with code 7: the test module answered 7\n", "register\n"},
    {"UnregisterFunctionFailsSilently", {"/s", "/u", "$SERVER"}, "-2", 5, "",
     "failed with code -2: the test module answered -2\n", "unregister\n"},
    {"UnknownSwitch", {"/x", "$SERVER"}, "", 1, "", "unknown switch /x", ""},
    {"NoModule", {"/u"}, "", 1, "", "no module named", ""},
    {"TwoModules", {"$SERVER", "$PLAIN"}, "", 1, "", "more than one module", ""},
};

class RegisterServerCommandTest : public ::testing::TestWithParam<Row> {};

// Replaces every occurrence of each token. The search goes on behind the inserted value, so a path
// that happens to contain its own token cannot make the loop run forever.
std::string substitute(std::string text, const std::string& missing)
{
    const std::pair<std::string, std::string> names[] = {
        {"$SERVER", KELTO_TEST_SERVER_MODULE}, {"$PLAIN", KELTO_TEST_PLAIN_MODULE}, {"$MISSING", missing}};
    for (const auto& [token, value] : names) {
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

TEST_P(RegisterServerCommandTest, ExitCodeOutputAndCallsAreAsExpected)
{
    const Row& row = GetParam();
    TempDir dir;
    // The path is only named, and nothing here creates the file, so loading it has to fail.
    const std::string missing = dir.file("gone/addin.so");
    // Created empty beforehand, so a row in which no function runs reads back "" like its expected
    // calls.
    const std::string calls = dir.write("calls.txt", "");
    QStringList arguments;
    for (const std::string& argument : row.arguments)
        arguments << QString::fromStdString(substitute(argument, missing));
    QStringList environment{QString::fromStdString("KELTO_TEST_MODULE_LOG=" + calls)};
    // Without this variable the module answers 0, which is what an empty moduleResult stands for.
    if (!row.moduleResult.empty())
        environment << QString::fromStdString("KELTO_TEST_MODULE_RESULT=" + row.moduleResult);

    HelperProcess program;
    program.keepErrorOutputApart();
    ASSERT_TRUE(program.start(KELTO_REGSVR32_PROGRAM, arguments, environment));
    ASSERT_TRUE(program.waitForExit());
    // An exit code means something only after a normal exit; a crash must not pass for one of the
    // program's own codes.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), row.exitCode);
    EXPECT_EQ(program.output().toStdString(), substitute(row.standardOutput, missing));
    const std::string errors = program.errorOutput().toStdString();
    if (row.errorContains.empty())
        EXPECT_EQ(errors, "");
    else
        EXPECT_NE(errors.find(substitute(row.errorContains, missing)), std::string::npos) << errors;
    EXPECT_EQ(kelto::testing::readFile(calls), row.calls);
}

// The last argument makes the name of each test from its row. The names must be unique within the
// table, or gtest refuses them.
INSTANTIATE_TEST_SUITE_P(Table, RegisterServerCommandTest, ::testing::ValuesIn(kRows),
                         kelto::testing::CaseName());

} // namespace regsvr32_rows
