#pragma once
#include <QString>

// The result text file that the converter, the viewer and the viewer host
// leave for their caller: "<path>.txt" holding one ASCII word, without a
// line end or a byte-order mark. A file that cannot be written is skipped:
// the caller then finds none.
enum class ResultWord { True, False, NotFoundNode, InvalidPrintParameters };

QString resultWordText(ResultWord word);
// Writes the file for `path` (the name is the path exactly as given plus ".txt").
bool writeResultFile(ResultWord word, const QString& path);
bool writeResultFile(bool success, const QString& path);
