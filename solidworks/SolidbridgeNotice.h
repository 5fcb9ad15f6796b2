#pragma once
#include <string>

// The add-in's message box inside SolidWorks: the text of a string id and
// the caption of string 259, both looked up where the add-in's resources
// are (the language file first, when the locale loaded one), with the
// information icon and an OK button, in the locale's language; `detail`
// (a cause the add-in met) follows the text.
void showAddinNotice(unsigned textId, const std::string& detail = {});

// The text asking for a model to be saved first: it has no path yet.
inline constexpr unsigned kNeverSavedNotice = 267;
