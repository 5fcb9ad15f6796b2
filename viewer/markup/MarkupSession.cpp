/*
 * Keeps the books on markup merged into an open drawing, so that it can be replaced file by file
 * and taken out again before saving. begin() notes the marks and layers the drawing has already,
 * merge() adds one entry per markup file, and strip() compares the drawing with those notes to
 * decide whether markup must go. m_merges and m_order hold the same keys and change together; the
 * map finds a merge, the vector remembers the order. begin() has to run for each drawing opened,
 * as it drops the notes on the former one.
 */
#include "viewer/markup/MarkupSession.h"

#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DrawingError.h"
#include "viewer/markup/MarkupLayers.h"

#include <QFileInfo>

#include <algorithm>
#include <set>
#include <string>

using kelto::drawkit::Database;
using kelto::drawkit::DbObject;
using kelto::drawkit::ObjectId;

namespace {

// Two names of one file merge as one file.
QString fileKey(const QString& path)
{
    // The canonical path resolves symbolic links and "..", but Qt gives an empty one for a file
    // that does not exist; the absolute path serves then.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

// Marks are visited first, then layer records, and the walk stops at the first visit that returns
// true. A visitor that returns false throughout sees them all, which is how begin() and
// marksReplacedBy() collect ids.
template <typename Visit>
bool MarkupSession::anyMarkup(const Database& drawing, Visit visit)
{
    for (const ObjectId record : drawing.tableRecords("BLOCK_RECORD")) {
        for (const ObjectId entity : drawing.entities(record)) {
            if (MarkupLayers::isMarkupLayer(MarkupLayers::layerOf(drawing, entity)) && visit(entity))
                return true;
        }
    }
    for (const ObjectId layer : drawing.tableRecords("LAYER")) {
        if (MarkupLayers::isMarkupLayer(drawing.recordName(layer)) && visit(layer))
            return true;
    }
    return false;
}

QString MarkupSession::merge(Database& drawing, const QString& path, bool* unreadable)
{
    *unreadable = false;
    // An empty file holds no markup yet: there is nothing to merge.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
        return {};
    kelto::drawkit::DrawingError error;
    const auto markup = Database::readFile(path.toStdString(), &error);
    // A file that cannot be read ends here, before anything is taken back, so its earlier merge
    // stays in the drawing.
    if (!markup) {
        *unreadable = true;
        return QStringLiteral("Load .mkp file failed ！%1,(ERROR:%2).\n%3")
            .arg(QString::fromStdString(error.message))
            .arg(error.line)
            .arg(path);
    }
    const QString key = fileKey(path);
    // The earlier merge goes first, so that the list made next holds no marks erased here.
    takeBack(drawing, key);
    // Collected before merging: afterwards the new clones would lie on the same layers and be
    // erased with the old marks.
    const std::vector<ObjectId> replaced = marksReplacedBy(*markup, drawing);
    Merge merged;
    const bool whole = MarkupLayers::mergeMarkupFile(*markup, drawing, merged.marks, merged.records, &error);
    // Noted even when the merge failed, because takeBack() erases what it finds in m_merges.
    m_merges[key] = merged;
    m_order.push_back(key);
    // The marks replaced are erased after a whole merge alone, so a failed one leaves them
    // standing.
    if (whole) {
        for (const ObjectId mark : replaced)
            drawing.erase(mark);
        return {};
    }
    takeBack(drawing, key);
    return QString::fromStdString(error.message);
}

std::vector<ObjectId> MarkupSession::marksReplacedBy(const Database& markup, const Database& drawing)
{
    // The file's layers replace the drawing's of the same name: marks drawn
    // there and saved into the file since would otherwise come back twice.
    std::set<std::string> layers;
    // The walk also delivers layer records. These are skipped, so a markup layer without marks in
    // the file replaces nothing in the drawing.
    anyMarkup(markup, [&](ObjectId id) {
        const DbObject* object = markup.object(id);
        if (object && object->type() != "LAYER")
            layers.insert(MarkupLayers::layerOf(markup, id));
        return false;
    });
    std::vector<ObjectId> replaced;
    for (const std::string& layer : layers) {
        const std::vector<ObjectId> marks = MarkupLayers::marksOn(drawing, layer);
        replaced.insert(replaced.end(), marks.begin(), marks.end());
    }
    return replaced;
}

void MarkupSession::takeBack(Database& drawing, const QString& key)
{
    // A key that was not merged is no error: merge() calls this for first merges too.
    const auto merged = m_merges.find(key);
    if (merged == m_merges.end())
        return;
    for (const ObjectId mark : merged->second.marks)
        drawing.erase(mark);
    for (const ObjectId record : merged->second.records)
        drawing.erase(record);
    m_merges.erase(merged);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), key), m_order.end());
}

void MarkupSession::begin(const Database& drawing)
{
    clear();
    anyMarkup(drawing, [this](ObjectId own) {
        m_own.insert(own);
        return false;
    });
}

bool MarkupSession::cameIn(const Database& drawing) const
{
    // A mark drawn since opening has an id that is not in m_own and so counts as come in. With A
    // and B noted at opening, a new C gives true, while erasing B alone gives false.
    return !m_merges.empty() || anyMarkup(drawing, [this](ObjectId id) { return m_own.count(id) == 0; });
}

void MarkupSession::strip(Database& drawing, bool shown)
{
    if (!shown && !cameIn(drawing)) {
        MarkupLayers::makeLayerZeroCurrent(drawing);
        return;
    }
    std::vector<ObjectId> records;
    // Just the records are gathered: removeAllMarkup() finds the marks by their layers, which also
    // catches those drawn by hand.
    for (const auto& merged : m_merges)
        records.insert(records.end(), merged.second.records.begin(), merged.second.records.end());
    MarkupLayers::removeAllMarkup(drawing, records);
    // m_own is kept, so markup that comes in after this is still told from what was there at
    // opening.
    m_merges.clear();
    m_order.clear();
}

void MarkupSession::clear()
{
    m_merges.clear();
    m_order.clear();
    m_own.clear();
}

std::vector<ObjectId> MarkupSession::markIds() const
{
    std::vector<ObjectId> marks;
    for (const QString& key : m_order) {
        // The map is sorted by path, so the order comes from m_order. at() relies on each key
        // there having its entry in m_merges.
        const Merge& merged = m_merges.at(key);
        marks.insert(marks.end(), merged.marks.begin(), merged.marks.end());
    }
    return marks;
}
