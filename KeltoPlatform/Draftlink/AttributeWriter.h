#pragma once
#include "KeltoPlatform/Draftlink/SheetglassWriteBack.h"
#include "platform/acad/OpenedObject.h"
#include "shared/cadlink/CadNode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelto::acad {
class Attribute;
class BlockReference;
class Database;
}

class MerrowACADPaper;

// Writes a node's values into a drawing's blocks: its properties, keyed
// "<block>:<tag>", into the attributes of the title block's first reference
// in the map-sheet space (an attribute without a key keeps its text), and
// its children into the detail-table references whose "序号" names their
// row (an attribute without a key in its row is cleared). Texts are fitted
// into their cells with the current document's paper data.
class AttributeWriter {
public:
    static constexpr char kItemNumberTag[] = "序号";

    explicit AttributeWriter(MerrowACADPaper& paper);

    // False, with message 829, 826 or 820, when the reference cannot be written.
    bool setBlockAttributeValues(const CadNode& node, const std::string& block, const kelto::acad::Database& database);
    // The values setBlockAttributeValues would write, for the viewer.
    bool collectWriteBackRecords(const CadNode& node, const std::string& title, const kelto::acad::Database& database,
                                 std::vector<WriteBackRecord>& records);
    // False when the node has no rows to write.
    bool writeBomRows(const CadNode& node, const std::string& detail, const kelto::acad::Database& database);
    void writeBomRowAttributes(const kelto::acad::BlockReference& reference, const std::string& detail,
                               const CadNode& row);

private:
    using KeyedAttributeUse =
        std::function<void(kelto::acad::Attribute& attribute, const std::string& tag, const std::string& value)>;

    // Hands `use` each attribute of the block's reference whose key the node
    // holds, opened in `mode`; false when the reference cannot be read.
    bool forKeyedAttributes(const CadNode& node, const std::string& block, const kelto::acad::Database& database,
                            kelto::acad::OpenMode mode, const KeyedAttributeUse& use);
    // The reference of the block, or null after the message that says why.
    std::unique_ptr<kelto::acad::BlockReference> openTitleReference(const std::string& block,
                                                                    const kelto::acad::Database& database);

    MerrowACADPaper& m_paper;
};
