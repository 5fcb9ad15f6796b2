/*
 * Writes the values of client nodes into the drawings their "CAD_path" names. An open drawing is
 * changed in its document and saved; a closed one goes through a working copy that replaces the
 * file at the end. Block searches use the paper data of the current document, so an open target is
 * made current first and the requesting document's candidates are fetched before that switch.
 * m_written carries the files already handled from one call to the next on the same object, so a
 * drawing that several nodes name is written once.
 */
#include "KeltoPlatform/Draftlink/DrawingWriteBack.h"

#include "KeltoPlatform/Draftlink/AttributeWriter.h"
#include "KeltoPlatform/Draftlink/ClosedDrawingWrite.h"
#include "KeltoPlatform/Draftlink/DraftlinkMessages.h"
#include "KeltoPlatform/Draftlink/DrawingPath.h"
#include "KeltoPlatform/Draftlink/MapSheetSpace.h"
#include "KeltoPlatform/Draftlink/PaperData.h"
#include "platform/acad/Application.h"
#include "platform/acad/Database.h"
#include "platform/acad/Document.h"
#include "platform/acad/DocumentManager.h"

using namespace kelto::acad;

namespace {

DocumentManager& documents()
{
    return Application::instance().documentManager();
}

void reportWriteFailure(const std::string& path, const std::string& cause)
{
    DraftlinkMessages::print(Message_DrawingWriteFailed, {path, cause});
}

// Whether the drawing was saved; prints what the save said beside that.
bool reportSave(Status status, const std::string& path, const std::string& reason)
{
    if (!wasSaved(status)) {
        // The save's own reason is preferred; the status name stands in when it gave none.
        reportWriteFailure(path, reason.empty() ? statusName(status) : reason);
        return false;
    }
    if (status == Status::SavedAsDxf)
        DraftlinkMessages::print(Message_SavedAsDxf, {path});
    return true;
}

bool saveWithBackup(Database& database, const std::string& path)
{
    std::string reason;
    const Status status = database.saveAs(path, true, kDrawingFormat2018, &reason);
    return reportSave(status, path, reason);
}

// After the viewer has written the working copy of a closed drawing: its
// rows, then the copy in place of the drawing. False with the cause when a
// step failed; the drawing is then as it was.
bool finishClosedDrawing(const CadNode& node, ClosedDrawingWrite& write, const MerrowACADPaper& paper,
                         AttributeWriter& writer, std::string& cause)
{
    const auto written = write.readWorkingCopy(cause);
    if (!written)
        return false;
    // A drawing without a detail table is no failure: its working copy is committed with the title
    // values alone.
    if (const auto detail = paper.findDetail(*written))
        writer.writeBomRows(node, *detail, *written);
    return write.commit(*written, cause);
}

// Makes a document current for writing and, when this goes, the document
// that was current before.
class CurrentDocumentSwitch {
public:
    // The previous document is noted before the switch; the other way round it would be the new
    // one.
    explicit CurrentDocumentSwitch(Document& document)
        : m_previous(documents().curDocument())
    {
        documents().setCurDocument(&document, LockMode::Write, false);
    }
    ~CurrentDocumentSwitch()
    {
        // With no document current before, there is nothing to return to and the new one stays
        // current.
        if (m_previous)
            documents().setCurDocument(m_previous, LockMode::Write, false);
    }
    // A copy would switch back a second time when it goes.
    CurrentDocumentSwitch(const CurrentDocumentSwitch&) = delete;
    CurrentDocumentSwitch& operator=(const CurrentDocumentSwitch&) = delete;

private:
    Document* m_previous;
};

// The candidate blocks the client listed while the requesting document was
// current, for the other documents that have none of their own yet.
MerrowACADPaper::Candidates requestingCandidates()
{
    // Follows the current document, so it has to be called before a CurrentDocumentSwitch is made.
    const MerrowACADPaper* paper = paperDataManager().curDocData();
    return paper ? paper->candidates() : MerrowACADPaper::Candidates();
}

// The paper data of the document now current, searching the requesting
// document's candidates when this document has none.
std::optional<MerrowACADPaper> currentPaper(const MerrowACADPaper::Candidates& requesting)
{
    const MerrowACADPaper* own = paperDataManager().curDocData();
    if (!own)
        return std::nullopt;
    // A copy, so that lending it the requesting candidates does not alter the data the manager
    // keeps for this document.
    MerrowACADPaper paper = *own;
    if (paper.candidates().empty())
        paper.setCandidates(requesting);
    return paper;
}

} // namespace

// The material goes first: a parent entry that names the same file is then skipped, since that
// file is already marked as written.
int DrawingWriteBack::writeMaterialBack(const CadNode& material, const CadNodeList& parents)
{
    writeNodeValuesToDrawing(material);
    writeAttributesToDwgFile(parents);
    return 1;
}

int DrawingWriteBack::writeDocumentBack(const CadNode& node)
{
    writeNodeValuesToDrawing(node);
    return 1;
}

// The working drawing is changed in memory and not saved here; the children go to their own files.
// Failed title or row writes are reported and the work goes on, but without a title block or
// detail table it ends with false before any child is written.
bool DrawingWriteBack::writeEbomBack(const CadNode& node)
{
    MerrowACADPaper* paper = paperDataManager().curDocData();
    const Database* working = documents().workingDatabase();
    if (!paper || !working)
        return false;
    const auto title = paper->findTitle(*working);
    if (!title)
        return false;
    // Written here, in memory: a child that names it is not written again.
    firstWriteOf(working->fileName());
    AttributeWriter writer(*paper);
    if (!writer.setBlockAttributeValues(node, *title, *working))
        DraftlinkMessages::print(Message_TitleWriteBackFailed);
    const auto detail = paper->findDetail(*working);
    if (!detail)
        return false;
    if (!writer.writeBomRows(node, *detail, *working))
        DraftlinkMessages::print(Message_DetailWriteBackFailed);
    for (std::int32_t index = 0; index < node.childCount(); ++index)
        writeNodeTreeToFiles(node.child(index));
    return true;
}

void DrawingWriteBack::writeNodeValuesToDrawing(const CadNode& node)
{
    writeNodeToDrawingFile(node, node.field("CAD_path"));
}

void DrawingWriteBack::writeNodeTreeToFiles(const CadNode& node)
{
    const std::string path = node.field("CAD_path");
    // A node without a path ends its branch: its children are not visited.
    if (path.empty())
        return;
    // A file already written is skipped inside this call, yet the node's children are still
    // walked.
    writeNodeToDrawingFile(node, path);
    for (std::int32_t index = 0; index < node.childCount(); ++index)
        writeNodeTreeToFiles(node.child(index));
}

// True for the first call with a file. Going by identity, two spellings of one path count as one.
// The file is marked before the write is tried, so a failed write is not repeated for a later
// node.
bool DrawingWriteBack::firstWriteOf(const std::string& path)
{
    return m_written.insert(DrawingPath::identity(path)).second;
}

void DrawingWriteBack::writeNodeToDrawingFile(const CadNode& node, const std::string& path)
{
    if (path.empty() || !firstWriteOf(path))
        return;
    if (Document* open = DrawingPath::findOpenDocument(path))
        writeOpenDrawing(node, *open);
    else
        writeClosedDrawing(node, path);
}

void DrawingWriteBack::writeOpenDrawing(const CadNode& node, Document& document)
{
    // Taken before the switch below, after which the manager answers for the target document.
    const MerrowACADPaper::Candidates requesting = requestingCandidates();
    // Lives to the end of the function, so the target is still current during the save and the
    // previous document returns on every way out.
    const CurrentDocumentSwitch current(document);
    auto paper = currentPaper(requesting);
    Database& database = document.database();
    const auto title = paper ? paper->findTitle(database) : std::nullopt;
    if (!title)
        return;
    AttributeWriter writer(*paper);
    writer.setBlockAttributeValues(node, *title, database);
    if (const auto detail = paper->findDetail(database))
        writer.writeBomRows(node, *detail, database);
    saveWithBackup(database, document.fileName());
}

void DrawingWriteBack::writeClosedDrawing(const CadNode& node, const std::string& path)
{
    MerrowACADPaper* paper = paperDataManager().curDocData();
    if (!paper)
        return;
    AttributeWriter writer(*paper);
    std::vector<WriteBackRecord> records;
    std::string title;
    bool fromDwg = false;
    {
        // The inner block releases the side database before the working copy is made. What is
        // needed later, the title, the records and whether it was read as DWG, is kept outside it.
        const auto side = Database::readFile(path, ShareMode::DenyNone);
        const auto found = side ? paper->findTitle(*side) : std::nullopt;
        if (!found)
            return;
        title = *found;
        fromDwg = side->readFromDwg();
        writer.collectWriteBackRecords(node, title, *side, records);
    }
    ClosedDrawingWrite write(path);
    if (!write.failure().empty()) {
        reportWriteFailure(path, write.failure());
        return;
    }
    // A write-back that did not succeed ends here, before the commit, and the drawing is not
    // replaced.
    if (!SheetglassWriteBack::runSheetglassWriteBack(records, title, path, write.workingCopy()))
        return;
    std::string cause;
    if (!finishClosedDrawing(node, write, *paper, writer, cause)) {
        reportWriteFailure(path, cause);
        return;
    }
    // Printed after the commit, and only for a source that was read as DWG.
    if (fromDwg)
        DraftlinkMessages::print(Message_SavedAsDxf, {path});
}

// Only the detail rows are written here, no title values. A drawing without a title block or
// detail table is passed over without a message, though it counts as written from then on.
void DrawingWriteBack::writeAttributesToDwgFile(const CadNodeList& list)
{
    const MerrowACADPaper::Candidates requesting = requestingCandidates();
    for (const CadNode& node : list) {
        const std::string path = node.field("CAD_path");
        if (path.empty() || !firstWriteOf(path))
            continue;
        Document* open = DrawingPath::findOpenDocument(path);
        // Declared inside the loop, so each turn, also one left by `continue`, restores the
        // previous document before the next path is handled.
        std::unique_ptr<CurrentDocumentSwitch> current;
        std::unique_ptr<Database> side;
        Database* database = nullptr;
        if (open) {
            current = std::make_unique<CurrentDocumentSwitch>(*open);
            database = &open->database();
        } else {
            side = Database::readFile(path, ShareMode::DenyNone);
            database = side.get();
        }
        // Asked after the switch: for an open drawing this is its own paper data, for a closed one
        // that of the document still current.
        auto paper = currentPaper(requesting);
        const auto names = database && paper ? paper->findTitleAndDetail(*database) : std::nullopt;
        if (!names)
            continue;
        AttributeWriter(*paper).writeBomRows(node, names->second, *database);
        saveWithBackup(*database, open ? open->fileName() : path);
    }
}

bool DrawingWriteBack::openDrawingInAppContext(const std::string& path)
{
    // Read before the opening, while the working database is still the one from before it.
    if (const Database* working = documents().workingDatabase())
        MapSheetSpace::instance().readFrameBlockDefinitions(*working);
    documents().executeInApplicationContext([&path] { documents().appContextOpenDocument(path); });
    // Success is judged by looking the document up, since the opening call's own result is not
    // used.
    return DrawingPath::findOpenDocument(path) != nullptr;
}
