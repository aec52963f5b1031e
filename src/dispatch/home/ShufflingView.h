#pragma once
// The home screen's picture carousel: pictures by name, shown one at a time, in an endless
// loop, with page dots at the bottom and automatic scrolling on the shared clock. A
// swipe moves one picture on or back. Tapping a picture does nothing.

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

  private:
    QStringList names_;
    int index_ = 0;
    qint64 interval_ = 0;
    int pressX_ = -1;
    platform::Timer timer_;
};
