#pragma once
#include <QString>

class QApplication;
class QWidget;

// The installer's look and language, both read from below the program's folder.

// Installs the Chinese translation ("Skins/Setwise/Langue/InstallDraxel-ZH_CN.qm")
// when the locale's language is Chinese; the texts stay as written otherwise.
void loadTranslator(QApplication& application);
// Sets the style sheet at `path` on `widget`, its "url(" paths made absolute
// from the program's folder. A missing file leaves the widget as it is.
void loadStyleSheet(QWidget* widget, const QString& path);
// The program's folder followed by `relative` ("/Skins/…").
QString applicationPath(const QString& relative);
