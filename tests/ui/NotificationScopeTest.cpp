// Scoped notifications: a screen and the screens it hosts act only on their own posts, and on
// sender-less posts only while the screen is on top of its navigation stack.

#include "UiFixture.h"

#include "platform/notify/NotificationCenter.h"
#include "platform/notify/NotificationScope.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>

using namespace platform;
using namespace platform::ui;

namespace {

// A screen with a scope and a hosted child screen that observes through the same scope.
class HostScreen : public ViewController {
  public:
    HostScreen(const QString& name, QStringList* log) : name_(name), log_(log) {
        scope = new NotificationScope(this);
        child = new ViewController(this);
    }
    void listen(const QString& note) {
        auto* childScope = NotificationScope::of(child);
        childScope->observe(
            child, note, [this, note](const Notification&) { *log_ << name_ + ".child:" + note; });
        scope->observe(this, note,
                       [this, note](const Notification&) { *log_ << name_ + ":" + note; });
    }
    NotificationScope* scope = nullptr;
    ViewController* child = nullptr;

  private:
    QString name_;
    QStringList* log_;
};

class NotificationScopeTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        NotificationCenter::defaultCenter().resetForTests();
        root = new uitest::Probe("root", &log);
        nav = new NavigationController(root);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().resetForTests();
        UiTest::TearDown();
    }
    HostScreen* push(const QString& name) {
        auto* s = new HostScreen(name, &log);
        s->listen("FinishArrive");
        nav->pushViewController(s, false);
        return s;
    }
    void post(const QString& name, QObject* sender = nullptr) {
        NotificationCenter::defaultCenter().post(name, {}, sender);
    }
    NavigationController* nav = nullptr;
    uitest::Probe* root = nullptr;
};

TEST_F(NotificationScopeTest, OnlyTheTopScreenAndItsChildActOnSenderlessPosts) {
    HostScreen* older = push("older");
    nav->pushViewController(new uitest::Probe("home", &log), false);
    HostScreen* newer = push("newer");
    log.clear();

    post("FinishArrive");
    EXPECT_EQ(log, (QStringList{"newer.child:FinishArrive", "newer:FinishArrive"}));
    EXPECT_TRUE(newer->scope->isLive());
    EXPECT_FALSE(older->scope->isLive());

    // Covered by another screen, nobody acts; popped back to the older one, it acts.
    nav->pushViewController(new uitest::Probe("home2", &log), false);
    log.clear();
    post("FinishArrive");
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    nav->popToViewController(older, false);
    uitest::flushEvents();
    log.clear();
    post("FinishArrive");
    EXPECT_EQ(log, (QStringList{"older.child:FinishArrive", "older:FinishArrive"}));
}

TEST_F(NotificationScopeTest, ScopedPostsReachOnlyTheirOwnLiveScope) {
    HostScreen* older = push("older");
    HostScreen* newer = push("newer");
    log.clear();

    // A post from the covered screen's scope reaches nobody, not even its own child.
    older->scope->post("FinishArrive");
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    newer->scope->post("FinishArrive");
    EXPECT_EQ(log, (QStringList{"newer.child:FinishArrive", "newer:FinishArrive"}));
    log.clear();

    // Another sender (another screen's own post) reaches no scope, even the live one.
    QObject stranger;
    post("FinishArrive", &stranger);
    EXPECT_TRUE(log.isEmpty());

    // Destroyed observers are gone with their scope.
    nav->popViewControllerAnimated(false);
    uitest::flushEvents();
    log.clear();
    post("FinishArrive");
    EXPECT_EQ(log, (QStringList{"older.child:FinishArrive", "older:FinishArrive"}));
}

TEST_F(NotificationScopeTest, AScreenOutsideAStackIsLiveWhileInView) {
    auto* lone = new HostScreen("lone", &log);
    lone->listen("imageClear");
    EXPECT_EQ(NotificationScope::of(lone->child), lone->scope);
    EXPECT_EQ(NotificationScope::of(root), nullptr);
    log.clear();
    post("imageClear");
    EXPECT_TRUE(log.isEmpty());
    window->setRootViewController(lone);
    log.clear();
    post("imageClear");
    EXPECT_EQ(log, (QStringList{"lone.child:imageClear", "lone:imageClear"}));
}

}  // namespace
