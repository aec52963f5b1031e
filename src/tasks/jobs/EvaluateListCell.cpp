/*
 * Builds the evaluation row on one white card, 400 points high at y 10. It holds the customer's
 * picture and name, five stars with the score label beside them, three captioned rows of five
 * faces, and the customer's words under a divider. pictureRow creates each star and face and
 * writes it through a pointer into its member, so the accessors return the members in order from
 * first to fifth.
 */
#include "tasks/jobs/EvaluateListCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using platform::ui::ImageView;
using platform::ui::Label;

namespace {

// Makes a named picture, scaled to fit inside its square frame.
ImageView* picture(QWidget* parent, const char* name, const char* image, QRect frame) {
    auto* v = new ImageView(QLatin1String(image), parent);
    v->setObjectName(QLatin1String(name));
    v->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    v->setGeometry(frame);
    return v;
}

// Five pictures in a row from (x, y), `size` points each, `step` apart.
void pictureRow(QWidget* parent, const char* const names[5], const char* image, int x, int y,
                int size, int step, ImageView** out[5]) {
    // Names and slots are paired by index. Stars start at x 77, step 25, size 20, so they sit at
    // 77, 102, 127, 152 and 177; the last ends at 197, before the score label at 208. Faces start
    // at x 100, step 36, size 26, so the last ends at 270.
    for (int i = 0; i < 5; ++i)
        *out[i] = picture(parent, names[i], image, {x + i * step, y, size, size});
}

// Returned so a caller can change its frame. At 80 wide from x 15 it ends before the faces start
// at x 100.
Label* caption(QWidget* parent, const QString& text, int y) {
    auto* l = new Label(text, parent);
    l->setGeometry(15, y, 80, 26);
    l->setFontSize(15);
    l->setTextColor(QColor(102, 102, 102));
    return l;
}

}  // namespace

EvaluateListCell::EvaluateListCell(QWidget* parent)
    : platform::ui::TableViewCell(kReuseId, parent) {
    setObjectName(QStringLiteral("EvaluateListCell"));
    setBackgroundColor(QColor(232, 234, 235));
    auto* card = new platform::ui::View(this);
    card->setBackgroundColor(Qt::white);
    card->setGeometry(0, 10, 375, 400);

    evaluateListUserIconImageView =
        picture(card, "evaluateListUserIconImageView", "touxiang_moren@3x", {15, 15, 50, 50});
    // This text is the same on every row.
    evaluateListUserNameLabel = new Label(QStringLiteral("客户"), card);
    evaluateListUserNameLabel->setObjectName(QStringLiteral("evaluateListUserNameLabel"));
    evaluateListUserNameLabel->setGeometry(77, 14, 200, 24);
    evaluateListUserNameLabel->setFontSize(16, true);

    static const char* const starNames[5] = {"evaluateFiirstImageView", "evaluateSecondImageView",
                                             "evaluateThirdImageView", "evaluateForthImageView",
                                             "evaluateFifthImageView"};
    // Holds the addresses of the members, so pictureRow sets the members themselves rather than
    // local copies.
    ImageView** starSlots[5] = {&evaluateFiirstImageView, &evaluateSecondImageView,
                                &evaluateThirdImageView, &evaluateForthImageView,
                                &evaluateFifthImageView};
    pictureRow(card, starNames, kStarPicture, 77, 42, 20, 25, starSlots);
    scoreLabel = new Label(card);
    scoreLabel->setObjectName(QStringLiteral("scoreLabel"));
    scoreLabel->setGeometry(208, 38, 80, 28);
    scoreLabel->setFontSize(16, true);
    scoreLabel->setTextColor(QColor(255, 140, 0));

    auto* line = new platform::ui::View(card);
    line->setBackgroundColor(QColor(232, 232, 232));
    line->setGeometry(15, 80, 345, 1);

    static const char* const attitudeNames[5] = {
        "attitudeFirstImageView", "attitudeSecondImageView", "attitudeThirdImageView",
        "attitudeForthImageView", "attitudeFifthImageView"};
    ImageView** attitudeSlots[5] = {&attitudeFirstImageView, &attitudeSecondImageView,
                                    &attitudeThirdImageView, &attitudeForthImageView,
                                    &attitudeFifthImageView};
    caption(card, QStringLiteral("服务态度"), 96);
    pictureRow(card, attitudeNames, kFacePicture, 100, 96, 26, 36, attitudeSlots);

    static const char* const speedNames[5] = {"speedFirst", "speedSecond", "speedThird",
                                              "speedForth", "speedFifth"};
    ImageView** speedSlots[5] = {&speedFirst, &speedSecond, &speedThird, &speedForth, &speedFifth};
    caption(card, QStringLiteral("服务速度"), 138);
    pictureRow(card, speedNames, kFacePicture, 100, 138, 26, 36, speedSlots);

    static const char* const feeNames[5] = {"feeFirsrt", "feeSecond", "feeThird", "feeForth",
                                            "feeFifth"};
    ImageView** feeSlots[5] = {&feeFirsrt, &feeSecond, &feeThird, &feeForth, &feeFifth};
    caption(card, QStringLiteral("服务费用"), 180);
    pictureRow(card, feeNames, kFacePicture, 100, 180, 26, 36, feeSlots);

    auto* line2 = new platform::ui::View(card);
    line2->setBackgroundColor(QColor(232, 232, 232));
    line2->setGeometry(15, 224, 345, 1);
    auto* said = caption(card, QStringLiteral("评价内容"), 236);
    // Widened from the 80 points caption() sets, because nothing sits to its right.
    said->setGeometry(15, 236, 120, 26);
    evaluationContentLabel = new Label(card);
    evaluationContentLabel->setObjectName(QStringLiteral("evaluationContentLabel"));
    // Ends at 268 + 120 = 388, inside the 400-point card.
    evaluationContentLabel->setGeometry(15, 268, 345, 120);
    evaluationContentLabel->setNumberOfLines(0);
    evaluationContentLabel->setVerticalAlignment(Label::VerticalAlignment::Top);
    evaluationContentLabel->setFontSize(16);
}

// The order matters: mark colours the first count entries, so index 0 must be the leftmost view.
QList<ImageView*> EvaluateListCell::stars() const {
    return {evaluateFiirstImageView, evaluateSecondImageView, evaluateThirdImageView,
            evaluateForthImageView, evaluateFifthImageView};
}
QList<ImageView*> EvaluateListCell::attitudeFaces() const {
    return {attitudeFirstImageView, attitudeSecondImageView, attitudeThirdImageView,
            attitudeForthImageView, attitudeFifthImageView};
}
QList<ImageView*> EvaluateListCell::speedFaces() const {
    return {speedFirst, speedSecond, speedThird, speedForth, speedFifth};
}
QList<ImageView*> EvaluateListCell::feeFaces() const {
    return {feeFirsrt, feeSecond, feeThird, feeForth, feeFifth};
}
