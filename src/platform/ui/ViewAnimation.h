#pragma once
// A view animation as a phone runs one: `changes` sets the final frames and alphas of
// `views` at once; the animation then carries each of them from where it was to there over
// `durationMs` on the shared clock (ease in, ease out), and calls `completion` when it ends.
// Anything else that `changes` does (an image, a text, another view) takes effect at once.
//
// A view that is moved by someone else while it animates (its table scrolling under it)
// keeps that move: the rest of its path is shifted by the same amount. A newer animation
// of the same view takes it over; the older one leaves it alone from then on and still
// calls its completion at its own end. A view destroyed meanwhile is skipped.
//
//   ViewAnimation::animate(300, {body, arrow}, [&] { body->move(0, 270); }, [&] { ... });

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

namespace platform {
class Timer;
}

namespace platform::ui {

class ViewAnimation : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kFrameMs = 16;

    static void animate(qint64 durationMs, const QList<QWidget*>& views,
                        const std::function<void()>& changes,
                        std::function<void()> completion = {});
    // Animations running now (tests).
    static int runningCount();

  private:
    struct Track {
        QPointer<QWidget> view;
        QRect from, to, last;
        qreal alphaFrom = 1, alphaTo = 1;
        quint64 owner = 0;
    };
    ViewAnimation(qint64 durationMs, std::function<void()> completion);
    ~ViewAnimation() override;
    void step();

    qint64 start_ = 0;
    qint64 duration_ = 0;
    quint64 id_ = 0;
    QList<Track> tracks_;
    std::function<void()> completion_;
    std::unique_ptr<platform::Timer> timer_;
};

}  // namespace platform::ui
