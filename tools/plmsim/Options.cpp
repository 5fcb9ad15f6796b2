/*
 * Turns the command line into settings in two passes: a loop that stores each option as it comes,
 * then checks that need the whole set, such as the loopback host, the required data folder and the
 * choice between TLS and plain HTTP. The first problem ends parsing with a message.
 */
#include "tools/plmsim/Options.h"

#include <set>

namespace kelto::plmsim {
namespace {

bool readPort(const std::string& text, int& port)
{
    // Five digits at most keep stoi from overflowing: 99999 still converts and is then refused by
    // the range check. Signs and spaces are refused as non-digits.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(text);
    return port <= 65535;
}

} // namespace

const char* Options::usage()
{
    return "usage: plmsim --data DIR [--storage DIR] (--cert FILE --key FILE | --plain-http) [--host ADDR]"
           " [--port N] [--test-control]\n"
           "  --data DIR       folder of JSON fixtures (users, tenants, configuration, bills, salts)\n"
           "  --storage DIR    folder of the file storage's objects (default: DIR/storage of --data)\n"
           "  --cert, --key    PEM server certificate and its private key (HTTPS)\n"
           "  --plain-http     serve plain HTTP instead (tests that need it only)\n"
           "  --host ADDR      loopback address to listen on: 127.0.0.1 (default), ::1 or localhost\n"
           "  --port N         port to listen on; 0 (default) picks a free one\n"
           "  --test-control   serve /plmsim/faults and /plmsim/requests for tests\n";
}

// A repeated option overrides the earlier one. The options may be partly filled when this returns
// false, so they should be used after success alone.
bool Options::parse(const std::vector<std::string>& arguments, Options& options, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--plain-http") {
            options.server.plainHttp = true;
            continue;
        }
        if (name == "--test-control") {
            options.server.testControl = true;
            continue;
        }
        // The options left at this point all take a value. An unknown name in last place also
        // lands here, which is why the message covers both cases.
        if (i + 1 >= arguments.size()) {
            error = "unknown option or missing value: " + name;
            return false;
        }
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // dashes.
        const std::string& value = arguments[++i];
        if (name == "--data") {
            options.dataFolder = value;
        } else if (name == "--storage") {
            options.storageFolder = value;
        } else if (name == "--cert") {
            options.server.certificateFile = value;
        } else if (name == "--key") {
            options.server.keyFile = value;
        } else if (name == "--host") {
            options.server.host = value;
        } else if (name == "--port") {
            if (!readPort(value, options.server.port)) {
                error = "--port needs a number from 0 to 65535";
                return false;
            }
        } else {
            error = "unknown option: " + name;
            return false;
        }
    }
    static const std::set<std::string> loopback = {"127.0.0.1", "::1", "localhost"};
    if (!loopback.count(options.server.host)) {
        error = "plmsim listens on loopback only";
        return false;
    }
    if (options.dataFolder.empty()) {
        error = "--data is required";
        return false;
    }
    // This follows the check for an empty data folder, so the default cannot become a bare
    // "/storage".
    if (options.storageFolder.empty())
        options.storageFolder = options.dataFolder + "/storage";
    const bool hasTls = !options.server.certificateFile.empty() && !options.server.keyFile.empty();
    // Equal values mean that both modes or neither were chosen. With just --cert given, hasTls is
    // false and so is plainHttp, and the command line is refused.
    if (hasTls == options.server.plainHttp) {
        error = "give either --cert and --key, or --plain-http";
        return false;
    }
    return true;
}

} // namespace kelto::plmsim
