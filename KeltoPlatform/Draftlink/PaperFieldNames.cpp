/*
 * Translates the logical names used in code into the block names and attribute tags stored in
 * drawings. Two separate maps are filled in the constructor and only read afterwards; every query
 * goes through one lookup that answers a miss with an empty string instead of an error.
 * Title-block search and base-information reading both depend on these names.
 */
#include "KeltoPlatform/Draftlink/PaperFieldNames.h"

#include <strings.h>

namespace {

std::string lookUp(const std::map<std::string, std::string>& names, const std::string& key)
{
    // Uses find rather than the subscript operator, which would insert the missing key and cannot
    // be used on a const map. Keys are compared with case, so callers must spell them exactly as
    // the constructor does.
    const auto found = names.find(key);
    return found == names.end() ? std::string() : found->second;
}

} // namespace

const PaperFieldNames& PaperFieldNames::instance()
{
    static const PaperFieldNames names;
    return names;
}

// The same logical name may stand in both maps with different meanings: "BomTableHeader" is the
// record "MW_BOMHEADER" but the tag "BOM_TABLE_HEADER".
PaperFieldNames::PaperFieldNames()
    : m_recordNames{{"BaseInfo", "MW_BASEINFO"}, {"AddFrame", "MW_ADDFRAME"},
                    {"DesignBomInfo", "MW_DESIGNBOMINFO"}, {"PartInfo", "MW_PARTINFO"},
                    {"Title", "MW_TITLE"}, {"Frame", "MW_FRAME"},
                    {"BomTableHeader", "MW_BOMHEADER"}, {"BomTableEntity", "MW_BOM"}}
    , m_storedTags{{"PaperStyle", "PAPER_STYLE"},
                   {"PaperVersion", "PAPER_VERSION"},
                   {"fPaperStyleNumber", "PAPER_STYLE_NO"},
                   {"TitleBlockWidth", "TITLE_BLOCK_WIDTH"},
                   {"TitleBlockHeight", "TITLE_BLOCK_HEIGHT"},
                   {"InvertedDrawingWidth", "INVERTED_DRAWINGNO_WIDTH"},
                   {"InvertedDrawingHeight", "INVERTED_DRAWINGNO_HEIGHT"},
                   {"BomTableHeader", "BOM_TABLE_HEADER"},
                   {"BomTableBlockWidth", "BOMTABLE_BLOCK_WIDTH"},
                   {"BomTableBlockHeight", "BOMTABLE_BLOCK_HEIGHT"},
                   {"BomTableRowHeight", "BOM_TABLE_ROW_HEIGHT"},
                   {"MapSheetSpace", "MAPSHEET_SPACE"},
                   // Each handle word has a tag of its own, so that both are read.
                   {"MapSheetSpaceHandleLowword", "MAPSHEET_SPACE_HANDLE_LOWORD"},
                   {"MapSheetSpaceHandleHightword", "MAPSHEET_SPACE_HANDLE_HIWORD"},
                   {"FrameBlockName", "FRAME_BLOCK_NAME"},
                   {"HaveInvertedLeftBox", "HAVE_INVERTED_LEFT_BOX"},
                   {"ScalingInfo", "SCALING_INFO"},
                   {"FrameInfo", "FRAME_INFORMATION"}}
{
}

std::string PaperFieldNames::recordName(const std::string& logicalName) const
{
    return lookUp(m_recordNames, logicalName);
}

std::string PaperFieldNames::storedTag(const std::string& logicalName) const
{
    return lookUp(m_storedTags, logicalName);
}

bool PaperFieldNames::storedNameMatches(const std::string& logicalName, const std::string& tag) const
{
    const std::string stored = storedTag(logicalName);
    // The empty check keeps an unknown logical name from matching an attribute whose tag is empty.
    // "mapsheet_space" matches "MapSheetSpace" through its stored tag.
    return !stored.empty() && strcasecmp(stored.c_str(), tag.c_str()) == 0;
}

std::string PaperFieldNames::titleBlockDefaultName() const
{
    const std::string title = recordName("Title");
    // With the table as filled above, the name comes from the map; the literal keeps the result
    // from ever being empty.
    return title.empty() ? std::string("MW_TITLE") : title;
}
