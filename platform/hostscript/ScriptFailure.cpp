/*
 * Helpers for failing script steps; `needs` goes through `failWith`, so `error` is written only on
 * failure.
 */
#include "platform/hostscript/ScriptFailure.h"

namespace kelto::host {

bool failWith(std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}

bool needs(const std::string& argument, const char* what, std::string& error)
{
    return !argument.empty() || failWith(error, std::string("the command needs ") + what);
}

} // namespace kelto::host
