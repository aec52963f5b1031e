#include "centre/NewPrizeGivingRecommendViewController.h"

#include <QWidget>

NewPrizeGivingRecommendViewController::NewPrizeGivingRecommendViewController(QObject* parent)
    : platform::ui::ViewController(parent) {}

void NewPrizeGivingRecommendViewController::viewDidLoad() {
    setTitle(QString::fromUtf8("推荐有奖"));
}
