/*
 * Copies a node's values into the attributes of block references, or lists them without writing.
 * The title block goes through forKeyedAttributes, which opens one reference and hands each
 * attribute that has a matching property to a callback; writing and collecting differ only in open
 * mode and callback, so they share one key rule. Detail tables go through writeBomRows, which
 * picks a child row by the number in each reference and lets writeBomRowAttributes fill that
 * reference. Texts reach the drawing through the paper object, which must outlive the writer.
 */
#include "KeltoPlatform/Draftlink/AttributeWriter.h"

#include "KeltoPlatform/Draftlink/BlockLookup.h"
#include "KeltoPlatform/Draftlink/DecimalText.h"
#include "KeltoPlatform/Draftlink/DraftlinkMessages.h"
#include "KeltoPlatform/Draftlink/MerrowACADPaper.h"
#include "platform/acad/Attribute.h"
#include "platform/acad/BlockReference.h"
#include "platform/acad/Database.h"

using namespace kelto::acad;

namespace {

constexpr int kNoItemNumber = -1;

// The pointer leads into the map and lasts only as long as the entry. Null means that the key is
// absent, which callers treat differently from a key with an empty value.
const std::string* valueOf(const CadNode::TextMap& properties, const std::string& key)
{
    const auto found = properties.find(key);
    return found == properties.end() ? nullptr : &found->second;
}

// The text of the reference's first item-number attribute that has one.
std::string itemNumberText(const BlockReference& reference)
{
    for (const ObjectId id : reference.attributes()) {
        const auto attribute = Attribute::open(id, OpenMode::ForRead);
        if (attribute && attribute->tag() == AttributeWriter::kItemNumberTag && !attribute->textString().empty())
            return attribute->textString();
    }
    return {};
}

} // namespace

AttributeWriter::AttributeWriter(MerrowACADPaper& paper)
    : m_paper(paper)
{
}

std::unique_ptr<BlockReference> AttributeWriter::openTitleReference(const std::string& block, const Database& database)
{
    const auto found = BlockLookup::findBlockReference(block, database);
    if (!found) {
        DraftlinkMessages::print(Message_NoBlockReference, {block});
        return nullptr;
    }
    Status status = Status::Ok;
    auto reference = BlockReference::open(found->id, OpenMode::ForRead, &status);
    // The status separates an entity of another class from any other failure to open, so that the
    // user gets the fitting message.
    if (!reference)
        DraftlinkMessages::print(status == Status::NotThatKindOfClass ? Message_NotABlock : Message_ObjectOpenFailed);
    return reference;
}

bool AttributeWriter::forKeyedAttributes(const CadNode& node, const std::string& block, const Database& database,
                                         OpenMode mode, const KeyedAttributeUse& use)
{
    const auto reference = openTitleReference(block, database);
    if (!reference)
        return false;
    for (const ObjectId id : reference->attributes()) {
        const auto attribute = Attribute::open(id, mode);
        if (!attribute)
            continue;
        const std::string tag = attribute->tag();
        // For block "TITLE" and tag "NAME" the key is "TITLE:NAME". A key with an empty value
        // still counts as found, so the callback receives the empty text.
        if (const std::string* value = valueOf(node.properties, block + ":" + tag))
            use(*attribute, tag, *value);
    }
    // True says that the reference was opened, not that any attribute had a key; attributes that
    // could not be opened were passed over.
    return true;
}

bool AttributeWriter::setBlockAttributeValues(const CadNode& node, const std::string& block, const Database& database)
{
    return forKeyedAttributes(node, block, database, OpenMode::ForWrite,
                              [this](Attribute& attribute, const std::string& tag, const std::string& value) {
                                  m_paper.fitAttributeText(attribute, value, tag);
                              });
}

bool AttributeWriter::collectWriteBackRecords(const CadNode& node, const std::string& title, const Database& database,
                                              std::vector<WriteBackRecord>& records)
{
    return forKeyedAttributes(node, title, database, OpenMode::ForRead,
                              [&records](Attribute&, const std::string& tag, const std::string& value) {
                                  // Records are appended in the order of the reference's
                                  // attributes, and those already in the vector stay.
                                  records.push_back(WriteBackRecord{tag, value});
                              });
}

bool AttributeWriter::writeBomRows(const CadNode& node, const std::string& detail, const Database& database)
{
    if (node.childCount() == 0)
        return false;
    // The node is const, so the rows are gathered in a vector of their own, where the item number
    // can be added to them.
    std::vector<CadNode> rows;
    for (std::int32_t index = 0; index < node.childCount(); ++index)
        rows.push_back(node.child(index));
    for (const ObjectId id : BlockLookup::referencesInMapSheetSpace(detail, database)) {
        const auto reference = BlockReference::open(id, OpenMode::ForRead);
        if (!reference)
            continue;
        const std::string numberText = itemNumberText(*reference);
        if (numberText.empty())
            continue;
        const int number = leadingDecimal(numberText);
        // Numbers count from 1 and rows from 0: with five rows, "3" selects rows[2], while "0",
        // "6" and "x" (which reads as 0) leave their reference untouched.
        if (number == kNoItemNumber || number < 1 || number > static_cast<int>(rows.size()))
            continue;
        CadNode& row = rows[static_cast<std::size_t>(number - 1)];
        // Without this key, writeBomRowAttributes would clear the number itself, and the next run
        // could no longer match the reference to a row. A value already present is kept: if two
        // references say "3" and "03" and the row had no number, both are given "3".
        row.properties.emplace(detail + ":" + kItemNumberTag, numberText);
        writeBomRowAttributes(*reference, detail, row);
    }
    // True even when no reference matched; rows without a reference are not reported.
    return true;
}

void AttributeWriter::writeBomRowAttributes(const BlockReference& reference, const std::string& detail, const CadNode& row)
{
    for (const ObjectId id : reference.attributes()) {
        const auto attribute = Attribute::open(id, OpenMode::ForWrite);
        if (!attribute)
            continue;
        const std::string* value = valueOf(row.properties, detail + ":" + attribute->tag());
        // A missing key is not skipped as in the title block: the empty text replaces what an
        // earlier row may have left in the cell.
        m_paper.fitRowText(*attribute, value ? *value : std::string(), attribute->fieldLength(),
                           MerrowACADPaper::kRowWidthFactor);
    }
}
