#pragma once
// The whole app against the real parts: its own mosquitto broker, the local service on
// loopback, the MQTT push client, the application delegate's start-up, and drive scripts
// run inside the app on the virtual clock.

#include <QTemporaryDir>
#include <memory>

#include "app/AppDelegate.h"
#include "app/DriveScript.h"
#include "support/AppTestEnv.h"
#include "support/BrokerFixture.h"
#include "support/LocalServiceFixture.h"

class EndToEnd : public AppTestEnv {
  protected:
    void SetUp() override;
    void TearDown() override;

    void launch();
    // An admitted courier on duty who signed in before (phone and session saved): launches
    // the app, which starts on the delegate's home screen, signs in with the session and
    // listens; returns the courier's id once the service holds its push id (empty when not).
    std::string launchOnDuty(const std::string& phone);
    DriveScript::Result drive(const QString& script);
    QString base() const { return QString::fromStdString(service->baseUrl()); }

    BrokerFixture broker;
    std::unique_ptr<LocalServiceFixture> service;
    AppDelegate* delegate = nullptr;
    QTemporaryDir out;
};
