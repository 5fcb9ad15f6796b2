// plmsim: the local PLM server. See README.md beside this file.
#include "tools/plmsim/FileStorageService.h"
#include "tools/plmsim/FixtureStore.h"
#include "tools/plmsim/Options.h"
#include "tools/plmsim/PlmServer.h"
#include "tools/plmsim/StateFile.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>

using namespace kelto::plmsim;

namespace {

// How long a stopped server may take to finish the requests it is answering.
constexpr std::chrono::milliseconds kStopGrace{1000};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!Options::parse({argv + 1, argv + argc}, options, error)) {
        std::cerr << "plmsim: " << error << '\n' << Options::usage();
        return 2;
    }
    FixtureStore fixtures;
    if (!fixtures.load(options.dataFolder, error)) {
        std::cerr << "plmsim: " << error << '\n';
        return 1;
    }

    // SIGTERM and SIGINT are taken by a thread of their own, so that stopping
    // the server does not happen inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    PlmServer server(fixtures, options.server);
    FileStorageService storage(fixtures, options.storageFolder, server.faults());
    if (!StateFile::load(options.dataFolder, server.state(), error) || !server.bind(error)
        || !storage.addRoutes(server.http(), error)) {
        std::cerr << "plmsim: " << error << '\n';
        return 1;
    }
    std::mutex endLock;
    std::condition_variable endSignal;
    bool ended = false;
    bool saved = false;
    std::thread stopper([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
        // The server ends once its workers do, and a worker holding an idle
        // kept-alive connection waits out the keep-alive time-out first.
        // Nothing is left to answer by then, so the process does not wait.
        std::unique_lock<std::mutex> lock(endLock);
        const bool workersEnded = endSignal.wait_for(lock, kStopGrace, [&] { return ended; });
        std::string saveError;
        saved = StateFile::save(options.dataFolder, server.state(), saveError);
        if (!saved)
            std::cerr << "plmsim: the state was not saved: " << saveError << std::endl;
        if (!workersEnded) {
            std::cout.flush();
            std::fflush(nullptr);
            std::_Exit(saved ? 0 : 1);
        }
    });
    std::cout << "plmsim listening on " << server.baseUrl() << std::endl;
    const bool served = server.run();
    {
        std::lock_guard<std::mutex> lock(endLock);
        ended = true;
    }
    endSignal.notify_all();
    if (stopper.joinable()) {
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return served && saved ? 0 : 1;
}
