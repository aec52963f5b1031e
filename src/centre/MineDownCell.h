#pragma once
// A row of the mine page's menu, 75 points high: an icon and a title, with a chevron.
//
// Widget names: nameLabel, contentImageView.

#include "platform/ui/TableView.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class MineDownCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const char* kIdentifier = "MineDownId";
    static constexpr int kHeight = 75;

    explicit MineDownCell(QWidget* parent = nullptr);

    // Shows the title and the picture of that name ("" for none).
    void setItem(const QString& title, const QString& imageName);
    QString imageName() const { return imageName_; }

    platform::ui::Label* nameLabel = nullptr;
    platform::ui::ImageView* contentImageView = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString imageName_;
};
