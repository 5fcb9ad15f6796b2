/*
 * Checks how one setting text is parsed into a rule: name parts before the single bracket, then
 * extensions that may each carry a mode. Each table row runs once through the parser, and rejected
 * texts must give no rule at all.
 */
#include "shell/FileRelationSetting.h"
#include "testing/TableRow.h"

#include <gtest/gtest.h>

namespace {

using kelto::testing::CaseName;
using kelto::testing::operator<<;

// typeFlags runs parallel to extensions; the three lists matter only when stored is true.
struct SettingCase {
    const char* name;
    const char* value;
    bool stored;
    QVector<QString> nameParts;
    QVector<QString> extensions;
    QVector<bool> typeFlags;
};

class FileRelationSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(FileRelationSettingTest, ReadsOneRule)
{
    const SettingCase& row = GetParam();
    const std::optional<FileRelationRule> rule = FileRelationSetting::parse(QString::fromUtf8(row.value));
    ASSERT_EQ(rule.has_value(), row.stored);
    if (!rule)
        return;
    EXPECT_EQ(rule->nameParts, row.nameParts);
    EXPECT_EQ(rule->extensions, row.extensions);
    EXPECT_EQ(rule->typeFlags, row.typeFlags);
}

// Mode 0 gives true, mode 3 or none gives false. In EmptyItemsDropped the bracket after ";;"
// stands alone and so counts as an extension.
INSTANTIATE_TEST_SUITE_P(
    Values, FileRelationSettingTest,
    ::testing::Values(
        SettingCase{"ModesPickTheType", "FileName(pdf[0];dxf[3])", true, {"FileName"}, {"pdf", "dxf"}, {true, false}},
        SettingCase{"PartsWithSeparators", "code;_;revision(pdf[0])", true, {"code", "_", "revision"}, {"pdf"}, {true}},
        SettingCase{"EmptyItemsDropped", ";code;;(;pdf[0];;)", true, {"code"}, {"pdf", ")"}, {true, false}},
        SettingCase{"NoModeIsThree", "FileName(dwf;pdf[0])", true, {"FileName"}, {"dwf", "pdf"}, {false, true}},
        SettingCase{"TwoModeMarksSkipped", "FileName(pdf[0[1];dwf[0])", true, {"FileName"}, {"dwf"}, {true}},
        SettingCase{"NoBracket", "FileName;pdf", false, {}, {}, {}},
        SettingCase{"TwoBrackets", "a(b(c)", false, {}, {}, {}},
        SettingCase{"Empty", "", false, {}, {}, {}}),
    CaseName());

} // namespace
