#pragma once

namespace kelto::sw {
class SldWorks;
}

// The add-in's menu (with its login and logout submenu) for every document
// type, and its toolbar of six buttons. Texts come from the module's own
// string table, so they do not follow the language file. The toolbar is
// made only while `toolbarId` is 0, and removing it sets it back to 0.
namespace SolidbridgeCommandUi {

void setupCommandUI(kelto::sw::SldWorks& sldWorks, int addinCookie, int& toolbarId);
void removeCommandUI(kelto::sw::SldWorks& sldWorks, int addinCookie, int& toolbarId);

} // namespace SolidbridgeCommandUi
