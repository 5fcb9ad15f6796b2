/*
 * Checks the folder, name and type lookups against one shared table, so each path is tested for
 * all three at once.
 */
#include "shared/cadlink/CadFilePath.h"
#include "solidworks/SwModelPath.h"

#include <gtest/gtest.h>

namespace {

struct PathRow {
    const char* path;
    const char* folder;
    const char* name;
    int type;
};

} // namespace

TEST(SwModelPath, SplitsAtTheLastSeparatorOfEitherKindAndTypesByTheLastSixCharacters)
{
    // The bare "sldprt" row has no dot: its name is empty, yet its last six characters still give
    // type 1.
    const PathRow rows[] = {
        {"C:\\work\\bracket.sldprt", "C:\\work\\", "bracket", 1},
        {"/work/models/housing.SLDASM", "/work/models/", "housing", 2},
        {"C:\\work/mixed\\sheet.SldDrw", "C:\\work/mixed\\", "sheet", 3},
        {"/work/no-extension", "/work/", "", 0},
        {"/work/v1.2/part.step", "/work/v1.2/", "part", 0},
        {"/work/a.b.sldprt", "/work/", "a.b", 1},
        {"bracket.sldprt", "", "bracket", 1},
        {"", "", "", 0},
        {"sldprt", "", "", 1},
    };
    for (const PathRow& row : rows) {
        // Puts the path into failure messages, as all rows share these checks.
        SCOPED_TRACE(row.path);
        EXPECT_EQ(CadFilePath::folderOf(row.path), row.folder);
        EXPECT_EQ(CadFilePath::nameOf(row.path), row.name);
        EXPECT_EQ(SwModelPath::typeOf(row.path), row.type);
    }
}
