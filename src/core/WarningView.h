#pragma once
// The warning view of a screen: a small rounded grey box with one centred label,
// invisible (alpha 0) until a message fades in over 2 s; then it vanishes at once.
// While invisible it stays in place and takes no input.

#include <QLabel>
#include <QWidget>

#include "platform/clock/Clock.h"

class QGraphicsOpacityEffect;

class WarningView : public QWidget {
    Q_OBJECT
public:
    enum class Size { Normal, Tall };  // 30 points high, or 40 on the taller screens

    // Builds the view on `screenView`: 150 wide, centred, its top `offsetFromCentre`
    // points from the centre of the view (-50: above it).
    static WarningView* create(QWidget* screenView, Size size = Size::Normal,
                               int offsetFromCentre = -50);

    QLabel* warningText() const { return label_; }
    void showMessage(const QString& text);
    double alpha() const;
    bool isShowingMessage() const { return fade_.isActive(); }

private:
    WarningView(QWidget* parent, Size size, int offsetFromCentre);
    void setAlpha(double a);
    void place();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* label_;
    QGraphicsOpacityEffect* opacity_;
    platform::Timer fade_;
    qint64 fadeStart_ = 0;
    double fadeFrom_ = 0;
    int offset_;
    Size size_;
};
