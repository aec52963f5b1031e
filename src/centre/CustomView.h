#pragma once
// One column of the drop-down filter bar: its title and arrow, open or closed. Open, the
// title turns red and the arrow points up; closed, black title and arrow down.

#include "platform/ui/View.h"

namespace platform::ui {
class Label;
}
namespace reports {
class PictureView;
}

class CustomView : public platform::ui::View {
    Q_OBJECT
  public:
    CustomView(int tag, QWidget* parent = nullptr);

    int tag() const { return tag_; }
    bool isUnfold() const { return isUnfold_; }
    void setIsUnfold(bool unfold);

    // The title label and the arrow of the column (set by the bar that builds them).
    platform::ui::Label* titleLabel = nullptr;
    reports::PictureView* arrow = nullptr;

  private:
    int tag_;
    bool isUnfold_ = false;
};
