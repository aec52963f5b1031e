#include "centre/NewPrizeGivingRecommendViewController.h"

#include <QWidget>

NewPrizeGivingRecommendViewController::NewPrizeGivingRecommendViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void NewPrizeGivingRecommendViewController::viewDidLoad() {
    view()->setObjectName("NewPrizeGivingRecommendViewController");
    
}
