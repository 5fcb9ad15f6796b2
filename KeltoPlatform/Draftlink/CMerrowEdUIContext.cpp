/*
 * Builds a context menu from a menu resource and turns one of its items into a command for the
 * current drawing. The constructor settles m_menu once; menuContext copies the texts out of it at
 * each call.
 */
#include "KeltoPlatform/Draftlink/CMerrowEdUIContext.h"

#include "platform/acad/Application.h"
#include "platform/acad/DocumentManager.h"
#include "shared/locale/ModuleResources.h"

using namespace kelto::acad;

CMerrowEdUIContext::CMerrowEdUIContext()
    : m_menu(kelto::locale::moduleResourceChain().menu(kMenuResource))
{
    // menuContext takes the first popup without a further test, so a resource with no popups must
    // count as missing.
    if (m_menu && m_menu->empty())
        m_menu = nullptr;
}

MenuPopup CMerrowEdUIContext::menuContext()
{
    MenuPopup popup;
    if (!m_menu)
        return popup;
    const kelto::locale::ResourceMenuItem& first = m_menu->front();
    popup.text = first.text;
    for (const kelto::locale::ResourceMenuItem& item : first.items)
        popup.items.push_back(MenuItem{item.id, item.text});
    return popup;
}

void CMerrowEdUIContext::onCommand(unsigned itemId)
{
    if (itemId != kReadBomItem)
        return;
    DocumentManager& documents = Application::instance().documentManager();
    // The newline acts as the Enter key, without which the command would wait on the command line.
    documents.sendStringToExecute(documents.curDocument(), "_readbom\n", false, false, true);
}
