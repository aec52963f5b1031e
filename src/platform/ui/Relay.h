#pragma once
// The receiving end of the connections an object makes to hear what others tell it (a
// screen's request ends, an overlay closes), when those others may go while it is being
// destroyed: it owns a Relay and destroys it first thing in its destructor, so that what
// goes later (its view, its children) reaches nothing of it half gone. Connect to fire():
//   connect(sender, &Sender::signal, relay, &Relay::fire, Qt::UniqueConnection);

#include <QObject>
#include <functional>
#include <utility>

namespace platform::ui {

class Relay : public QObject {
  public:
    explicit Relay(std::function<void()> action) : action_(std::move(action)) {}
    void fire() { action_(); }

  private:
    std::function<void()> action_;
};

}  // namespace platform::ui
