#pragma once
// An item row of the filter bar's list: the item's text and a tick. Selected, the text is
// green and the tick shows; otherwise black text and no tick.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Label;
}
namespace reports {
class PictureView;
}

class FiltrateCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const char* kReuseIdentifier = "cell";
    explicit FiltrateCell(QWidget* parent = nullptr);

    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);

    platform::ui::Label* titleLab = nullptr;
    reports::PictureView* angleImgView = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool isSelected_ = false;
};
