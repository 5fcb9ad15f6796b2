/*
 * Turns each known request from the client into a call on SwModelService and sends the answer back
 * under the request's own command code. Reads answer with the node tree as text or the failure
 * word, writes with an empty text, and opening a file with one of two fixed words.
 */
#include "solidworks/SolidbridgeRequests.h"

#include "shared/cadlink/CCadPipeClient.h"
#include "shared/cadlink/CadNodeReader.h"
#include "shared/cadlink/CadNodeWriter.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "solidworks/SwModelService.h"

namespace {

constexpr char kFailed[] = "Error";
// Sent over the pipe as it stands, so changing the spelling changes what the client receives.
constexpr char kOpened[] = "Secuss";

// The member pointer picks which read runs; reply is filled only when it succeeds.
bool readInto(bool (SwModelService::*read)(CadNode&), std::string& reply)
{
    CadNode root;
    if (!(SwModelService::instance().*read)(root))
        return false;
    reply = CadNodeWriter::writeNodeDocument(root);
    return true;
}

void answer(CCadPipeClient& link, int code, const std::string& text)
{
    std::string error;
    link.sendCommand(code, error, text);
}

} // namespace

namespace SolidbridgeRequests {

void dispatchClientRequest(CCadPipeClient& link, const PipeRequest& request)
{
    std::string reply;
    switch (request.command) {
    case PipeCmd_ReadActiveModel:
        // The condition runs first and fills reply, which is then sent.
        answer(link, request.command, onRequest105(reply) ? reply : kFailed);
        break;
    case PipeCmd_ReadAssembly:
        answer(link, request.command, onRequest107(reply) ? reply : kFailed);
        break;
    case PipeCmd_WriteMaterial:
    case PipeCmd_WriteEbom:
    case PipeCmd_WriteDocument:
    case PipeCmd_WriteEbomAlt:
        // The four write commands share this path, and the answer is empty whatever the handler
        // returns.
        onRequest108(request.text);
        answer(link, request.command, {});
        break;
    case PipeCmd_OpenFile:
        answer(link, request.command, onRequest112(request.text) ? kOpened : kFailed);
        break;
    default:
        break;
    }
}

bool onRequest105(std::string& reply)
{
    return readInto(&SwModelService::readActiveModel, reply);
}

bool onRequest107(std::string& reply)
{
    return readInto(&SwModelService::readAssemblyTree, reply);
}

bool onRequest108(const std::string& text)
{
    // A text that does not parse leaves an empty root, which names no model.
    CadNode root;
    // Whatever a failed parse left in root is thrown away, so no partial tree is written back.
    if (!CadNodeReader::parseNodeDocument(text, root))
        root = CadNode();
    SwModelService::instance().writeBackNodeTree(root);
    return true;
}

bool onRequest112(const std::string& text)
{
    // A name without a dot is refused before the service is asked: "bracket" fails,
    // "bracket.sldprt" goes on.
    if (text.find('.') == std::string::npos)
        return false;
    return SwModelService::instance().openModelDocument(text);
}

} // namespace SolidbridgeRequests
