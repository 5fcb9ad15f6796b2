/*
 * Turns drawings into node trees by finding the title block and the detail table of a database and
 * copying the attributes of their block references. The current drawing is read from its open
 * document; the other drawings of its folder tree are first filtered by title block and then read
 * one by one. MerrowACADPaper decides which blocks count, so its candidates have to be set before
 * a search. Row order comes from the position of the references, not from their order in the
 * database.
 */
#include "KeltoPlatform/Draftlink/DrawingReader.h"

#include "KeltoPlatform/Draftlink/BlockLookup.h"
#include "KeltoPlatform/Draftlink/DecimalText.h"
#include "KeltoPlatform/Draftlink/DraftlinkMessages.h"
#include "KeltoPlatform/Draftlink/DrawingFolderScan.h"
#include "KeltoPlatform/Draftlink/DrawingPath.h"
#include "KeltoPlatform/Draftlink/PaperFieldNames.h"
#include "platform/acad/Application.h"
#include "platform/acad/Attribute.h"
#include "platform/acad/AttributeDefinition.h"
#include "platform/acad/BlockReference.h"
#include "platform/acad/BlockTableRecord.h"
#include "platform/acad/Database.h"
#include "platform/acad/DocumentManager.h"
#include "shared/cadlink/CadFilePath.h"
#include "platform/acad/MessagePump.h"

#include <cmath>
#include <list>
#include <memory>

using namespace kelto::acad;

namespace {

// Columns of a detail table are the x positions within this of each other.
constexpr double kColumnTolerance = 0.2;

// The drawing of an open document, or a side database read from the file
// (others may still read the file meanwhile); released when this goes.
class DrawingSource {
public:
    // An open document is preferred to its file, so unsaved changes are read as well. Its database
    // is only borrowed and m_side stays null; a database read from the file belongs to m_side.
    // Where the file gives none, database() is null and callers have to check.
    explicit DrawingSource(const std::string& path)
    {
        if (const Document* open = DrawingPath::findOpenDocument(path)) {
            m_database = &open->database();
            return;
        }
        m_side = Database::readFile(path, ShareMode::DenyWrite);
        m_database = m_side.get();
    }
    const Database* database() const { return m_database; }

private:
    std::unique_ptr<Database> m_side;
    const Database* m_database = nullptr;
};

struct PlacedRow {
    ObjectId id;
    Point position;
};

// Right column first, each column from the bottom up.
void insertByPosition(std::list<PlacedRow>& rows, const PlacedRow& row)
{
    // Rows at (10,5), (0,0) and (10,0), inserted in that order, end up as (10,0), (10,5), (0,0):
    // the column at x 10 comes first, its lower row leading. A row at the same position as an
    // earlier one goes behind it.
    for (auto at = rows.begin(); at != rows.end(); ++at) {
        const bool sameColumn = std::fabs(at->position.x - row.position.x) <= kColumnTolerance;
        if ((!sameColumn && at->position.x < row.position.x) || (sameColumn && at->position.y > row.position.y)) {
            rows.insert(at, row);
            return;
        }
    }
    rows.push_back(row);
}

// The attributes of a reference under "<block>:<tag>", the first of a tag kept.
void readAttributes(const BlockReference& reference, const std::string& block, CadNode::TextMap& properties)
{
    for (const ObjectId id : reference.attributes()) {
        const auto attribute = Attribute::open(id, OpenMode::ForRead);
        if (!attribute)
            continue;
        const std::string key = block + ":" + attribute->tag();
        const std::string value = attribute->textString();
        if (!key.empty() || !value.empty())
            properties.emplace(key, value);
    }
}

void appendRows(CadNode& node, const std::string& detail, const Database& database)
{
    std::vector<CadNode> rows;
    DrawingReader::collectBomRows(rows, detail, database);
    for (const CadNode& row : rows)
        node.appendChild(row);
}

} // namespace

DrawingReader::DrawingReader(MerrowACADPaper& paper, DrawingFolderScan& scan)
    : m_paper(paper), m_scan(scan)
{
}

int DrawingReader::buildNodeTreeFromDrawing(CadNode& root, CadNodeList& mulit,
                                            const MerrowACADPaper::Candidates& candidates)
{
    // Set before the searches below, which look for these candidates.
    m_paper.setCandidates(candidates);
    DocumentManager& documents = Application::instance().documentManager();
    const Document* current = documents.curDocument();
    if (!current)
        return 0;
    const Database& working = current->database();
    m_paper.locateTitleBlock(working);
    const auto title = m_paper.findTitle(working);
    const auto path = DrawingPath::split(current->fileName());
    // Without a title block or a folder the root is left untouched, since nothing has been written
    // to it yet.
    if (!title || !path)
        return 0;
    // Kept for buildMulitList(), which takes from it both the folder to scan and the drawing to
    // leave out.
    m_currentPath = current->fileName();
    CadFilePath::setFileFields(root, path->fullPath);
    root.fields["CAD_config"] = computeDrawingConfig(*title, working);
    readTitleBlockAttributes(root.properties, *title, working);
    if (const auto detail = m_paper.findDetail(working)) {
        appendRows(root, *detail, working);
        // Lets waiting window messages through before the folder scan, which may take long. They
        // can start other commands, so nothing after this line uses `working` or `current`; the
        // scan goes by the stored path.
        Application::instance().messagePump().pump();
        buildMulitList(mulit);
    }
    return 1;
}

bool DrawingReader::buildMulitList(CadNodeList& list)
{
    const auto current = DrawingPath::split(m_currentPath);
    if (!current)
        return false;
    const std::string self = DrawingPath::identity(m_currentPath);
    std::vector<std::string> listed;
    for (const std::string& path : m_scan.drawings(current->folder)) {
        // The current drawing lies in the scanned folder itself and already is the root, so it is
        // left out here, under whatever name the scan lists it.
        if (DrawingPath::identity(path) == self)
            continue;
        // The source lives for one turn of the loop, so a side database is released before the
        // next drawing is opened.
        const DrawingSource source(path);
        if (source.database() && m_paper.findTitle(*source.database()))
            listed.push_back(path);
    }
    if (m_scan.limitReached()) {
        DraftlinkMessages::print(Message_FolderScanLimit,
                                 {std::to_string(m_scan.maxDepth()), std::to_string(m_scan.maxFolders()),
                                  std::to_string(m_scan.maxDrawings())});
    }
    for (const std::string& path : listed) {
        CadNode node;
        // Each listed drawing is opened a second time; one that can no longer be read gives -2 and
        // is dropped.
        if (buildNodeTreeFromDwgFile(node, path) > 0)
            list.append(node);
    }
    return true;
}

int DrawingReader::buildNodeTreeFromDwgFile(CadNode& node, const std::string& path)
{
    if (path.empty())
        return -1;
    const DrawingSource source(path);
    if (!source.database())
        return -2;
    const auto title = m_paper.findTitle(*source.database());
    if (title)
        readDrawing(node, path, *title, *source.database());
    return 1;
}

void DrawingReader::readDrawing(CadNode& node, const std::string& path, const std::string& title,
                                const Database& database) const
{
    const auto parts = DrawingPath::split(path);
    // The attributes come first: when the title block's reference cannot be read, the node gets no
    // file fields either and stays without a path.
    if (!parts || !readTitleBlockAttributes(node.properties, title, database))
        return;
    CadFilePath::setFileFields(node, path);
    node.fields["CAD_config"] = computeDrawingConfig(title, database);
    if (const auto detail = m_paper.findDetail(database))
        appendRows(node, *detail, database);
}

bool DrawingReader::readTitleBlockAttributes(CadNode::TextMap& properties, const std::string& title,
                                             const Database& database)
{
    const auto found = BlockLookup::findBlockReference(title, database);
    if (!found) {
        DraftlinkMessages::print(Message_NoBlockReference, {title});
        return false;
    }
    const auto reference = BlockReference::open(found->id, OpenMode::ForRead);
    if (!reference) {
        DraftlinkMessages::print(Message_ObjectOpenFailed);
        return false;
    }
    readAttributes(*reference, title, properties);
    return true;
}

bool DrawingReader::collectBomRows(std::vector<CadNode>& rows, const std::string& detail, const Database& database)
{
    const std::vector<ObjectId> ids = BlockLookup::referencesInMapSheetSpace(detail, database);
    return !ids.empty() && readBlockReferenceAttributes(rows, ids, detail);
}

bool DrawingReader::readBlockReferenceAttributes(std::vector<CadNode>& rows, const std::vector<ObjectId>& ids,
                                                 const std::string& detail)
{
    // Two passes: the first only sorts ids by position, the second opens the references again in
    // that order and makes the rows.
    std::list<PlacedRow> placed;
    for (const ObjectId id : ids) {
        const auto reference = BlockReference::open(id, OpenMode::ForRead);
        // The definition's name is checked again here, so ids of other blocks in the list add no
        // row.
        if (reference && BlockLookup::definitionNameOf(reference->blockTableRecord()) == detail)
            insertByPosition(placed, PlacedRow{id, reference->position()});
    }
    for (const PlacedRow& row : placed) {
        const auto reference = BlockReference::open(row.id, OpenMode::ForRead);
        if (!reference)
            continue;
        CadNode& node = rows.emplace_back();
        readAttributes(*reference, detail, node.properties);
    }
    return !rows.empty();
}

// Frame and paper style are the default texts of attribute definitions inside the "BaseInfo"
// block's definition, not attributes of a placed reference. With frame "A3", title "TB" and style
// "0" the result is "A3-TB-PART"; with style "1" it is "A3-TB-ASM".
std::string DrawingReader::computeDrawingConfig(const std::string& title, const Database& database)
{
    const PaperFieldNames& names = PaperFieldNames::instance();
    const auto base = BlockLookup::findBlockDefinition(names.recordName("BaseInfo"), database);
    const auto record = base ? BlockTableRecord::open(base->id, OpenMode::ForRead) : nullptr;
    if (!record)
        return {};
    std::string frame;
    std::string config;
    for (const ObjectId id : record->entities()) {
        const auto definition = AttributeDefinition::open(id, OpenMode::ForRead);
        // Entities that are no attribute definitions are passed over, and so are constant ones.
        if (!definition || definition->isConstant())
            continue;
        if (names.storedNameMatches("FrameBlockName", definition->tag()))
            frame = definition->textString();
        else if (names.storedNameMatches("PaperStyle", definition->tag()))
            config = definition->textString();
    }
    // The composed name needs a frame, a style and a placed title block. If one is missing, the
    // style text is returned as it is, empty when there was none.
    if (frame.empty() || config.empty() || !BlockLookup::findBlockReference(title, database))
        return config;
    const int style = leadingDecimal(config);
    if (style != 0 && style != 1)
        return config;
    return frame + "-" + title + "-" + (style == 0 ? "PART" : "ASM");
}
