#pragma once
#include <string>

class CCadPipeClient;
struct PipeRequest;

// The add-in's answers to the client's requests while a command runs: 105
// and 107 read the active model (alone, or with its component tree) and
// answer its node document or "Error"; 108 to 111 write a node document
// back into the models and answer an empty text; 112 opens a model and
// answers "Secuss" or "Error". Other codes, 1 among them, get no answer.
namespace SolidbridgeRequests {

void dispatchClientRequest(CCadPipeClient& link, const PipeRequest& request);

bool onRequest105(std::string& reply);
bool onRequest107(std::string& reply);
bool onRequest108(const std::string& text);
bool onRequest112(const std::string& text);

} // namespace SolidbridgeRequests
