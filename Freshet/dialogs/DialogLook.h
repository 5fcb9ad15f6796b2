#pragma once
#include <QFont>
#include <QIcon>
#include <QRect>

// The look of the updater's dialogs: their font "宋体" (a Chinese font of
// this system stands in for it) and their layout in dialog units.
namespace DialogLook {

// "宋体" at `pointSize`.
QFont songTi(int pointSize);
// A rectangle given in dialog units, in pixels at the dialogs' font
// (a unit is a quarter of its average character width and an eighth of
// its height).
QRect fromDialogUnits(int x, int y, int width, int height);
QSize fromDialogUnits(int width, int height);
// The updater's icon: a downward arrow into a tray, in the progress bar's colour.
QIcon updaterIcon();

} // namespace DialogLook
