#pragma once
// The row cells of the order lists. Each is a white card on the list's grey background;
// its parts carry the names tests and drive scripts find them by. A cell shows whatever
// the list last set on it: the lists fill every part of every row (see ListTexts.h).

#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace lists {
class PictureView;
}

// Nearby orders: reuse identifier "HomeListId", 258 points high.
class HomeListCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static constexpr int kHeight = 258;
    static inline const QString kReuseId = QStringLiteral("HomeListId");
    explicit HomeListCell(QWidget* parent = nullptr);

    platform::ui::Label* homelistStartLabel;
    platform::ui::Label* homelistEndLabel;
    platform::ui::Label* priceHomelistLabel;
    lists::PictureView* typeHomeList;
    platform::ui::Button* GrabSingleButton;
};

// Accepted orders: reuse identifier "AcceptCellId", 236 points high.
class AcceptCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static constexpr int kHeight = 236;
    static inline const QString kReuseId = QStringLiteral("AcceptCellId");
    explicit AcceptCell(QWidget* parent = nullptr);

    lists::PictureView* acceptImageView;
    platform::ui::Label* acceptStartLabel;
    platform::ui::Label* acceptEndLabel;
    platform::ui::Label* acceptStateLabel;
    platform::ui::Label* acceptCntAndMillegeLabel;
    platform::ui::Label* acceptRemarkLabel;
};

// Finished orders: reuse identifier "FinishListCellId", 256 points high.
class FinishListCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static constexpr int kHeight = 256;
    static inline const QString kReuseId = QStringLiteral("FinishListCellId");
    explicit FinishListCell(QWidget* parent = nullptr);

    lists::PictureView* finishOrderImageView;
    platform::ui::Label* finishStartLabel;
    platform::ui::Label* finishEndLabel;
    platform::ui::Label* finishPhoneAndEvaluation;
    platform::ui::Label* finishStateLabel;
};
