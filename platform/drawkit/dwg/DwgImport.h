#pragma once
#include "platform/drawkit/db/DrawingError.h"

#include <memory>
#include <string>

namespace kelto::drawkit {

class Database;

// The version tag at the start of a binary DWG file ("AC1015", ...); empty
// for any other file.
std::string dwgVersionTag(const std::string& path);

// A DWG drawing from AutoCAD 2000 to 2018 read through the DWG reader and
// built into a drawing; null, with `error` saying why, for anything else.
std::unique_ptr<Database> readDwgFile(const std::string& path, DrawingError* error);

} // namespace kelto::drawkit
