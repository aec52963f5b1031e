/*
 * Sets up a task-screen fixture against a local service. SetUp points the app's settings at the
 * service and shows a phone window whose navigation stack starts at a plain screen. It then fixes
 * the courier's position and signs in an admitted courier, whose session cookie and postman record
 * the app holds. grabOrder adds an order held by that courier and fills the shared order holder
 * before openTask pushes the task screen and waits for its detail request. settle, waitSent and
 * the readers then observe the result through the window's widget tree and the service's request
 * log.
 */
#include "TaskScreenEnv.h"

#include <GeographicLib/Geodesic.hpp>
#include <QDir>
#include <QImage>
#include <QJsonDocument>

#include "core/OrderDetailHelper.h"
#include "core/PostmanImformationHelper.h"
#include "core/SessionCookie.h"
#include "core/Singletonbrko.h"
#include "core/records/returnPostman.h"
#include "platform/net/RequestManager.h"
#include "platform/settings/Settings.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/NowWorkBuyCell.h"
#include "tasks/NowWorkTableViewController.h"
#include "tasks/TaskPictures.h"
#include "tasks/WorkDetailsViewController.h"

void TaskScreenEnv::SetUp() {
    AppTestEnv::SetUp();
    service = std::make_unique<LocalServiceFixture>();
    platform::Settings::shared().set("apiBase", QString::fromStdString(service->baseUrl()));
    platform::Settings::shared().set("webBase", "http://127.0.0.1:9");
    window = std::make_unique<platform::ui::PhoneWindow>();
    home = new platform::ui::ViewController;
    home->setTitle(QStringLiteral("home"));
    nav = new platform::ui::NavigationController(home);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // These coordinates are also the origin north() measures from, so a grabbed order's pick-up
    // point lies its given metres from this position.
    auto& where = PostmanImformationHelper::manager();
    where.nowLatitude = kLatitude;
    where.nowLongtitude = kLongitude;

    courierId = service->addAdmittedCourier("13912345678", 3);
    // The cookie is rebuilt from what the service's signIn returns for this courier, and the
    // postman singleton below carries the same ID.
    SessionCookie::rebuild(QString::fromStdString(service->signIn(courierId)));
    auto postman = std::make_shared<returnPostman>();
    postman->ID = QString::fromStdString(courierId);
    postman->zone = QStringLiteral("410100");
    Singletonbrko::shareSingletonbrko().postman = postman;
    // Lets queued work from building the window run before the test body starts.
    processEvents();
}

void TaskScreenEnv::TearDown() {
    // The window goes before the service, so its screens are destroyed while the service still
    // exists.
    window.reset();
    service.reset();
    AppTestEnv::TearDown();
}

std::pair<double, double> TaskScreenEnv::north(double metres) {
    double lat = 0, lon = 0;
    // Azimuth 0 solves the direct problem due north on WGS84, so longitude is unchanged. For
    // example, 120 metres raises latitude by about 0.0011 degrees.
    GeographicLib::Geodesic::WGS84().Direct(kLatitude, kLongitude, 0, metres, lat, lon);
    return {lat, lon};
}

QJsonObject TaskScreenEnv::grabOrder(QJsonObject fields, double metres) {
    // Defaults fill only absent keys, so a caller's state or start point wins; postman is always
    // overwritten with this courier.
    if (!fields.contains("state")) fields.insert("state", 3);
    const auto [lat, lon] = north(metres);
    if (!fields.contains("startLatitude")) fields.insert("startLatitude", lat);
    if (!fields.contains("startLongitude")) fields.insert("startLongitude", lon);
    fields.insert("postman", QString::fromStdString(courierId));
    const QJsonObject order = service->service().addOrder(fields);
    // The holder is filled from the order as the service stored it, not from `fields`.
    auto& t = OrderDetailHelper::shareOrderDefault();
    t.OrderId = order.value("id").toString();
    t.orderState = order.value("state").toInt();
    t.orderType = order.value("type").toInt();
    // A missing arriveAt leaves a null QString in the holder.
    t.PostmanArriveAt = order.contains("arriveAt") ? order.value("arriveAt").toString() : QString();
    t.receiverPhone = order.value("phone").toString();
    t.senderPhone = order.value("fromPhone").toString();
    t.orderStartLatitude = order.value("startLatitude").toDouble();
    t.orderStartLongitude = order.value("startLongitude").toDouble();
    t.orderEndLatitude = order.value("endLatitude").toDouble();
    t.orderEndLongitude = order.value("endLongitude").toDouble();
    t.orderMilleage = order.value("mileage").toDouble();
    return order;
}

WorkDetailsViewController* TaskScreenEnv::openTask() {
    // Counting first makes the wait need a request sent after the push, not one from earlier in
    // the test.
    const size_t before = service->requestsTo("/order/detailWithPostman").size();
    frame = new WorkDetailsViewController;
    nav->pushViewController(frame, false);
    processEvents();
    EXPECT_TRUE(waitSent("/order/detailWithPostman", before + 1));
    settle();
    return frame;
}

bool TaskScreenEnv::waitSent(const std::string& path, size_t count) {
    return waitFor([&] { return service->requestsTo(path).size() >= count; });
}

void TaskScreenEnv::settle() {
    auto idle = [&] {
        // A destroyed window counts as idle. Otherwise any RequestManager under the window or nav
        // with requests in flight keeps the wait going.
        if (!window) return true;
        for (auto* manager : window->findChildren<platform::RequestManager*>())
            if (manager->inFlight() > 0) return false;
        if (nav)
            for (auto* manager : nav->findChildren<platform::RequestManager*>())
                if (manager->inFlight() > 0) return false;
        return true;
    };
    // The first pass lets freshly queued requests start; the last lets work posted by the final
    // replies run.
    processEvents();
    EXPECT_TRUE(waitFor(idle));
    processEvents();
}

QJsonObject TaskScreenEnv::lastBody(const std::string& path) const {
    const auto all = service->requestsTo(path);
    // No request gives an empty object, and a body that is not a JSON object also yields an empty
    // object.
    if (all.empty()) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(all.back().body)).object();
}

bool TaskScreenEnv::showing(const QString& text) const {
    return platform::ui::WidgetTree::findByText(window.get(), text) != nullptr;
}

bool TaskScreenEnv::tap(const QString& name) {
    QString error;
    const bool ok = platform::ui::WidgetTree::tap(window.get(), name, &error);
    // A failed tap records a non-fatal failure with the widget tree's reason and still returns
    // false.
    EXPECT_TRUE(ok) << error.toStdString();
    processEvents();
    return ok;
}

QString TaskScreenEnv::title() const {
    // Empty when the task screen has been destroyed, since the QPointer then reads null, or when
    // it has no bottom button.
    return frame && frame->NowWorkTotalButton ? frame->NowWorkTotalButton->title() : QString();
}

QString TaskScreenEnv::photoFile(const QString& name, const QColor& colour) const {
    const QString folder = QDir(platform::DataDirectory::documents()).filePath("ImageFile");
    platform::DataDirectory::makeDir(folder);
    // A 40 by 30 solid image; saving under an existing name replaces that file.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    image.save(path, "PNG");
    return path;
}

void TaskScreenEnv::putPhotos(NowWorkTableViewController* page, const QStringList& files) {
    // On failure this assertion returns from the helper, so photoArray stays untouched. Only the
    // first file is shown, and an empty list shows an empty pixmap.
    ASSERT_TRUE(page->cell) << "the at-pick-up card is built";
    tasks::setPhoto(page->cell->firstImageView, QPixmap(files.value(0)));
    page->photoArray = files;
}

QStringList TaskScreenEnv::alertTitles() const {
    QStringList titles;
    for (auto* a : platform::ui::AlertController::presentedAlerts(window.get()))
        titles << a->title();
    return titles;
}
