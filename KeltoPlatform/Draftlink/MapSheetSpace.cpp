/*
 * Keeps track of which layout space holds the frame data and names it for a given drawing. A read
 * of the base-information block stores a name and two handle words; a later lookup joins the
 * words, searches the drawing's block records for the layout with that handle and falls back to
 * the stored name. Read a drawing before asking for its space, or the answer rests on what an
 * earlier drawing stored.
 */
#include "KeltoPlatform/Draftlink/MapSheetSpace.h"

#include "KeltoPlatform/Draftlink/BlockLookup.h"
#include "KeltoPlatform/Draftlink/DecimalText.h"
#include "KeltoPlatform/Draftlink/PaperFieldNames.h"
#include "platform/acad/AttributeDefinition.h"
#include "platform/acad/BlockTableRecord.h"
#include "platform/acad/Database.h"

MapSheetSpace& MapSheetSpace::instance()
{
    static MapSheetSpace space;
    return space;
}

void MapSheetSpace::readFrameBlockDefinitions(const kelto::acad::Database& working)
{
    using namespace kelto::acad;
    const PaperFieldNames& names = PaperFieldNames::instance();
    const auto base = BlockLookup::findBlockDefinition(names.recordName("BaseInfo"), working);
    if (!base)
        return;
    const auto record = BlockTableRecord::open(base->id, OpenMode::ForRead);
    if (!record)
        return;
    for (const ObjectId entity : record->entities()) {
        const auto definition = AttributeDefinition::open(entity, OpenMode::ForRead);
        if (!definition || definition->isConstant())
            continue;
        const std::string tag = definition->tag();
        // Each tag is taken on its own, so a block that lacks one of the three leaves that value
        // as it was.
        if (names.storedNameMatches("MapSheetSpace", tag))
            m_name = definition->textString();
        else if (names.storedNameMatches("MapSheetSpaceHandleLowword", tag))
            m_handleLow = static_cast<std::uint32_t>(leadingDecimal(definition->textString()));
        else if (names.storedNameMatches("MapSheetSpaceHandleHightword", tag))
            m_handleHigh = static_cast<std::uint32_t>(leadingDecimal(definition->textString()));
    }
}

std::string MapSheetSpace::mapSheetSpaceName(const kelto::acad::Database& working)
{
    using namespace kelto::acad;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High word 1 and
    // low word 16 give 4294967312.
    const std::uint64_t wanted = std::uint64_t(m_handleHigh) << 32 | m_handleLow;
    for (const ObjectId id : working.blocks()) {
        const auto record = BlockTableRecord::open(id, OpenMode::ForRead);
        // Records with a null layout id are passed over before the handle is asked for.
        if (record && !record->layoutId().isNull() && record->layoutId().handle().value == wanted) {
            m_name = record->name();
            break;
        }
    }
    return m_name;
}
