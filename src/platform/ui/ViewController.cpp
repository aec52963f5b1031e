#include "platform/ui/ViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <QWidget>

namespace platform::ui {

namespace {
constexpr const char* kControllerProperty = "platformUiViewController";
}

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController() {
    if (view_) delete view_.data();
}

QWidget* ViewController::view() {
    if (view_ || loading_) return view_;
    loading_ = true;
    loadView();
    if (!view_) setView(new View);
    loading_ = false;
    viewDidLoad();
    return view_;
}

bool ViewController::isViewLoaded() const { return !view_.isNull(); }

void ViewController::loadView() {
    auto* root = new View;
    root->setBackgroundColor(Qt::white);
    setView(root);
}

void ViewController::setView(QWidget* view) {
    if (view_ == view) return;
    if (view_) delete view_.data();
    view_ = view;
    if (!view) return;
    view->setProperty(kControllerProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    if (view->objectName().isEmpty())
        view->setObjectName(
            QString::fromLatin1(metaObject()->className()).section(QLatin1String("::"), -1));
    if (!view->parentWidget()) {
        view->resize(375, 667);
        view->hide();
    }
}

ViewController* ViewController::fromView(const QWidget* view) {
    if (!view) return nullptr;
    return qobject_cast<ViewController*>(view->property(kControllerProperty).value<QObject*>());
}

void ViewController::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    emit titleChanged(title);
}

NavigationItem* ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = new NavigationItem(this);
        connect(this, &ViewController::titleChanged, navigationItem_, &NavigationItem::changed);
    }
    return navigationItem_;
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* p = parentController_; p; p = p->parentController_)
        if (auto* nav = qobject_cast<NavigationController*>(p)) return nav;
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (isInView()) return;
        loadViewIfNeeded();
        appearance_ = Appearance::Appearing;
    } else {
        if (!isInView()) return;
        appearance_ = Appearance::Disappearing;
    }
    transitionAnimated_ = animated;
    QPointer<ViewController> self(this);
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    if (!self) return;
    transitionChildren_.clear();
    for (ViewController* child : childViewControllersForAppearance()) {
        if (!child) continue;
        transitionChildren_ << child;
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    const bool appearing = appearance_ == Appearance::Appearing;
    if (!appearing && appearance_ != Appearance::Disappearing) return;
    appearance_ = appearing ? Appearance::Appeared : Appearance::Disappeared;
    QPointer<ViewController> self(this);
    if (appearing)
        viewDidAppear(transitionAnimated_);
    else
        viewDidDisappear(transitionAnimated_);
    if (!self) return;
    const auto children = std::exchange(transitionChildren_, {});
    for (const auto& child : children)
        if (child) child->endAppearanceTransition();
}

}  // namespace platform::ui
