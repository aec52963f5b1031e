#include "centre/NewPrizeGivingRecommendViewController.h"

NewPrizeGivingRecommendViewController::NewPrizeGivingRecommendViewController(QObject* parent) : platform::ui::ViewController(parent) {}

void NewPrizeGivingRecommendViewController::viewDidLoad() {
    view()->setObjectName("NewPrizeGivingRecommendViewController");
    
}
