#pragma once
// The statistics, notice and feedback pages against the local service: a signed-in
// courier, a phone window with a navigation stack whose root is a plain screen, an admin
// client that seeds the service, and helpers to open pages, wait for their requests and
// read what is shown.

#include <QJsonObject>
#include <memory>
#include <string>
#include <vector>

#include "support/ScreenStackTestEnv.h"

class ReportsTestEnv : public ScreenStackTestEnv {
  protected:
    void signInCourier(int type = 0, int profession = 1);
    // POSTs (or DELETEs) a JSON body to an admin route; fails the test unless "state" is 0.
    QJsonObject admin(const std::string& path, const QJsonObject& body,
                      const char* method = "POST");

    // Pops the top screen, animated on the clock when asked, without waiting for its requests.
    void popTop(bool animated = false);
    // Waits until no request manager of the stack's screens has a request in flight.
    void settle() override;
    // Waits until the service has received `count` requests to `path`, then settles.
    void waitForRequests(const std::string& path, size_t count);
    std::vector<std::string> targets(const std::string& path) const;

    // Saves a screenshot when COURIER_SHOTS_DIR names a folder.
    void shot(const QString& name);
};
