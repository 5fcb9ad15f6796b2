#pragma once
#include <QIcon>

// Plotwright's application icon: a sheet with a red "PDF" band.
QIcon plotwrightIcon();
