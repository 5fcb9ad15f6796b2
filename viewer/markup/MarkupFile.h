#pragma once
#include <QString>

#include <chrono>

namespace kelto::drawkit {
class Database;
}

// A markup file (".mkp"): a drawing (DXF, AutoCAD 2004 version) that holds
// nothing but markup, each reviewer's marks on the reviewer's own layer.
// Saving one reviewer's marks replaces that reviewer's marks in the file and
// keeps every other reviewer's.
namespace MarkupFile {

// Where a drawing's markup goes by default: the drawing's path with the
// extension of its file name replaced by ".mkp" ("/a.b/x_del" gives
// "/a.b/x_del.mkp", "/d/x.dwg" gives "/d/x.mkp").
QString defaultPath(const QString& drawingPath);
// A chosen target whose file name has no extension gets ".mkp".
QString withExtension(const QString& target);

// How long a save waits for another reviewer's save of the same file.
inline constexpr std::chrono::milliseconds kLockWait{5000};

// Writes the marks of `drawing` on the layer named exactly
// "MACKUPFROMQOX_" + reviewer into the markup file `target`: the file's
// marks of that layer are replaced, all else in it stays; a missing or
// empty file is made anew. False with `error` when the file could not be
// read or written, or another reviewer's save held it past kLockWait
// (nothing is written then).
bool save(const kelto::drawkit::Database& drawing, const QString& reviewer, const QString& target, QString* error);

} // namespace MarkupFile
