#include "support/HostileBroker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Starts a connection to the port without waiting; true when it is made within `ms`.
bool connectsWithin(int port, int ms, int* socketOut) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const sockaddr_in address = loopback(port);
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        *socketOut = s;
        return true;
    }
    pollfd fd{s, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (errno == EINPROGRESS && poll(&fd, 1, ms) == 1 &&
        getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
        *socketOut = s;
        return true;
    }
    close(s);
    return false;
}

}  // namespace

HostileBroker::HostileBroker(Kind kind) : kind_(kind) {}

HostileBroker::~HostileBroker() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    for (int s : fillers_) close(s);
    if (listener_ >= 0) close(listener_);
}

const char* HostileBroker::name(Kind kind) {
    switch (kind) {
        case Kind::DropsAfterAFirstConnection:
            return "drops every attempt after a first connection";
        case Kind::DropsEverything:
            return "drops every attempt";
        case Kind::Silent:
            return "accepts and stays silent";
        case Kind::Refuses:
            return "refuses";
        case Kind::Resets:
            return "accepts and resets";
    }
    return "";
}

std::string HostileBroker::url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }

std::string HostileBroker::tlsUrl() const { return "mqtts://127.0.0.1:" + std::to_string(port_); }

bool HostileBroker::start(std::string* error) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return fail(error, "socket");
    const sockaddr_in address = loopback(0);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return fail(error, "bind");
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return fail(error, "getsockname");
    port_ = ntohs(bound.sin_port);
    switch (kind_) {
        case Kind::Refuses:
            // Bound and not listening: the port stays ours and every attempt is reset.
            return true;
        case Kind::Silent:
            if (listen(listener_, 64) != 0) return fail(error, "listen");
            return true;
        case Kind::DropsEverything:
            // A backlog of 0 holds one connection: one of our own fills it.
            if (listen(listener_, 0) != 0) return fail(error, "listen");
            return fillTheQueue(error);
        case Kind::DropsAfterAFirstConnection:
            if (listen(listener_, 0) != 0) return fail(error, "listen");
            thread_ = std::thread([this] { takeTheFirst(); });
            return true;
        case Kind::Resets:
            if (listen(listener_, 64) != 0) return fail(error, "listen");
            thread_ = std::thread([this] { resetEach(); });
            return true;
    }
    return false;
}

int HostileBroker::acceptNext() {
    while (!stopping_) {
        pollfd fd{listener_, POLLIN, 0};
        if (poll(&fd, 1, 100) != 1) continue;
        const int s = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (s >= 0) return s;
    }
    return -1;
}

void HostileBroker::takeTheFirst() {
    const int first = acceptNext();
    if (first < 0) return;
    // Counted before anything the client can see, so that a test reading the count once the
    // client saw the close never reads it early.
    taken_ = 1;
    // The queue is full before the first connection closes, so the attempt the client makes
    // once it sees the close is already dropped.
    fillTheQueue(nullptr);
    close(first);
}

void HostileBroker::resetEach() {
    for (int s = acceptNext(); s >= 0; s = acceptNext()) {
        // Counted before the reset, which the client sees: a test that reads the count once
        // the client logged the reset never reads it early.
        taken_.fetch_add(1);
        // What the client says first (a TLS client's hello), at most a second, then a reset:
        // closed with a linger of zero, the connection ends with RST.
        pollfd client{s, POLLIN, 0};
        if (poll(&client, 1, 1000) == 1) {
            char buffer[4096];
            if (read(s, buffer, sizeof buffer) < 0) {
                // Reset all the same.
            }
        }
        const linger abort{1, 0};
        setsockopt(s, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close(s);
    }
}

bool HostileBroker::fillTheQueue(std::string* error) {
    for (int i = 0; i < 8; ++i) {
        int s = -1;
        // An attempt the queue takes completes at once on loopback; one that is not made
        // within a second was dropped.
        if (!connectsWithin(port_, 1000, &s)) return true;
        fillers_.push_back(s);
    }
    errno = EAGAIN;
    return fail(error, "the accept queue never filled");
}
