#pragma once
#include <rapidjson/document.h>

#include <string>

namespace kelto::plmsim {

// The reply envelope of the PLM server: {"code", "message", "data"}. Logical
// failures travel in the body with HTTP 200, as the real server does.
std::string successReply(const rapidjson::Value& data, const std::string& message = "success");
// An envelope without data: pending job states and refusals.
std::string codeReply(int code, const std::string& message);

constexpr const char* kJsonContentType = "application/json;charset=utf-8";

} // namespace kelto::plmsim
