// The recorded documents' files that plmsim's storage holds from its start.
#include "tools/plmsim/RecordedFiles.h"

#include "RecordedDataTest.h"

#include <algorithm>

using namespace kelto::plmsim;

namespace {

using RecordedFilesTest = RecordedDataTest;

// The search lambda returns an iterator into the files list, so a name that isn't there comes back
// as the end iterator; the fatal assertion has to stop the test before that iterator is
// dereferenced.
TEST_F(RecordedFilesTest, EveryRecordedFileIsAnObjectNamedByItsAddress)
{
    const std::vector<RecordedFiles::File> files = RecordedFiles::of(m_catalog);
    const auto named = [&files](const std::string& name) {
        return std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.objectName == name; });
    };
    const auto drawing = named("att-3001/7c1e2f3a4b5c6d7e8f9a0b1c2d3e4f50/DWG-3001.dwg");
    ASSERT_NE(drawing, files.end());
    EXPECT_EQ(drawing->content, RecordedFiles::contentOf(drawing->objectName));
    EXPECT_NE(named("att-4001/3c4d5e6f708192a3b4c5d6e7f8091a2b/MDL-4001.sldasm"), files.end());
    // Matches by file name alone, so one file recorded under two different object names would
    // count as 2 and fail.
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const auto& file) { return file.objectName.find("DWG-3001.pdf") != std::string::npos; }),
              1)
        << "a file recorded in several replies is one object";
}

TEST(RecordedFiles, OnlyAddressesThatNameASafeObjectCount)
{
    struct Case {
        const char* name;
        const char* url;
        const char* object;
    };
    const Case cases[] = {
        {"bucket host", "https://bucket1.obs.example.local/att/link/a.dwg", "att/link/a.dwg"},
        {"no scheme", "bucket1/att/a.dwg", ""},
        {"no path", "https://host", ""},
        {"climbing out", "https://host/att/../../a.dwg", ""},
        {"empty component", "https://host//a.dwg", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordedFiles::objectNameOf(c.url), c.object) << c.name;
}

} // namespace
