// How fast a node-document text crosses the CAD pipe: a 10 MB text is sent to
// a second process, which sends it back, and the same text is compressed and
// decompressed in one process for comparison. Prints MB/s (1 MB = 10^6 bytes).
#include "shared/pipe/CDraxelPipe.h"
#include "shared/pipe/PipeCmdEnum.h"
#include "shared/pipe/PipeFrame.h"
#include "testing/pipepeer/ForkedPeer.h"
#include "testing/pipepeer/PipePeer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kTextSize = 10'000'000;
// Both measurements keep the fastest of these rounds, so a round slowed by other work on the
// machine does not lower the printed figure.
constexpr int kRounds = 10;
const std::string kPipeName = "\\\\.\\pipe\\pipeplant_benchmark";

// A drawing's node document as a plug-in writes it: nodes with attributes,
// block properties and children.
std::string nodeDocument(std::size_t size)
{
    std::string text = R"({"Root":{"CAD_name":"assembly-0","CAD_fullpath":"C:\\work\\assembly-0.dwg","Child":[)";
    // The size is checked before each node and the closing brackets come after the loop, so the
    // text ends slightly longer than `size`, by at most one node and the tail. The values follow
    // from the node number alone: node 13 gets type 1, code QX-2947 (13 * 7919 = 102947, modulo
    // 100000), weight 13.3 and quantity 2.
    for (unsigned node = 1; text.size() < size; ++node) {
        if (node > 1)
            text += ',';
        const std::string id = std::to_string(node);
        text += R"({"CAD_name":"part-)" + id + R"(","CAD_config":"Default","CAD_NodeType":")"
            + std::to_string(node % 3) + R"(","CAD_fullpath":"C:\\work\\parts\\part-)" + id
            + R"(.dwg","CAD_path":"C:\\work\\parts\\","Property":{"CODE":"QX-)" + std::to_string(node * 7919 % 100000)
            + R"(","NAME":"bracket )" + id + R"(","MATERIAL":"Q235","WEIGHT":")" + std::to_string(node % 97) + "."
            + std::to_string(node % 10) + R"(","QTY":")" + std::to_string(1 + node % 12) + R"("},"Child":[]})";
    }
    text += R"(]},"Mulit":[]})";
    return text;
}

double megabytesPerSecond(std::size_t bytes, Clock::duration elapsed)
{
    return static_cast<double>(bytes) / 1e6 / std::chrono::duration<double>(elapsed).count();
}

int echo()
{
    CDraxelPipe pipe;
    std::string error;
    // The child may get here before the parent has created the pipe, hence the retries.
    if (!PipePeer::openWithRetries(pipe, kPipeName, 2000, std::chrono::milliseconds(10), error))
        return 1;
    int command = 0, flag = 0, length = 0;
    std::string text;
    // The loop ends when a read fails, which is how the child learns that the parent has closed
    // the pipe. Any such end counts as success here, because the parent checks the answers.
    while (pipe.readMessage(command, flag, length, text, error)) {
        if (!pipe.writeMessage(command, 0, text, error))
            return 1;
    }
    return 0;
}

} // namespace

int main()
{
    char folder[] = "/tmp/kelto-benchmark-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    // This must be set before the fork, so that the child inherits it and both processes look for
    // the pipe in the same private folder.
    setenv("XDG_RUNTIME_DIR", folder, 1);
    const std::string text = nodeDocument(kTextSize);

    Clock::duration bestInProcess = Clock::duration::max();
    std::size_t compressedSize = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point start = Clock::now();
        std::string frame, decoded, error;
        // decodePayload takes the gzip stream alone, so the header is cut off first. That copy and
        // the comparison with the text are part of the measured time.
        if (!PipeFrame::encode(PipeCmd_ReadDrawing, 0, text, frame, error)
            || !PipeFrame::decodePayload(frame.substr(PipeFrame::kHeaderSize), decoded, error) || decoded != text) {
            std::fprintf(stderr, "in-process round trip failed: %s\n", error.c_str());
            return 1;
        }
        bestInProcess = std::min(bestInProcess, Clock::now() - start);
        compressedSize = frame.size();
    }

    ForkedPeer peer(echo);
    CDraxelPipe server;
    server.setPipeName(kPipeName);
    std::string error;
    if (!server.createServer(&error, std::chrono::seconds(20))) {
        std::fprintf(stderr, "no pipe: %s\n", error.c_str());
        return 1;
    }
    Clock::duration bestThroughPipe = Clock::duration::max();
    for (int round = 0; round < kRounds; ++round) {
        const Clock::time_point start = Clock::now();
        int command = 0, flag = 0, length = 0;
        std::string answer;
        if (!server.transact(PipeCmd_ReadDrawing, 1, text, command, flag, length, answer, error) || answer != text) {
            std::fprintf(stderr, "pipe round trip failed: %s\n", error.c_str());
            return 1;
        }
        bestThroughPipe = std::min(bestThroughPipe, Clock::now() - start);
    }
    // Closing comes before waiting: the child leaves its read loop only when the link ends, so the
    // other order would leave both processes waiting for each other.
    server.closePipe();
    peer.wait();
    // rmdir removes only empty folders, so the inner one has to go first.
    rmdir((std::string(folder) + "/KeltoPlatform").c_str());
    rmdir(folder);

    std::printf("node document: %zu bytes, frame %zu bytes (%.1f:1)\n", text.size(), compressedSize,
                static_cast<double>(text.size()) / static_cast<double>(compressedSize));
    // The text size is counted once although the text crosses twice: a round trip of 10 MB in 0.5
    // s prints 20 MB/s.
    std::printf("through the pipe and back (compress, send, decompress, twice): %.1f MB/s\n",
                megabytesPerSecond(text.size(), bestThroughPipe));
    std::printf("compress + decompress in one process:                       %.1f MB/s\n",
                megabytesPerSecond(text.size(), bestInProcess));
    return 0;
}
