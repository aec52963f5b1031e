#pragma once
// The warning view a screen shows short messages in: a grey rounded strip, 150 points
// wide, centred horizontally, kept at alpha 0 (invisible) until a message comes. Showing
// a message sets the text, brings the view to the front and fades it in over 2.0 s; when
// that animation ends the view drops back to alpha 0 at once.
//
// A message shows only while its screen is shown, never over another screen: one that comes
// while newer screens of its stack cover its screen waits for it and shows when it is on top
// again; on a screen gone from its stack it is dropped, and logged
// (NavigationController::keepWhileOutOfSight).
//
// Widget names: "warningView" and its label "warningText".

#include "platform/ui/View.h"

#include <QPointer>
#include <memory>

namespace platform {
class Timer;
}

namespace platform::ui {

class Label;

class WarningView : public View {
    Q_OBJECT
  public:
    static constexpr int kWidth = 150;
    static constexpr int kAnimationMs = 2000;

    // Builds the view on `screenView`: its top edge `topFromCentre` points from the
    // vertical centre of `screenView` (negative: above it), `height` high, with a label of
    // `labelSize` at its top left (clipped by the view).
    static WarningView* install(QWidget* screenView, int topFromCentre = -50, int height = 30,
                                QSize labelSize = QSize(150, 30));
    ~WarningView() override;

    void showMessage(const QString& text);
    Label* label() const { return label_; }
    bool isAnimating() const;

  private:
    explicit WarningView(QWidget* parent);
    static WarningView* build(QWidget* parent, const QRect& frame, QSize labelSize);
    void step();
    void finish();
    Label* label_ = nullptr;
    qint64 startMs_ = 0;
    std::unique_ptr<Timer> frames_;
    std::unique_ptr<Timer> end_;
};

}  // namespace platform::ui
