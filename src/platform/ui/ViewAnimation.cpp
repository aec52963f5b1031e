/*
 * Runs frame-by-frame geometry and alpha animations on the shared clock, each with its own timer.
 * animate records every view's start frame and alpha, runs the changes, records the end state,
 * then puts each view back at its start and stamps it with the animation's id. Each step eases
 * between the two and skips views whose stamp a newer animation has taken. The object deletes
 * itself at the end, and a file-wide counter tracks how many exist.
 */
#include "platform/ui/ViewAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/clock/Clock.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {
constexpr const char* kOwnerProperty = "platform.animationOwner";
quint64 nextId = 1;
int running = 0;

// Quadratic ease in and out: t 0.25 gives 0.125, 0.5 gives 0.5, and 0.75 gives 0.875.
qreal easeInOut(qreal t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }

// Rounds to the nearest integer. For example, from 0 to 270 at eased 0.125 gives 33.75, so 34.
int mix(int a, int b, qreal t) { return int(std::lround(a + (b - a) * t)); }
}  // namespace

int ViewAnimation::runningCount() { return running; }

ViewAnimation::ViewAnimation(qint64 durationMs, std::function<void()> completion)
    : duration_(durationMs),
      id_(nextId++),
      completion_(std::move(completion)),
      timer_(std::make_unique<platform::Timer>()) {
    ++running;
}

ViewAnimation::~ViewAnimation() { --running; }

void ViewAnimation::animate(qint64 durationMs, const QList<QWidget*>& views,
                            const std::function<void()>& changes,
                            std::function<void()> completion) {
    auto* animation = new ViewAnimation(std::max<qint64>(0, durationMs), std::move(completion));
    for (QWidget* view : views) {
        if (!view) continue;
        Track track;
        track.view = view;
        track.from = view->geometry();
        track.alphaFrom = alpha(view);
        animation->tracks_ << track;
    }
    if (changes) changes();
    // Every end first: putting one view back may move another (a cell lays out its body).
    for (Track& track : animation->tracks_) {
        if (!track.view) continue;
        track.to = track.view->geometry();
        track.alphaTo = alpha(track.view);
    }
    for (Track& track : animation->tracks_) {
        if (!track.view) continue;
        track.owner = animation->id_;
        track.view->setProperty(kOwnerProperty, animation->id_);
        // Back to the start: the steps carry it to the end.
        track.view->setGeometry(track.from);
        setAlpha(track.view, track.alphaFrom);
        track.last = track.from;
    }
    animation->start_ = Clock::shared().nowMs();
    // A zero duration finishes in one step right away, with t fixed at 1. Otherwise the first step
    // comes after at most one frame.
    if (animation->duration_ == 0)
        animation->step();
    else
        animation->timer_->start(std::min(kFrameMs, animation->duration_), false,
                                 [animation] { animation->step(); });
}

void ViewAnimation::step() {
    const qint64 elapsed = Clock::shared().nowMs() - start_;
    const qreal t = duration_ > 0 ? std::clamp(qreal(elapsed) / qreal(duration_), 0.0, 1.0) : 1.0;
    const qreal eased = easeInOut(t);
    for (Track& track : tracks_) {
        QWidget* view = track.view;
        if (!view || view->property(kOwnerProperty).toULongLong() != track.owner) continue;
        // A move made by someone else since the last step shifts the rest of the path.
        const QPoint drift = view->pos() - track.last.topLeft();
        track.from.translate(drift);
        track.to.translate(drift);
        const QRect frame(mix(track.from.x(), track.to.x(), eased),
                          mix(track.from.y(), track.to.y(), eased),
                          mix(track.from.width(), track.to.width(), eased),
                          mix(track.from.height(), track.to.height(), eased));
        const QRect target = t >= 1 ? track.to : frame;
        if (view->geometry() != target) view->setGeometry(target);
        track.last = target;
        const qreal a =
            t >= 1 ? track.alphaTo : track.alphaFrom + (track.alphaTo - track.alphaFrom) * eased;
        if (alpha(view) != a) setAlpha(view, a);
        if (t >= 1) view->setProperty(kOwnerProperty, QVariant());
    }
    if (t < 1) {
        // The last step falls on the end exactly.
        const qint64 left = duration_ - elapsed;
        // Waits for the shorter of a frame and the time left, for example 10 ms when 290 of 300 ms
        // have passed.
        timer_->start(std::min(kFrameMs, left), false, [this] { step(); });
        return;
    }
    timer_->stop();
    // The stamps were cleared above, so a completion that animates the same views again can claim
    // them.
    auto completion = std::move(completion_);
    deleteLater();
    if (completion) completion();
}

}  // namespace platform::ui
