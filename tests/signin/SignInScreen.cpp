/*
 * Builds and drives the sign-in screen fixture: SetUp points the settings' API base at a new local
 * service, installs the fake push client and shows a registration screen as the root of a
 * navigation stack in a phone window. The helpers find, tap and type into widgets by name and read
 * back the requests the service recorded.
 */
#include "SignInScreen.h"

#include <QLineEdit>

#include "core/PushBinding.h"
#include "platform/settings/Settings.h"

using platform::ui::WidgetTree;

void SignInScreenTest::SetUp() {
    AppTestEnv::SetUp();
    service = std::make_unique<LocalServiceFixture>();
    platform::Settings::shared().set("apiBase", QString::fromStdString(service->baseUrl()));
    push = &platform::installFakePushClient();
    window = std::make_unique<platform::ui::PhoneWindow>();
    screen = new RegisterViewController;
    nav = new platform::ui::NavigationController(screen);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    processEvents();
}

void SignInScreenTest::TearDown() {
    // Undone in the reverse order of SetUp: the window holding the screen first, then the service,
    // and the push client uninstalled last.
    window.reset();
    service.reset();
    platform::installPushClient(nullptr);
    AppTestEnv::TearDown();
}

QWidget* SignInScreenTest::widget(const QString& name) const {
    return WidgetTree::find(window.get(), name);
}

void SignInScreenTest::tap(const QString& name) {
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), name, &error))
        << name.toStdString() << ": " << error.toStdString();
    processEvents();
}

void SignInScreenTest::type(const QString& name, const QString& text) {
    QString error;
    ASSERT_TRUE(WidgetTree::typeText(widget(name), text, true, &error)) << error.toStdString();
}

bool SignInScreenTest::showing(const QString& text) const {
    return WidgetTree::findByText(window.get(), text) != nullptr;
}

bool SignInScreenTest::waitForRequests(const std::string& path, size_t count) {
    // Two waits in turn: first the service has recorded at least count requests to path, then no
    // request manager under the screen has one in flight and the push binding is not sending.
    // False if either wait gives up.
    return waitFor([&] { return service->requestsTo(path).size() >= count; }) && waitFor([&] {
               for (auto* manager : screen->findChildren<platform::RequestManager*>())
                   if (manager->inFlight() > 0) return false;
               // The push id is the session's to hand over, no screen's.
               return !PushBinding::shared().isSending();
           });
}

QJsonObject SignInScreenTest::lastBody(const std::string& path) const {
    const auto requests = service->requestsTo(path);
    // With no request to path this yields an empty object, so callers' lookups read as absent
    // values.
    if (requests.empty()) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(requests.back().body)).object();
}

void SignInScreenTest::signInAs(const QString& phone, std::string* sent) {
    type("registerPhoneNumber", phone);
    tap("getCodeButton");
    ASSERT_TRUE(waitForRequests("/code"));
    // Index 0 asks for the code the service issued for this phone; an empty string means none was
    // issued, which fails the setup.
    const std::string code = service->codeFor(phone.toStdString(), 0);
    ASSERT_FALSE(code.empty());
    if (sent) *sent = code;
    advance(1000);  // the toast closes
    type("registerVerificationCode", QString::fromStdString(code));
    // No turn of the event loop after the tap: the caller sees the screen as the tap left
    // it, before any reply can be handled.
    QString error;
    ASSERT_TRUE(WidgetTree::tap(window.get(), "loginButton", &error)) << error.toStdString();
}
