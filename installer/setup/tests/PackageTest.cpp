// The installation package laid out from the staged tree.
#include "installer/setup/tests/LaidOutPackage.h"
#include "installer/setup/tests/QtPath.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using kelto::testing::TempDir;

namespace {

// The files of a folder, relative to it.
QStringList filesBelow(const QString& folder)
{
    // Stays empty when the folder is missing or holds no files, since the walk then has nothing to
    // visit.
    QStringList files;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    // The walk hands back full paths; made relative, a file found at writedwg/a/b.txt under the
    // stage becomes a/b.txt and can be looked up below the laid-out copy as well.
    while (walk.hasNext())
        files.append(QDir(folder).relativeFilePath(walk.next()));
    // QDirIterator promises no order, so sorting keeps the list and any failure output the same
    // from run to run.
    files.sort();
    return files;
}

// Lays the package out twice, into separate folders of one temporary directory, so that nothing
// left by the run without credentials can satisfy the checks on the run with them.
TEST(SetwisePackage, HoldsTheDeliverablesWhereTheInstallerReadsThemAndNoKeysUnlessAsked)
{
    // The viewer programs' folder comes as it is staged, without what the
    // programs logged there.
    const QStringList viewers = filesBelow(q(kelto::testing::stageDir() + "/plugin/acad/common/writedwg"));
    TempDir dir;
    ASSERT_EQ(layOutPackage(dir.file("plain"), false), QString());
    for (const char* file : {"Bootpad", "doc/Kelto.txt", "common/platform/bin/Setwise", "common/platform/bin/Vellumhub",
                             "common/platform/bin/regsvr32", "common/platform/bin/Log",
                             "common/platform/setting/TenantChoice.ini", "common/platform/dwgread/dwgread.mjs",
                             "common/corp/licence.txt", "common/menu_icon/save.bmp", "common/Update/Updater",
                             "plugin/acad/common/menu/KELTO.MNU.TPL", "plugin/acad/common/fonts/kelto.fmp",
                             "plugin/acad/common/lang/Draftlink.en.json", "plugin/acad/common/writedwg/Plotwright",
                             "plugin/acad/acad2018/Draftlink2018.arx", "plugin/acad/acad2018/Acad2018doc.lsp.tpl",
                             "plugin/solidworks/Solidbridge.so", "Local/Local.xml"})
        EXPECT_TRUE(QFileInfo::exists(q(dir.file("plain/" + std::string(file))))) << file;
    // The first three are the files that the second layout must contain; acadhost is checked for
    // absence here only.
    for (const char* file : {"common/platform/setting/FileServerCipher.ini", "common/platform/setting/plmsim-ca.pem",
                             "common/platform/setting/ServerTrust.ini", "common/platform/bin/acadhost"})
        EXPECT_FALSE(QFileInfo::exists(q(dir.file("plain/" + std::string(file))))) << file;
    // The client's log folder comes empty.
    EXPECT_TRUE(QDir(q(dir.file("plain/common/platform/bin/Log"))).isEmpty());
    for (const QString& file : viewers) {
        // Splits the staged files by suffix: Plotwright has to be in the package, while a file
        // such as Plotwright_log.txt must not be.
        const bool log = file.endsWith(QLatin1String("_log.txt"));
        EXPECT_EQ(QFileInfo::exists(q(dir.file("plain/plugin/acad/common/writedwg/")) + file), !log) << file.toStdString();
    }

    ASSERT_EQ(layOutPackage(dir.file("asked"), true), QString());
    for (const char* file : {"FileServerCipher.ini", "plmsim-ca.pem", "ServerTrust.ini"})
        EXPECT_TRUE(QFileInfo::exists(q(dir.file("asked/common/platform/setting/" + std::string(file))))) << file;
}

} // namespace
