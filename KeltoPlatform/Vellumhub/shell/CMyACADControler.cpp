/*
 * Reads a drawing from AutoCAD into one material tree and sends edited data back. For a save,
 * readDrawing asks for the drawing with the template's block names, and parseDrawingReply parses
 * the answer, grafts the further drawings into the lines that stand for them and puts the tree
 * into CadDataStore. Write-backs go the other way, from the store into a command that is emitted.
 * Records are matched by the property names in m_relationProps, which readDrawing loads and
 * writeBackMaterial uses again, so a material's parents are found only after a read has filled
 * that list.
 */
#include "shell/CMyACADControler.h"

#include "foundation/BOMInfoNode.h"
#include "foundation/CadDataStore.h"
#include "foundation/SessionStore.h"
#include "serverapi/BOMInfoNodeArray.h"
#include "serverapi/CJsonParse.h"

#include <glog/logging.h>

namespace {

const QString kRelationSetting = QStringLiteral("ACAD_FileRelation");
// Shared by the grafting and the material write-back, so both merge records by the same rule.
const MergeOptions kGraftMerge{true, false, false};

// The block name of an area's first item: its CAD name up to the first ":"
// (block name, ":", attribute tag); empty when the template lacks the area.
QString blockNameOfArea(const QMap<int, QMap<QString, AttrMapItem>>& areas, int area)
{
    const auto items = areas.constFind(area);
    if (items == areas.constEnd() || items->isEmpty())
        return QString();
    // QMap is ordered by key, so the first item is the one with the lowest key.
    const QString cadName = items->first().fileProperty;
    const int colon = cadName.indexOf(QLatin1Char(':'));
    // "TITLE:PARTNO" gives "TITLE"; a name without a colon is taken whole.
    return colon < 0 ? cadName : cadName.left(colon);
}

} // namespace

CMyACADControler::CMyACADControler(QObject* parent) : InterFace_CMyPluginControler(parent)
{
}

// False means that the command failed and `failure` was handed on to be filled. Commands not
// listed need nothing here and count as handled.
bool CMyACADControler::handleCommand(int cmd, QString& failure)
{
    switch (cmd) {
    case PipeCmd_SaveToCloud:
        return readDrawing(failure);
    case PipeCmd_WriteMaterial:
        writeBackMaterial();
        return true;
    case PipeCmd_WriteEbom:
        writeBackEbom();
        return true;
    case PipeCmd_WriteDocument:
        writeBackRecord(PipeCmd_WriteDocument);
        return true;
    case PipeCmd_EditMatAndDoc:
        // AutoCAD reads nothing for it; the edit must not work on an earlier command's drawing.
        return rejectRead(tr("AutoCAD does not offer the editing of one material and its document."), failure);
    default:
        return true;
    }
}

bool CMyACADControler::readDrawing(QString& failure)
{
    QVector<QPair<QString, QString>> blocks;
    buildBlockList(blocks);
    // Checked before the request, so a missing setting ends the command without making the plug-in
    // read a drawing.
    if (!loadRelationProps()) {
        LOG(WARNING) << "the drawing is not read: " << kRelationSetting.toStdString() << " is missing or empty";
        return rejectRead(tr("The system setting \"%1\" is missing or empty, so the drawing cannot be read.")
                              .arg(kRelationSetting),
                          failure);
    }
    QString blockList;
    CJsonParse::buildBlockListJson(blockList, blocks);
    QString answer;
    if (!requestData(PipeCmd_ReadDrawing, blockList, answer, failure))
        return false;
    return parseDrawingReply(answer, failure);
}

bool CMyACADControler::parseDrawingReply(const QString& answer, QString& failure)
{
    BOMInfoNode root;
    const bool read = readAnswer(root, [&] {
        BOMInfoNodeArray subDrawings;
        CJsonParse parser;
        if (!parser.parseCadTree(answer, 0, root, subDrawings))
            return false;
        // Grafting comes before the related files are attached, so that step works on the complete
        // tree. The result is ignored because false only means that the drawing has no lines.
        graftSubDrawings(root, subDrawings, m_relationProps);
        attachRelatedFiles(root, SessionStore::instance()->getFileRelations());
        return true;
    }, failure);
    if (!read)
        return false;
    // Follows the grafting so that the lines it added are in the tree too. The store is written
    // last, and a failed read returns before it, leaving the stored data as it was.
    setDefaultAmounts(root);
    CadDataStore::instance()->setCadData(root);
    return true;
}

// Adds one pair for each mapping entry, title block first and detail block second. A missing area
// gives an empty name instead of dropping the pair.
void CMyACADControler::buildBlockList(QVector<QPair<QString, QString>>& pairs)
{
    const AttrMap& mapping = SessionStore::instance()->getMatAttrMap();
    for (auto areas = mapping.constBegin(); areas != mapping.constEnd(); ++areas)
        pairs.append({blockNameOfArea(*areas, AttrMapArea_Title), blockNameOfArea(*areas, AttrMapArea_Detail)});
}

bool CMyACADControler::loadRelationProps()
{
    // Cleared first, so a missing setting leaves the list empty rather than holding the names of
    // an earlier read; writeBackMaterial relies on that.
    m_relationProps.clear();
    QString value;
    SessionStore::instance()->getSysConfigValue(kRelationSetting, value);
    if (value.isEmpty())
        return false;
    // A ";" that starts the remaining text separates nothing: the rest is one name.
    for (;;) {
        const int separator = value.indexOf(QLatin1Char(';'));
        // "A;B" gives "A" and "B". With "A;;B" the rest after "A" is ";B", where the separator is
        // at 0, so ";B" is kept as one name.
        if (separator <= 0) {
            m_relationProps.append(value);
            return true;
        }
        m_relationProps.append(value.left(separator));
        value = value.mid(separator + 1);
    }
}

// Expands the tree in place, starting from the drawing itself. Returns false only when there are
// no lines to expand.
bool CMyACADControler::graftSubDrawings(BOMInfoNode& node, const BOMInfoNodeArray& subDrawings,
                                        const QStringList& relationProps)
{
    if (node.childCount() == 0)
        return false;
    // The drawing itself may be among the further drawings: its lines never receive it again.
    QVector<int> ancestry;
    for (int at = 0; at < subDrawings.count(); ++at) {
        if (sameByRelationProps(node.record, subDrawings.at(at).record, relationProps))
            ancestry.append(at);
    }
    graftBelow(node, subDrawings, relationProps, ancestry);
    return true;
}

// `ancestry` holds the indexes of the drawings on the path from the root to `node`. Say drawing 0
// contains 1 and 1 contains 0: the path starts as [0], the line for 1 is expanded with [0, 1], and
// its line for 0 is found in the path and left alone, which ends the recursion.
void CMyACADControler::graftBelow(BOMInfoNode& node, const BOMInfoNodeArray& subDrawings,
                                  const QStringList& relationProps, QVector<int>& ancestry)
{
    const QVector<BOMInfoNode*> lines = node.children();
    for (BOMInfoNode* line : lines) {
        const int found = findSubDrawing(line->record, subDrawings, relationProps);
        if (found < 0)
            continue;
        if (ancestry.contains(found)) {
            LOG(WARNING) << "drawing " << found << " refers back to itself; its line " << line->indexPath().toStdString()
                         << " is not expanded again";
            continue;
        }
        const BOMInfoNode& subDrawing = subDrawings.at(found);
        // The line stays in its place and takes over data from the drawing's own record; the
        // drawing's lines then become its children.
        line->record.mergeFrom(subDrawing.record, kGraftMerge);
        for (const BOMInfoNode* subLine : subDrawing.children())
            line->appendChild(*subLine);
        ancestry.append(found);
        graftBelow(*line, subDrawings, relationProps, ancestry);
        // Taken off again so that only nesting is blocked: a drawing used by two sibling lines is
        // expanded under both.
        ancestry.removeLast();
    }
}

// The first match wins when several drawings share the same values; -1 means that the line has no
// drawing of its own.
int CMyACADControler::findSubDrawing(const BOMInfo& line, const BOMInfoNodeArray& subDrawings,
                                     const QStringList& relationProps)
{
    for (int at = 0; at < subDrawings.count(); ++at) {
        if (sameByRelationProps(line, subDrawings.at(at).record, relationProps))
            return at;
    }
    return -1;
}

// Each name must have a value on both sides and the values must be equal; two empty values do not
// match. With an empty list the loop does not run and any two records count as the same, so
// callers need at least one name.
bool CMyACADControler::sameByRelationProps(const BOMInfo& one, const BOMInfo& other, const QStringList& relationProps)
{
    for (const QString& name : relationProps) {
        CBasePropertyUnit mine;
        CBasePropertyUnit theirs;
        one.getProperty(PropKind_Mat, name, mine);
        other.getProperty(PropKind_Mat, name, theirs);
        if (mine.isEmpty() || theirs.isEmpty() || mine.getValue() != theirs.getValue())
            return false;
    }
    return true;
}

// Collects the nodes that have the material as a direct line, deepest first, and merges the
// material into those lines on the way.
void CMyACADControler::collectMaterialParents(const BOMInfo& material, BOMInfoNode& node, BOMInfoNodeArray& parents,
                                              const QStringList& relationProps)
{
    if (node.childCount() == 0)
        return;
    bool containsMaterial = false;
    for (BOMInfoNode* line : node.children()) {
        // The recursion comes first and runs for each line, so parents further down are found even
        // when this node does not contain the material.
        collectMaterialParents(material, *line, parents, relationProps);
        if (sameByRelationProps(material, line->record, relationProps)) {
            // Merged before the node is appended below, so the collected parent carries the
            // material's new data.
            line->record.mergeFrom(material, kGraftMerge);
            containsMaterial = true;
        }
    }
    if (!containsMaterial)
        return;
    // A drawing used in several places appears several times in the tree but is collected once.
    // The lines of the later occurrences have still been merged by then.
    for (int at = 0; at < parents.count(); ++at) {
        if (sameByRelationProps(node.record, parents.at(at).record, relationProps))
            return;
    }
    parents.append(node);
}

void CMyACADControler::writeBackMaterial()
{
    BOMInfoNode material;
    CadDataStore::instance()->getDocWriteBack(material.record);
    BOMInfoNodeArray parents;
    // Without relation names every line would match the material; it is then
    // written back alone.
    if (!m_relationProps.isEmpty()) {
        BOMInfoNode tree;
        CadDataStore::instance()->getEbomWriteBack(tree);
        collectMaterialParents(material.record, tree, parents, m_relationProps);
    }
    QString text;
    CJsonParse parser;
    parser.buildMatParentsJson(text, 1, material, parents);
    // Sent even when no parent was found; the material then goes out with an empty parent list.
    emit SendCommand(PipeCmd_WriteMaterial, text);
}
