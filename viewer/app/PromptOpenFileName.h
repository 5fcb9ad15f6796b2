#pragma once
#include <QString>

class QWidget;

// The open dialog with a drawing preview: the file dialog (Qt's own, not the
// desktop's) with a CPreviewDIB pane beside the file list. `filter` is
// written the Windows way, "Text|*.ext|...|" (Qt's "Text (*.ext);;..." is
// made of it). The chosen existing file, or empty when cancelled.
QString promptOpenFileName(QWidget* owner, const QString& filter);

// "Name|pattern|Name|pattern||" as a Qt file filter; "*.*" matches every file.
QString qtFileFilter(const QString& windowsFilter);
