#pragma once
#include "platform/acad/ContextMenu.h"
#include "shared/locale/ResourceFile.h"

// Draftlink's default context menu: the first popup of menu resource 241
// (from the language file when one is loaded, else the module's own), whose
// item 32773 sends "_readbom" to the current drawing's command line.
class CMerrowEdUIContext : public kelto::acad::ContextMenu {
public:
    static constexpr unsigned kMenuResource = 241;
    static constexpr unsigned kReadBomItem = 32773;
    static constexpr char kMenuName[] = "MERROWPLM常用命令";

    CMerrowEdUIContext();
    // Whether menu 241 was found.
    bool menuLoaded() const { return m_menu != nullptr; }

    kelto::acad::MenuPopup menuContext() override;
    void onCommand(unsigned itemId) override;

private:
    const kelto::locale::ResourceMenu* m_menu;
};
