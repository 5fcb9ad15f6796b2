/*
 * Looks the id up in the module's resource chain and sends its text as a message command; an id
 * without a text sends an empty one, and the error text of a failed send is dropped.
 */
#include "solidworks/SwCadMessage.h"

#include "shared/cadlink/CCadPipeClient.h"
#include "shared/locale/ModuleResources.h"
#include "shared/pipe/PipeCmdEnum.h"

void sendCadMessage(unsigned textId)
{
    const std::string* text = kelto::locale::moduleResourceChain().string(textId);
    std::string error;
    CCadPipeClient::instance().sendCommand(PipeCmd_CadMessage, error, text ? *text : std::string());
}
