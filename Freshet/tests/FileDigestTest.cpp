// The streamed SHA-256 of a file, judged by sha256sum: across block
// boundaries, of an empty file, and none for a file that cannot be read.
#include "Freshet/trust/FileDigest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>

using kelto::testing::TempDir;

namespace {

std::string sha256sumOf(const std::string& path)
{
    QProcess tool;
    tool.start(QStringLiteral("sha256sum"), {QString::fromStdString(path)});
    EXPECT_TRUE(tool.waitForFinished());
    return tool.readAllStandardOutput().left(64).toStdString();
}

TEST(FileDigest, MatchesSha256sum)
{
    TempDir dir;
    std::string large;
    for (int at = 0; at < 200000; ++at)
        large.push_back(static_cast<char>(at * 7 % 251));
    for (const std::string& content : {std::string(), std::string("a"), large}) {
        const std::string file = dir.write("file", content);
        EXPECT_EQ(FileDigest::sha256Hex(file), sha256sumOf(file)) << content.size();
    }
    EXPECT_FALSE(FileDigest::sha256Hex(dir.file("missing")));
    EXPECT_FALSE(FileDigest::sha256Hex(dir.path()));
}

} // namespace
