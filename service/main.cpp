// courier-service: the local service as a process, for scripts/run and by hand.
//   courier-service [--port N] [--broker mqtt://127.0.0.1:1883] [--data DIR]
// Prints "courier-service listening on http://127.0.0.1:N" when ready; stops on SIGINT/SIGTERM.
#include "LocalService.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void usage() {
    std::cerr << "usage: courier-service [--port N] [--broker mqtt://HOST:PORT] [--data DIR]\n";
}

}  // namespace

int main(int argc, char** argv) {
    service::ServiceOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port") {
            std::string text = value();
            char* end = nullptr;
            long port = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end || port < 0 || port > 65535) {
                std::cerr << "courier-service: bad port " << text << "\n";
                return 2;
            }
            options.port = int(port);
        } else if (arg == "--broker") {
            options.brokerUrl = value();
        } else if (arg == "--data") {
            options.dataDir = value();
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }

    // Block the stop stopSignals before any thread starts, then wait for one on this thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    service::LocalService local(options);
    std::string error;
    if (!local.start(&error)) {
        std::cerr << "courier-service: " << error << "\n";
        return 1;
    }
    std::cout << "courier-service listening on " << local.baseUrl() << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    std::cout << "courier-service stopping" << std::endl;
    local.stop();
    return 0;
}
