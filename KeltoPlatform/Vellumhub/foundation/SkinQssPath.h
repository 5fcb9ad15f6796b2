#pragma once
#include <QString>

// The style sheet of a window class by its skin id (0 to 34): the program
// folder followed by the sheet's path below it; "error" for any other id.
QString getSkinQssPath(int skinId);
