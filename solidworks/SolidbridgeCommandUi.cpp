/*
 * Builds and removes the add-in's menus and toolbar from fixed tables and the string ids below.
 * Setup adds the menus at every call but the toolbar only when the caller's toolbarId is 0. The id
 * that AddToolbar4 gives back is then used to add the buttons and later to remove the toolbar, so
 * the caller must keep it between setup and removal.
 */
#include "solidworks/SolidbridgeCommandUi.h"

#include "platform/sldworks/SldWorks.h"
#include "shared/locale/ModuleResources.h"

#include <string>

namespace {

// Menus for no document, a part, an assembly and a drawing, each at the
// position SolidWorks' own menus leave for it.
constexpr int kMenuPositions[] = {4, 6, 7, 6};
constexpr int kAppendPosition = -1;
constexpr int kAllDocumentTypes = 15;

// The values are keys into the module's string table, so they must match it and cannot be
// renumbered freely.
enum StringId : unsigned {
    TopMenu = 103,
    ToolbarTitle = 107,
    EnableAlways = 109,
    Tooltip = 111,
    LoginHint = 140,
    LoginItem = 141,
    LoginCallback = 142,
    LogoutHint = 143,
    LogoutItem = 144,
    LogoutCallback = 145,
    Submenu = 146,
    AboutCallback = 151,
    AboutHint = 152,
    SaveHint = 176,
    OpenHint = 178,
    OpenCallback = 180,
    EditHint = 181,
    EditCallback = 182,
    SaveCallback = 264,
};

// The toolbar's bitmaps, found by SolidWorks in the module named at
// SetAddinCallbackInfo.
constexpr char kSmallBitmap[] = "113";
constexpr char kLargeBitmap[] = "112";

// The enable method comes from enableMethod when that is set and otherwise from the string
// enableString, so a row fills one of the two.
struct ToolbarButton {
    unsigned callback;
    const char* enableMethod;  // the method's name where no string names it
    unsigned enableString;
    unsigned hint;
};

// Row order is button order: login gets index 0, about gets index 5.
constexpr ToolbarButton kButtons[] = {
    {LoginCallback, nullptr, EnableAlways, LoginHint},
    {LogoutCallback, nullptr, EnableAlways, LogoutHint},
    {EditCallback, "ToolbarUpdateMaterialEdit", 0, EditHint},
    {OpenCallback, "ToolbarUpdateRefPart", 0, OpenHint},
    {SaveCallback, "ToolbarUpdateUploadMaterial", 0, SaveHint},
    {AboutCallback, nullptr, EnableAlways, AboutHint},
};

// An id the table lacks gives an empty text, so callers need no null check.
std::string own(unsigned id)
{
    const std::string* text = kelto::locale::moduleOwnResources().string(id);
    return text ? *text : std::string();
}

void addMenus(kelto::sw::SldWorks& sldWorks, int addinCookie)
{
    int result = 0;
    for (int type = 0; type < 4; ++type) {
        sldWorks.AddMenu(type, own(TopMenu), kMenuPositions[type], result);
        // The submenu entry carries no callback of its own and goes in before the login and logout
        // items.
        sldWorks.AddMenuItem3(type, addinCookie, own(Submenu), kAppendPosition, "", "", "", "", result);
        sldWorks.AddMenuItem3(type, addinCookie, own(LoginItem), kAppendPosition, own(LoginCallback), "",
                              own(LoginHint), "", result);
        sldWorks.AddMenuItem3(type, addinCookie, own(LogoutItem), kAppendPosition, own(LogoutCallback), "",
                              own(LogoutHint), "", result);
    }
}

void addToolbar(kelto::sw::SldWorks& sldWorks, int addinCookie, int& toolbarId)
{
    sldWorks.AddToolbar4(addinCookie, own(ToolbarTitle), kSmallBitmap, kLargeBitmap, kAppendPosition,
                         kAllDocumentTypes, toolbarId);
    int index = 0;
    for (const ToolbarButton& button : kButtons) {
        // For login this gives the text of string 109, for the edit button
        // ToolbarUpdateMaterialEdit itself.
        const std::string enableMethod = button.enableMethod ? button.enableMethod : own(button.enableString);
        bool added = false;
        sldWorks.AddToolbarCommand2(addinCookie, toolbarId, index++, own(button.callback), enableMethod, own(Tooltip),
                                    own(button.hint), added);
    }
}

} // namespace

namespace SolidbridgeCommandUi {

void setupCommandUI(kelto::sw::SldWorks& sldWorks, int addinCookie, int& toolbarId)
{
    addMenus(sldWorks, addinCookie);
    if (toolbarId == 0)
        addToolbar(sldWorks, addinCookie, toolbarId);
}

void removeCommandUI(kelto::sw::SldWorks& sldWorks, int addinCookie, int& toolbarId)
{
    bool removed = false;
    // A menu is named by its text here, so this must be the same string that addMenus used.
    for (int type = 0; type < 4; ++type)
        sldWorks.RemoveMenu(type, own(TopMenu), "", removed);
    if (toolbarId != 0) {
        sldWorks.RemoveToolbar2(addinCookie, toolbarId, removed);
        // Cleared so that a second removal skips the toolbar and a later setup makes it again.
        toolbarId = 0;
    }
}

} // namespace SolidbridgeCommandUi
