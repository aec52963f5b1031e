/*
 * Fixture helpers for the money tests. signInCourier creates an admitted courier at the local
 * service with the given balance and card and fixed earnings of 3456.78, then rebuilds the session
 * cookie and sets the shared id, so that pages opened afterwards send their requests as that
 * courier. coverAndUncover pushes a blank page and pops it so that the page below appears anew.
 * warning reads a page's warning text, addBills and addHistory store records at the service, and
 * bodies parses what the pages sent.
 */
#include "MoneyTestEnv.h"

#include <QJsonDocument>

#include "core/RequestScreen.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "platform/ui/Label.h"
#include "platform/ui/WarningView.h"

void MoneyTestEnv::SetUp() {
    ScreenStackTestEnv::SetUp();
    home->setTitle(QStringLiteral("mine"));
}

void MoneyTestEnv::signInCourier(double balance, const std::string& bankNumber,
                                 const std::string& bankName) {
    courierId = service->addAdmittedCourier("13912345678");
    service->service().updateCourier(courierId, [&](service::Courier& c) {
        c.name = "张三";
        c.balance = balance;
        c.lucre = 3456.78;
        c.bankNumber = bankNumber;
        c.bankName = bankName;
        // A courier counts as having one card exactly when a number was given, so
        // signInCourier(500) yields a courier with no card.
        c.bankCards = bankNumber.empty() ? 0 : 1;
    });
    // The service signs the courier in only after the courier exists, and its reply becomes the
    // cookie that later requests carry.
    SessionCookie::rebuild(QString::fromStdString(service->signIn(courierId)));
    Singletonbrko::shareSingletonbrko().Id = QString::fromStdString(courierId);
}

void MoneyTestEnv::coverAndUncover() {
    nav->pushViewController(new platform::ui::ViewController, false);
    popTop();
}

QString MoneyTestEnv::warning(RequestScreen* screen) {
    auto* view = screen->warningView();
    // Only a warning that is still animating counts: with no view, or once its animation has
    // ended, the result is an empty string, which is why the tests advance time between cases.
    return view && view->isAnimating() ? view->label()->text() : QString();
}

void MoneyTestEnv::addBills(const QJsonArray& bills) {
    addHistory(service::MoneyBook::History::Bills, bills);
}

void MoneyTestEnv::addHistory(service::MoneyBook::History history, const QJsonArray& records) {
    std::vector<QJsonObject> list;
    for (const QJsonValue& v : records) list.push_back(v.toObject());
    service->service().money().add(history, courierId, std::move(list));
}

service::Courier MoneyTestEnv::courier() const { return service->courier(courierId); }

std::vector<QJsonObject> MoneyTestEnv::bodies(const std::string& path) const {
    std::vector<QJsonObject> out;
    for (const auto& r : service->requestsTo(path))
        out.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object());
    return out;
}
