#pragma once
// The home screen's picture carousel: pictures by name, shown one at a time, in an endless
// loop, with page dots at the bottom and automatic scrolling on the shared clock. A
// swipe moves one picture on or back. Tapping a picture does nothing.
//
// It scrolls only while it is in sight: out of sight (its home screen beneath another, or
// beneath a fresh one for the rest of the app's life) its timer is stopped, so it never wakes
// an idle app; it scrolls on from the same picture when its screen is back on top.

#include <QStringList>
#include <QWidget>

#include "platform/clock/Clock.h"

class ShufflingView : public QWidget {
    Q_OBJECT
  public:
    explicit ShufflingView(QWidget* parent = nullptr);

    void setImageNames(const QStringList& names);
    QStringList imageNames() const { return names_; }
    // Moves on every `ms` (0 stops the automatic scrolling).
    void setAutoScrollInterval(qint64 ms);

    int currentIndex() const { return index_; }
    void scrollToNext();
    void scrollToPrevious();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Starts the automatic scrolling when it is asked for and the carousel is in sight.
    void scrollWhileSeen();
    QStringList names_;
    int index_ = 0;
    qint64 interval_ = 0;
    int pressX_ = -1;
    platform::Timer timer_;
};
