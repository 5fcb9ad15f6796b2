/*
 * Checks how a file version is read out of an ELF module: the section is located, its text parsed
 * as a record, and the version looked up under the first translation. The inputs are the test
 * program itself, a module without a record, one with a damaged record, and corrupted copies held
 * in memory. The table at the end feeds text straight to the parser, with no ELF file involved. In
 * the failures tested here moduleFileVersion gives empty text, while the layers below it report a
 * reason.
 */
#include "platform/win/ElfSection.h"
#include "platform/win/Process.h"
#include "platform/win/VersionInfo.h"
#include "platform/win/VersionRecord.h"

#include "testing/TableRow.h"
#include "testing/TempDir.h"

#include <KeltoVersion.h>

#include <gtest/gtest.h>

namespace kelto::win {
namespace {

using kelto::testing::operator<<;
using namespace std::string_literals;

TEST(ModuleFileVersion, ReadsTheRecordOfAProgramFromItsFile)
{
    EXPECT_EQ(moduleFileVersion(currentExecutablePath()), KELTO_VERSION_STRING);
}

TEST(ModuleFileVersion, AModuleWithoutARecordGivesEmptyText)
{
    EXPECT_EQ(moduleFileVersion(KELTO_MODULE_WITHOUT_RECORD), "");
    std::string error;
    EXPECT_FALSE(readElfSection(KELTO_MODULE_WITHOUT_RECORD, VersionRecord::kSectionName, 4096, &error));
    EXPECT_NE(error.find("no section .kelto_version"), std::string::npos) << error;
}

TEST(ModuleFileVersion, AModuleWithADamagedRecordGivesEmptyText)
{
    // The section itself must be readable, so that the refusal below comes from the parser and not
    // from the ELF reader. The module's FileVersion line is intact, but the cut translation list
    // spoils the whole record, so the last check expects empty text and not "9.9.9".
    const auto section = readElfSection(KELTO_MODULE_WITH_DAMAGED_RECORD, VersionRecord::kSectionName, 4096);
    ASSERT_TRUE(section);
    std::string error;
    EXPECT_FALSE(VersionRecord::parse(*section, &error));
    EXPECT_EQ(error, "the translation list is damaged");
    EXPECT_EQ(moduleFileVersion(KELTO_MODULE_WITH_DAMAGED_RECORD), "");
}

TEST(ModuleFileVersion, FilesThatAreNoProgramGiveEmptyText)
{
    const testing::TempDir folder;
    EXPECT_EQ(moduleFileVersion(folder.file("missing.so")), "");
    EXPECT_EQ(moduleFileVersion(folder.path()), "");
    // The right first line is not enough: the text has to sit in a section of an ELF file.
    EXPECT_EQ(moduleFileVersion(folder.write("text.so", "KeltoVersionRecord 1\n")), "");
}

// Every cut of a real program and every damaged header field is refused or
// read within the file, never beyond it.
TEST(ElfSection, DamagedImagesAreRefusedWithoutReadingBeyondThem)
{
    const std::string image = testing::readFile(KELTO_MODULE_WITH_DAMAGED_RECORD);
    // The untouched image has to succeed first, or the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(readElfSectionFromImage(image, VersionRecord::kSectionName, 4096));
    // Lengths 0, 97, 194 and so on are sampled. The cut stays below the full size, so the complete
    // image is not among those expected to fail.
    for (std::size_t cut = 0; cut < image.size(); cut += 97)
        EXPECT_FALSE(readElfSectionFromImage(image.substr(0, cut), VersionRecord::kSectionName, 4096)) << cut;
    // In a 64-bit ELF file these bytes are the header after its 16 identification bytes. The
    // result is ignored, because some fields do not matter for finding a section; what counts is
    // that each call returns.
    for (std::size_t field = 16; field < 64; ++field) {
        std::string damaged = image;
        damaged[field] = static_cast<char>(0xFF);
        readElfSectionFromImage(damaged, VersionRecord::kSectionName, 4096);
    }
    std::string bigEndian = image;
    // Byte 5 of the ELF identification holds the byte order, where 2 means big-endian.
    bigEndian[5] = 2;
    std::string error;
    EXPECT_FALSE(readElfSectionFromImage(bigEndian, VersionRecord::kSectionName, 4096, &error));
    EXPECT_EQ(error, "it is not in little-endian order");
    // The limit of 8 bytes is smaller than the record, so the size check has to refuse it.
    EXPECT_FALSE(readElfSectionFromImage(image, VersionRecord::kSectionName, 8, &error));
    EXPECT_NE(error.find("larger than 8 bytes"), std::string::npos) << error;
}

struct RecordRow {
    std::string name;
    std::string text;
    std::string fileVersion;  // of the first translation; "-" for a damaged record
};

class VersionRecordTable : public ::testing::TestWithParam<RecordRow> {};

TEST_P(VersionRecordTable, ReadsTheFileVersionOfTheFirstTranslation)
{
    std::string error;
    const auto record = VersionRecord::parse(GetParam().text, &error);
    if (GetParam().fileVersion == "-") {
        EXPECT_FALSE(record);
        EXPECT_FALSE(error.empty());
        return;
    }
    ASSERT_TRUE(record) << error;
    std::string found;
    if (!record->translations().empty()) {
        // Two numbers of four hex digits and the terminator need nine characters: language 0x804
        // with code page 0x3a8 gives "080403a8". This relies on both fitting in 16 bits; the row
        // with 10409 expects the parser to refuse wider ones.
        char block[9];
        std::snprintf(block, sizeof block, "%04x%04x", record->translations()[0].language,
                      record->translations()[0].codePage);
        found = record->value(std::string("\\StringFileInfo\\") + block + "\\FileVersion").value_or("");
    }
    EXPECT_EQ(found, GetParam().fileVersion);
}

// The s suffix keeps the null character inside the padded row, so the parser really receives the
// bytes after it and must stop before them. "\A" and "\a" count as a repeated path because case is
// ignored. The odd translation list fails because 0804 has no code page to pair with.
INSTANTIATE_TEST_SUITE_P(
    Records, VersionRecordTable,
    ::testing::Values(
        RecordRow{"Sound", "KeltoVersionRecord 1\n\\VarFileInfo\\Translation=0409 04b0\n"
                           "\\StringFileInfo\\040904b0\\FileVersion=2.1.0\n",
                  "2.1.0"},
        RecordRow{"FirstTranslationCounts", "KeltoVersionRecord 1\n\\VarFileInfo\\Translation=804 3a8 409 4b0\n"
                                            "\\StringFileInfo\\040904b0\\FileVersion=en\n"
                                            "\\StringFileInfo\\080403a8\\FileVersion=zh\n",
                  "zh"},
        RecordRow{"PathsIgnoreCase", "KeltoVersionRecord 1\n\\varfileinfo\\TRANSLATION=0409 04B0\n"
                                     "\\stringfileinfo\\040904B0\\fileversion=1 , 2\n",
                  "1 , 2"},
        RecordRow{"PaddedAfterItsEnd", "KeltoVersionRecord 1\n\\VarFileInfo\\Translation=1 2\n"
                                      "\\StringFileInfo\\00010002\\FileVersion=x\0garbage"s,
                  "x"},
        RecordRow{"NoTranslation", "KeltoVersionRecord 1\n\\StringFileInfo\\040904b0\\FileVersion=1\n", ""},
        RecordRow{"NoBlockForTheTranslation", "KeltoVersionRecord 1\n\\VarFileInfo\\Translation=0409 04b0\n", ""},
        RecordRow{"Empty", "", "-"},
        RecordRow{"OtherFirstLine", "KeltoVersionRecord 2\n", "-"},
        RecordRow{"LineWithoutValue", "KeltoVersionRecord 1\n\\VarFileInfo\n", "-"},
        RecordRow{"LineWithoutPath", "KeltoVersionRecord 1\nFileVersion=1\n", "-"},
        RecordRow{"RepeatedPath", "KeltoVersionRecord 1\n\\A=1\n\\a=2\n", "-"},
        RecordRow{"OddTranslation", "KeltoVersionRecord 1\n\\VarFileInfo\\Translation=0409 04b0 0804\n", "-"},
        RecordRow{"TranslationTooWide", "KeltoVersionRecord 1\n\\VarFileInfo\\Translation=10409 04b0\n", "-"},
        RecordRow{"TranslationNotHex", "KeltoVersionRecord 1\n\\VarFileInfo\\Translation=04g9 04b0\n", "-"}),
    kelto::testing::CaseName());

} // namespace
} // namespace kelto::win
