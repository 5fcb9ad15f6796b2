// The outside-file rule as one table: what stands at a target (the target,
// its placed record, its saved copy) against what an install and an
// uninstall do with it, in which lists and in which order.
#include "installer/setup/work/OutsideFileRule.h"
#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using Record = OutsideFileRule::Record;

// One state on disk and what must follow from it. The three flags say which files the test
// creates, and record is what recordOf must conclude from them. When a placed record and a saved
// copy both exist, the saved copy wins, as the last row shows.
struct RuleRow {
    const char* name;
    bool target;
    bool placed;
    bool saved;
    Record record;
    // "<list> <first> -> <second>" with T the target, P its placed record,
    // S its saved copy, N the new file, I the installation's copy, M the marker.
    QStringList install;
    // Empty when there is no record: a target that the installation neither placed nor saved is
    // left alone.
    QStringList uninstall;
};

class OutsideFileRuleTable : public ::testing::TestWithParam<RuleRow> {
protected:
    // Writes steps in the short form of the table, in the order the rule gave them. A step in
    // m_lstFiles2 from the target to its saved copy becomes "files2 T -> S". A step in some other
    // list shows as "?", which no row expects, so it fails the comparison.
    QStringList shown(const OutsideFileRule::Steps& steps) const
    {
        // A step names its list by a pointer to a member of InstallWorkContent, not by a list
        // object, so it can be compared without any plan being built.
        const std::pair<WeightedList<WorkFilePair> InstallWorkContent::*, const char*> lists[] = {
            {&InstallWorkContent::m_lstFiles1, "files1"},
            {&InstallWorkContent::m_lstFiles2, "files2"},
            {&InstallWorkContent::m_lstFiles3, "files3"},
            {&InstallWorkContent::m_lstFiles4, "files4"}};
        QStringList lines;
        for (const OutsideFileRule::FileStep& step : steps.files) {
            QString list = "?";
            for (const auto& [member, name] : lists) {
                if (member == step.list)
                    list = name;
            }
            lines.append(list + ' ' + letter(step.pair.first) + " -> " + letter(step.pair.second));
        }
        return lines;
    }

    // An unknown path is returned whole, so that a failing row prints the path that was not
    // expected.
    QString letter(const QString& path) const
    {
        const std::pair<QString, const char*> names[] = {{target, "T"}, {rule.placedRecordOf(target), "P"},
                                                         {saved, "S"},   {source, "N"},
                                                         {installed, "I"}, {marker, "M"}};
        for (const auto& [known, name] : names) {
            if (path == known)
                return name;
        }
        return path;
    }

    // The order of these members matters: the rule needs root, and saved needs both the rule and
    // target. root ends in a slash because further paths are appended to it directly.
    kelto::testing::TempDir dir;
    const QString root = QString::fromStdString(dir.file("Kelto/"));
    const OutsideFileRule rule{root};
    const QString target = QString::fromStdString(dir.file("system32/font.ttf"));
    const QString saved = rule.savedRecordOf(target);
    const QString source = QString::fromStdString(dir.file("pkg/font.ttf"));
    const QString installed = root + "common/system32/font.ttf";
    const QString marker = QString::fromStdString(dir.file("marker"));
};

TEST_P(OutsideFileRuleTable, InstallAndUninstallSteps)
{
    const RuleRow& row = GetParam();
    if (row.target)
        dir.write("system32/font.ttf", "bytes");
    // The placed record is written empty: that it exists is enough, its content does not count.
    // The rule gives full paths while dir.write takes one below the temporary folder, so the
    // leading part is cut off by the length of dir.file("").
    if (row.placed)
        dir.write(rule.placedRecordOf(target).toStdString().substr(dir.file("").size()), "");
    if (row.saved)
        dir.write(saved.toStdString().substr(dir.file("").size()), "earlier bytes");
    const Record record = rule.recordOf(target, saved);
    EXPECT_EQ(record, row.record);
    // Deleting is allowed for Placed alone. With None the file belongs to someone else, and with
    // Saved the earlier file has to come back instead.
    EXPECT_EQ(OutsideFileRule::mayDelete(record), row.record == Record::Placed);
    // row.target is passed beside the record because None covers two cases. With nothing at the
    // target, the marker is copied as a placed record and then the new file. With a foreign file
    // there, that file is saved first.
    EXPECT_EQ(shown(rule.installSteps(record, row.target, source, target, saved, marker)), row.install);
    EXPECT_EQ(shown(rule.uninstallSteps(record, installed, target, saved)), row.uninstall);
}

// Records come before their targets on install, and go after them on uninstall.
INSTANTIATE_TEST_SUITE_P(
    Targets, OutsideFileRuleTable,
    ::testing::Values(
        RuleRow{"NothingThere", false, false, false, Record::None, {"files1 M -> P", "files1 N -> T"}, {}},
        RuleRow{"SomeoneElses", true, false, false, Record::None, {"files2 T -> S", "files4 N -> T"}, {}},
        RuleRow{"Placed", true, true, false, Record::Placed, {"files4 N -> T"}, {"files1 I -> T", "files1 T -> P"}},
        RuleRow{"PlacedThenRemovedByTheUser", false, true, false, Record::Placed, {"files4 N -> T"},
                {"files1 I -> T", "files1 T -> P"}},
        RuleRow{"Saved", true, false, true, Record::Saved, {"files4 N -> T"}, {"files3 S -> T", "files4 T -> S"}},
        RuleRow{"SavedAndPlaced", true, true, true, Record::Saved, {"files4 N -> T"},
                {"files3 S -> T", "files4 T -> S"}}),
    kelto::testing::CaseName());

// A record's path is the folder outside-backup with the target's full path below it and an ending
// added, so files of the same name from different folders do not collide.
TEST(OutsideFileRule, RecordsLieBelowTheInstallationFolder)
{
    const OutsideFileRule rule("/opt/Kelto/");
    EXPECT_EQ(rule.placedRecordOf("/usr/share/fonts/a.ttf"), "/opt/Kelto/outside-backup/usr/share/fonts/a.ttf.placed");
    EXPECT_EQ(rule.savedRecordOf("/usr/share/fonts/a.ttf"), "/opt/Kelto/outside-backup/usr/share/fonts/a.ttf.bak");
    EXPECT_TRUE(rule.isOutside("/usr/share/fonts/a.ttf"));
    // This folder begins with the same letters as the installation folder but is another one. The
    // slash at the end of the root tells them apart.
    EXPECT_TRUE(rule.isOutside("/opt/Kelto-other/a.ttf"));
    EXPECT_FALSE(rule.isOutside("/opt/Kelto/common/a.ttf"));
}

} // namespace
