#pragma once
// The personal centre's mine and referral pages against the local service: a signed-in
// courier, a phone window with a navigation stack whose root is a plain screen standing in
// for the home screen, and helpers to open pages, wait for their requests and read what
// they show.

#include <QJsonObject>
#include <functional>
#include <memory>
#include <string>

#include "ServiceTypes.h"
#include "support/ScreenStackTestEnv.h"

class MineTestEnv : public ScreenStackTestEnv {
  protected:
    void SetUp() override;

    // Signs a courier in (the app carries the session and its `Id`); `change` sets its record.
    void signInCourier(const std::function<void(service::Courier&)>& change = {});

    service::Courier courier() const { return service->courier(courierId); }
};
