#pragma once
// The cells of the service category and item screens: the category cell (icon and name),
// the item cell (name and chosen/unchosen mark) and the group header.

#include <QWidget>

#include "platform/ui/ImageView.h"

namespace platform::ui {
class Label;
}

// The chosen/unchosen mark; draws a ring (or a filled tick for "xuanzhong_blue@3x") when
// the picture is not in the bundle.
class ServiceMarkView : public platform::ui::ImageView {
    Q_OBJECT
  public:
    using platform::ui::ImageView::ImageView;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A category icon; until its picture has loaded it shows the first character of `letter`.
class CategoryIconView : public platform::ui::ImageView {
    Q_OBJECT
  public:
    using platform::ui::ImageView::ImageView;
    void setLetter(const QString& name) {
        letter_ = name.left(1);
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString letter_;
};

class MainServicesSelectedCollectionViewCell : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kReuseIdentifier = "selectedCollectionCell";
    explicit MainServicesSelectedCollectionViewCell(QWidget* parent = nullptr);
    CategoryIconView* selectedView = nullptr;
    platform::ui::Label* nameLabel = nullptr;
};

class ServiceItemCollectionViewCell : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kReuseIdentifier = "servicesItemCell";
    explicit ServiceItemCollectionViewCell(QWidget* parent = nullptr);
    platform::ui::Label* nameLabel = nullptr;
    ServiceMarkView* selectedView = nullptr;
    platform::ui::ImageView* iconView = nullptr;
};

class ServiceItemHeaderReusableView : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kReuseIdentifier = "headerCell";
    explicit ServiceItemHeaderReusableView(QWidget* parent = nullptr);
    platform::ui::Label* ServiceHeaderTitleLabel = nullptr;
};
