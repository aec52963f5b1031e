#pragma once
// A mosquitto broker of the test's own: its own config (listener on 127.0.0.1 only,
// anonymous clients, no persistence) on a free loopback port, started by start() and
// stopped with the object. Never touches a system broker.
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <string>

class BrokerFixture {
  public:
    BrokerFixture();
    ~BrokerFixture();
    BrokerFixture(const BrokerFixture&) = delete;
    BrokerFixture& operator=(const BrokerFixture&) = delete;

    // Starts the broker and waits (at most a few seconds) until its port accepts
    // connections. On failure, error holds the reason and the broker's log.
    bool start(std::string* error = nullptr);
    void stop();
    bool isRunning() const;

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1"; }
    std::string url() const;  // "mqtt://127.0.0.1:<port>"
    std::string log() const;  // what the broker wrote so far

    // The broker program: $COURIER_MOSQUITTO, else /usr/sbin/mosquitto, else "mosquitto".
    static std::string program();

  private:
    bool startOnce(std::string* error);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};
