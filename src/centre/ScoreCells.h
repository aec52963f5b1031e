#pragma once
// The rows of the credit and points pages: a history row (description, change, time) whose
// widget names each page gives, and the two rule rows.

#include "platform/ui/TableView.h"

namespace platform::ui {
class Label;
}

// A history row, 86 points high. The labels carry the names given at construction.
class ScoreHistoryCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    struct Names {
        QString cell;      // the cell's own name ("CreditDetailCell")
        QString reuse;     // its reuse identifier ("CreditDetailCellId")
        QString remark;    // the description label
        QString points;    // the change label
        QString createAt;  // the time label
    };
    static constexpr int kHeight = 86;

    explicit ScoreHistoryCell(const Names& names, QWidget* parent = nullptr);
    // Description, change ("%d") and time.
    void setRecord(const QString& remark, int points, const QString& createAt);

    platform::ui::Label* remarkLabel = nullptr;
    platform::ui::Label* pointsLabel = nullptr;
    platform::ui::Label* createAtLabel = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rule of the credit page: the rule and its fixed amount.
class CreditRewardAndPunishCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const QString kReuseIdentifier = QStringLiteral("CreditRewardAndPunishCellId");
    explicit CreditRewardAndPunishCell(QWidget* parent = nullptr);

    platform::ui::Label* creditRewardAndPunishLabel = nullptr;
    platform::ui::Label* creditRewardPunishCountLabel = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rule of the points page.
class RewardAndPunishCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const QString kReuseIdentifier = QStringLiteral("RewardAndPunishCellId");
    explicit RewardAndPunishCell(QWidget* parent = nullptr);

    platform::ui::Label* rewardAndPunishContentLabel = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
