#include "MoneyTestEnv.h"

#include <QJsonDocument>
#include <QLineEdit>

#include "core/RequestScreen.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"

using platform::ui::WidgetTree;

namespace {
// Generous: the condition is what is waited for, this only ends a test that hangs.
constexpr int kPatienceMs = 120000;
}  // namespace

void MoneyTestEnv::SetUp() {
    AppTestEnv::SetUp();
    service = std::make_unique<LocalServiceFixture>();
    platform::Settings::shared().set("apiBase", QString::fromStdString(service->baseUrl()));
    window = std::make_unique<platform::ui::PhoneWindow>();
    home = new platform::ui::ViewController;
    home->setTitle(QStringLiteral("mine"));
    nav = new platform::ui::NavigationController(home);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    processEvents();
}

void MoneyTestEnv::TearDown() {
    window.reset();
    service.reset();
    AppTestEnv::TearDown();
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
        c.bankCards = bankNumber.empty() ? 0 : 1;
    });
    SessionCookie::rebuild(QString::fromStdString(service->signIn(courierId)));
    Singletonbrko::shareSingletonbrko().Id = QString::fromStdString(courierId);
}

void MoneyTestEnv::settle() {
    auto idle = [&] {
        for (auto* manager : window->findChildren<platform::RequestManager*>())
            if (manager->inFlight() > 0) return false;
        for (auto* manager : nav->findChildren<platform::RequestManager*>())
            if (manager->inFlight() > 0) return false;
        return true;
    };
    processEvents();
    ASSERT_TRUE(waitFor(idle, kPatienceMs));
    processEvents();
}

void MoneyTestEnv::waitForRequests(const std::string& path, std::size_t count) {
    ASSERT_TRUE(waitFor([&] { return service->requestsTo(path).size() >= count; }, kPatienceMs))
        << path << " asked " << service->requestsTo(path).size() << " times";
}

void MoneyTestEnv::popTop() {
    nav->popViewControllerAnimated(false);
    settle();
}

void MoneyTestEnv::coverAndUncover() {
    nav->pushViewController(new platform::ui::ViewController, false);
    popTop();
}

void MoneyTestEnv::tap(const QString& name) {
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), name, &error)) << error.toStdString();
    processEvents();
}

void MoneyTestEnv::type(const QString& name, const QString& text) {
    QString error;
    ASSERT_TRUE(WidgetTree::typeText(WidgetTree::find(window.get(), name), text, true, &error))
        << name.toStdString() << ": " << error.toStdString();
}

QString MoneyTestEnv::textOf(const QString& name) const {
    QWidget* widget = WidgetTree::find(window.get(), name);
    return widget ? WidgetTree::text(widget) : QStringLiteral("<no %1>").arg(name);
}

bool MoneyTestEnv::showing(const QString& text) const {
    return WidgetTree::findByText(window.get(), text) != nullptr;
}

QString MoneyTestEnv::warning(RequestScreen* screen) {
    auto* view = screen->warningView();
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
