#pragma once
#include "platform/drawkit/db/DrawingError.h"
#include "platform/drawkit/db/EntityCloner.h"
#include "platform/drawkit/db/ObjectId.h"

#include <QString>

#include <string>
#include <vector>

namespace kelto::drawkit {
class Database;
}

// Markup in a drawing: entities on layers "MACKUPFROMQOX_" + reviewer, one
// layer per reviewer, kept apart from the drawing in markup files (drawings
// holding only markup).
namespace MarkupLayers {

inline constexpr const char* kMarker = "MACKUPFROMQOX";
inline constexpr const char* kPrefix = "MACKUPFROMQOX_";

// "MACKUPFROMQOX_" + reviewer.
QString layerName(const QString& reviewer);
bool isMarkupLayer(const std::string& name);
// The layer an entity lies on, as text.
std::string layerOf(const kelto::drawkit::Database& database, kelto::drawkit::ObjectId entity);
// The entities on `layer` (exact name), in every block of the drawing.
std::vector<kelto::drawkit::ObjectId> marksOn(const kelto::drawkit::Database& database, const std::string& layer);
// Where new entities go: the current layout's block, or model space when the
// sheet shows a viewport's model view.
kelto::drawkit::ObjectId currentSpace(const kelto::drawkit::Database& database);

// What cloning markup does with a record both drawings hold: a markup layer
// takes the source's contents, every other record (a text style, a line
// type, another layer) stays the target's own.
kelto::drawkit::DuplicateRecordChoice duplicateChoice();

// Clones every entity on a markup layer, of any block of `markup`, into the
// drawing's current space: markup layers of the same name are replaced by
// the markup file's, every other record of the same name (a text style, a
// line type, another layer) stays the drawing's own. The clones' ids, and
// in `records` the records the merge added to the drawing (text styles,
// line types, blocks the marks use); false with `error` when cloning failed
// (what was cloned is still listed).
bool mergeMarkupFile(const kelto::drawkit::Database& markup, kelto::drawkit::Database& drawing,
                     std::vector<kelto::drawkit::ObjectId>& clones, std::vector<kelto::drawkit::ObjectId>& records,
                     kelto::drawkit::DrawingError* error);
// Erases every markup entity, every markup layer and `mergedRecords` (what
// merging markup files added), layer "0" made current: the drawing is saved
// as it was before any markup came in.
void removeAllMarkup(kelto::drawkit::Database& drawing,
                     const std::vector<kelto::drawkit::ObjectId>& mergedRecords = {});
// Layer "0" made current when the drawing has it.
void makeLayerZeroCurrent(kelto::drawkit::Database& drawing);

// The layers named exactly `name`.
std::vector<kelto::drawkit::ObjectId> layersNamed(const kelto::drawkit::Database& drawing, const QString& name);
// Switches a layer on or off (the sign of its colour).
void setLayerOn(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId layer, bool on);
void makeCurrent(kelto::drawkit::Database& drawing, kelto::drawkit::ObjectId layer);

} // namespace MarkupLayers
