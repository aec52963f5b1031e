#pragma once
// An entry of the feedback list: its tag text and when it was sent.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Label;
}

class SuggestCollectionViewCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const char* kReuseIdentifier = "suggestCell";
    static constexpr int kHeight = 121;

    explicit SuggestCollectionViewCell(QWidget* parent = nullptr);

    platform::ui::Label* titleLabel = nullptr;
    platform::ui::Label* createTimeLabel = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;
};
