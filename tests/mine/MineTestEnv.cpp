#include "MineTestEnv.h"

#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareKit.h"
#include "platform/share/ShareSheet.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/WidgetTree.h"

using platform::ui::WidgetTree;

namespace {
// Generous: the condition is what is waited for, this only ends a test that hangs.
constexpr int kPatienceMs = 120000;
}  // namespace

void MineTestEnv::SetUp() {
    AppTestEnv::SetUp();
    service = std::make_unique<LocalServiceFixture>();
    auto& settings = platform::Settings::shared();
    for (const char* key : {"apiBase", "webBase", "geocoderBase"})
        settings.set(key, QString::fromStdString(service->baseUrl()));
    platform::ui::ImageCache::shared().resetForTests();
    platform::ShareKit::shared().resetForTests();
    platform::ShareSheet::resetForTests();
    window = std::make_unique<platform::ui::PhoneWindow>();
    home = new platform::ui::ViewController;
    home->setTitle(QStringLiteral("home"));
    nav = new platform::ui::NavigationController(home);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    processEvents();
}

void MineTestEnv::TearDown() {
    window.reset();
    service.reset();
    AppTestEnv::TearDown();
}

void MineTestEnv::signInCourier(const std::function<void(service::Courier&)>& change) {
    courierId = service->addAdmittedCourier("13912345678");
    service->service().updateCourier(courierId, [&](service::Courier& c) {
        c.name = "张三";
        if (change) change(c);
    });
    SessionCookie::rebuild(QString::fromStdString(service->signIn(courierId)));
    auto& session = Singletonbrko::shareSingletonbrko();
    session.Id = QString::fromStdString(courierId);
    session.phone = QStringLiteral("13912345678");
}

void MineTestEnv::settle() {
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

void MineTestEnv::waitForRequests(const std::string& path, std::size_t count) {
    ASSERT_TRUE(waitFor([&] { return service->requestsTo(path).size() >= count; }, kPatienceMs))
        << path << " asked " << service->requestsTo(path).size() << " times";
}

QString MineTestEnv::topClass() const {
    return top() ? QString::fromLatin1(top()->metaObject()->className()) : QString();
}

void MineTestEnv::popTop() {
    nav->popViewControllerAnimated(false);
    settle();
}

void MineTestEnv::tap(const QString& name) {
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), name, &error)) << error.toStdString();
    processEvents();
}

void MineTestEnv::tap(QWidget* widget) {
    QString error;
    ASSERT_TRUE(WidgetTree::tap(widget, &error)) << error.toStdString();
    processEvents();
}

void MineTestEnv::type(const QString& name, const QString& text) {
    QString error;
    ASSERT_TRUE(WidgetTree::typeText(WidgetTree::find(window.get(), name), text, true, &error))
        << name.toStdString() << ": " << error.toStdString();
}

QWidget* MineTestEnv::find(const QString& name) const {
    return WidgetTree::find(window.get(), name);
}

QString MineTestEnv::textOf(const QString& name) const {
    QWidget* widget = find(name);
    return widget ? WidgetTree::text(widget) : QStringLiteral("<no %1>").arg(name);
}

bool MineTestEnv::showing(const QString& text) const {
    return WidgetTree::findByText(window.get(), text) != nullptr;
}

std::string MineTestEnv::lastTarget(const std::string& path) const {
    const auto requests = service->requestsTo(path);
    return requests.empty() ? std::string() : requests.back().target;
}
