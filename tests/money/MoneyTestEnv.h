#pragma once
// The money pages against the local service: a signed-in errand courier (balance, card,
// withdrawal password and histories set through the service), a phone window with a
// navigation stack whose root is a plain screen standing in for the mine page, and helpers
// to open pages, wait for their requests and read what they show.

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <memory>
#include <string>

#include "MoneyBook.h"
#include "support/ScreenStackTestEnv.h"

class RequestScreen;

class MoneyTestEnv : public ScreenStackTestEnv {
  protected:
    void SetUp() override;

    // Signs an admitted courier in (the app carries the session) with these figures.
    void signInCourier(double balance = 0, const std::string& bankNumber = {},
                       const std::string& bankName = {});
    // Covers the top page with a plain one and pops it again: it is about to be shown anew.
    void coverAndUncover();

    // The page's warning: its text while it is being shown, else "".
    static QString warning(RequestScreen* screen);

    // Histories of the signed-in courier in the service, newest first.
    void addBills(const QJsonArray& bills);
    void addHistory(service::MoneyBook::History history, const QJsonArray& records);
    service::Courier courier() const;
    // The JSON bodies the service received for `path`.
    std::vector<QJsonObject> bodies(const std::string& path) const;
};
