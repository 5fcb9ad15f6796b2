/*
 * Turns a request from the pipe into work on a drawing and a single reply. dispatchClientRequest
 * chooses the handler by command code, waits for it to finish and sends its text back under the
 * same code. Reading a drawing combines the block list in the request with the current document's
 * paper data and returns the node tree as text; write-backs parse a node document and hand it to
 * DrawingWriteBack.
 */
#include "KeltoPlatform/Draftlink/ClientRequestDispatch.h"

#include "KeltoPlatform/Draftlink/DrawingFolderScan.h"
#include "KeltoPlatform/Draftlink/DrawingReader.h"
#include "KeltoPlatform/Draftlink/DrawingWriteBack.h"
#include "KeltoPlatform/Draftlink/PaperData.h"
#include "shared/cadlink/CCadPipeClient.h"
#include "shared/cadlink/CadNodeReader.h"
#include "shared/cadlink/CadNodeWriter.h"
#include "shared/json/BoundedJson.h"
#include "shared/pipe/PipeCmdEnum.h"

namespace {

constexpr char kErrorReply[] = "Error";
constexpr char kOpenedReply[] = "Secuss";
// The request is a list of name pairs: anything deeper is no request.
constexpr unsigned kMaxRequestDepth = 8;

std::string stringMember(const rapidjson::Value& object, const char* name)
{
    // RapidJSON's operator[] asserts on a missing name, so the member is searched for and tested
    // instead.
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString())
        return {};
    // The length is passed along so that a string with an embedded zero character is not cut
    // short.
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

} // namespace

void ClientRequestDispatch::dispatchClientRequest(CCadPipeClient& link, const PipeRequest& request)
{
    std::string reply;
    switch (request.command) {
    case PipeCmd_ReadDrawing:
        reply = onRequest104(request.text);
        break;
    case PipeCmd_WriteMaterial:
    case PipeCmd_WriteEbom:
    case PipeCmd_WriteDocument:
    case PipeCmd_WriteEbomAlt:
        onWriteBack(request.command, request.text);
        break;
    case PipeCmd_OpenFile:
        reply = onRequest112(request.text);
        break;
    default:
        return;
    }
    std::string error;
    link.sendCommand(request.command, error, reply);
}

void ClientRequestDispatch::onWriteBack(int code, const std::string& text)
{
    DrawingWriteBack writeBack;
    CadNode node;
    // This request carries a list of parents beside the node, so it has its own parser and leaves
    // early. Of the other codes only PipeCmd_WriteDocument is told apart below; both Ebom codes
    // take the last branch.
    if (code == PipeCmd_WriteMaterial) {
        CadNodeList parents;
        CadNodeReader::parseMatParentsDocument(text, node, parents);
        writeBack.writeMaterialBack(node, parents);
        return;
    }
    CadNodeReader::parseNodeDocument(text, node);
    if (code == PipeCmd_WriteDocument)
        writeBack.writeDocumentBack(node);
    else
        writeBack.writeEbomBack(node);
}

std::string ClientRequestDispatch::onRequest112(const std::string& path)
{
    return DrawingWriteBack::openDrawingInAppContext(path) ? kOpenedReply : kErrorReply;
}

std::string ClientRequestDispatch::onRequest104(const std::string& text)
{
    // The data belongs to the manager, which drops it when the document closes, so the pointer
    // must not be kept beyond this request.
    MerrowACADPaper* paper = paperDataManager().curDocData();
    if (!paper)
        return kErrorReply;
    CadNode root;
    CadNodeList mulit;
    DrawingFolderScan scan;
    if (!DrawingReader(*paper, scan).buildNodeTreeFromDrawing(root, mulit, parseBlockList(text)))
        return kErrorReply;
    return CadNodeWriter::writeRootMulitDocument(root, mulit);
}

MerrowACADPaper::Candidates ClientRequestDispatch::parseBlockList(const std::string& text)
{
    rapidjson::Document document;
    // FindMember may only be called on an object, so the type is tested here, after the parse has
    // succeeded.
    if (kelto::json::parseBoundedJson(document, text, kMaxRequestDepth).IsError() || !document.IsObject())
        return {};
    const auto list = document.FindMember("BKOCKS");
    if (list == document.MemberEnd() || !list->value.IsArray())
        return {};
    MerrowACADPaper::Candidates pairs;
    for (const rapidjson::Value& element : list->value.GetArray()) {
        // An element that is no object still adds an empty pair, so a pair keeps the position of
        // its element: [{"title": "A", "detail": "B"}, 5] gives ("A", "B") and ("", "").
        if (element.IsObject())
            pairs.emplace_back(stringMember(element, "title"), stringMember(element, "detail"));
        else
            pairs.emplace_back();
    }
    return pairs;
}
