#pragma once
// A broker's host gone bad, on a free loopback port of the test's own: it drops every
// connection attempt (from the start, or after taking a first connection and closing it),
// accepts and never says a word, accepts and resets every connection, or refuses. Attempts are
// dropped as a firewalled or vanished host drops them: the listener's accept queue is kept full, so
// the kernel drops every further SYN and the connecting side keeps retrying for minutes. Needs no
// root and no firewall.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

class HostileBroker {
  public:
    enum class Kind {
        DropsAfterAFirstConnection,  // takes the first connection, closes it, then drops
        DropsEverything,             // drops every attempt from the start
        Silent,                      // accepts every connection and never answers
        Refuses,                     // nothing listens: every attempt is refused at once
        Resets,  // accepts every connection, reads what comes first and resets it
    };

    explicit HostileBroker(Kind kind);
    ~HostileBroker();
    HostileBroker(const HostileBroker&) = delete;
    HostileBroker& operator=(const HostileBroker&) = delete;

    bool start(std::string* error = nullptr);
    int port() const { return port_; }
    std::string url() const;     // "mqtt://127.0.0.1:<port>"
    std::string tlsUrl() const;  // "mqtts://127.0.0.1:<port>"
    // Connections taken, counted as each is accepted, before the client can see it closed
    // (DropsAfterAFirstConnection: 1 once the first came; Resets: each one).
    int connectionsTaken() const { return taken_.load(); }

    static const char* name(Kind kind);

  private:
    // The next connection, or -1 once stopping.
    int acceptNext();
    void takeTheFirst();
    void resetEach();
    // Connects to the listener until its accept queue is full: attempts after that are
    // dropped by the kernel. False when the queue could not be filled.
    bool fillTheQueue(std::string* error);

    const Kind kind_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
    std::atomic<int> taken_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
