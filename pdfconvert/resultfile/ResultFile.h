#pragma once
#include <QString>

#include <cstdint>

// The result text file that the converter, the viewer and the viewer host
// leave for their caller: "<path>.txt" holding one ASCII word, without a
// line end or a byte-order mark. A file that cannot be written is skipped:
// the caller then finds none.
enum class ResultWord { True, False, NotFoundNode, InvalidPrintParameters };

QString resultWordText(ResultWord word);
// Writes the file for `path` (the name is the path exactly as given plus ".txt").
bool writeResultFile(ResultWord word, const QString& path);
bool writeResultFile(bool success, const QString& path);
// The viewer's result status, which Sheetglass's front mode and Glancer
// both write: -1 writes no file, 0 "true", 1 "NotFoundNode", 4
// "INVAL_PARAM_4_PRNT", anything else "false". Whether a file was written.
bool writeStatusResultFile(std::int32_t status, const QString& path);
