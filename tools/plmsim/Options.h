#pragma once
#include "tools/plmsim/PlmServer.h"

#include <string>
#include <vector>

namespace kelto::plmsim {

// plmsim's command line:
//   plmsim --data DIR [--storage DIR] (--cert FILE --key FILE | --plain-http) [--host ADDR] [--port N]
//          [--test-control]
struct Options {
    std::string dataFolder;
    // Where the file storage keeps its objects; DATA/storage unless given.
    std::string storageFolder;
    PlmServer::Settings server;

    // Fills the options from the arguments (without the program name);
    // returns false with a message on anything it does not understand.
    static bool parse(const std::vector<std::string>& arguments, Options& options, std::string& error);
    static const char* usage();
};

} // namespace kelto::plmsim
