#pragma once
// The customer's evaluation of one job (reuse identifier "EvaluateListCellId"): the
// customer's picture and name (placeholders: the service does not send them), five score
// stars with the score as text, five faces each for attitude, speed and fee, and the
// customer's words. Stars and faces start with their grey pictures
// ("pingjia_xing_moren@3x", "biaoqing_moren@3x").

#include <QList>

#include "platform/ui/TableView.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class EvaluateListCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const QString kReuseId = QStringLiteral("EvaluateListCellId");
    static inline const char* kStarPicture = "pingjia_xing_moren@3x";
    static inline const char* kFacePicture = "biaoqing_moren@3x";

    explicit EvaluateListCell(QWidget* parent = nullptr);

    // First to fifth.
    QList<platform::ui::ImageView*> stars() const;
    QList<platform::ui::ImageView*> attitudeFaces() const;
    QList<platform::ui::ImageView*> speedFaces() const;
    QList<platform::ui::ImageView*> feeFaces() const;

    platform::ui::ImageView* evaluateListUserIconImageView;
    platform::ui::Label* evaluateListUserNameLabel;
    platform::ui::ImageView *evaluateFiirstImageView, *evaluateSecondImageView,
        *evaluateThirdImageView, *evaluateForthImageView, *evaluateFifthImageView;
    platform::ui::Label* scoreLabel;
    platform::ui::ImageView *attitudeFirstImageView, *attitudeSecondImageView,
        *attitudeThirdImageView, *attitudeForthImageView, *attitudeFifthImageView;
    platform::ui::ImageView *speedFirst, *speedSecond, *speedThird, *speedForth, *speedFifth;
    platform::ui::ImageView *feeFirsrt, *feeSecond, *feeThird, *feeForth, *feeFifth;
    platform::ui::Label* evaluationContentLabel;
};
