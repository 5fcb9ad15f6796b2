#pragma once
#include <QIcon>

// The pictures of the toolbar's commands, drawn when asked: 18 by 18
// pixels, dark strokes on a transparent ground, a touch of colour where the
// command is about colour (delete, markup colour, signature).
namespace ToolbarIcons {

constexpr int kSize = 18;

// An empty picture for a command the bar does not know.
QIcon icon(int commandId);

} // namespace ToolbarIcons
