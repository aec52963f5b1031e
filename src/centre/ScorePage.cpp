/*
 * Lays out the shared score page: a white panel with the score in a ring, two tab buttons side by
 * side, and the two child lists stacked in one frame below. Choosing a tab changes only which list
 * is in front and the buttons' colours. number records which list is in front, and changeButton
 * reads it to decide what a tap means.
 */
#include "centre/ScorePage.h"

#include "centre/CentreWidgets.h"
#include "centre/ScoreHistoryList.h"
#include "centre/ScoreRulesList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

ScorePage::ScorePage(Config config, QObject* parent)
    : RequestScreen(parent), config_(std::move(config)) {}

platform::ui::Button* ScorePage::tabButton(const QString& name, const QString& title, int x) {
    auto* button = new platform::ui::Button(title, view());
    button->setObjectName(name);
    button->setTitleColor(Qt::black);
    button->setFontSize(16);
    // Each tab takes half the view's width. On a 375-wide view both tabs are 187 wide, and the
    // rules tab starts at x 187.
    const int half = view()->width() / 2;
    button->setGeometry(x, kTabTop, half, kTabHeight);
    connect(button, &QAbstractButton::clicked, this, [this, button] { changeButton(button); });
    return button;
}

platform::ui::Button* ScorePage::historyButton() {
    // The button is made on the first call and kept, so viewDidLoad and select can both ask for it
    // without making a second one.
    if (!historyButton_)
        historyButton_ = tabButton(config_.historyButtonName, config_.historyTitle, 0);
    return historyButton_;
}

platform::ui::Button* ScorePage::rulesButton() {
    if (!rulesButton_)
        rulesButton_ =
            tabButton(config_.rulesButtonName, QString::fromUtf8(kRulesTitle), view()->width() / 2);
    return rulesButton_;
}

void ScorePage::viewDidLoad() {
    setTitle(config_.title);
    centre::setBackButton(this, [this] { back(); });
    auto* root = static_cast<platform::ui::View*>(view());
    root->setBackgroundColor(centre::pageGrey());

    // The score, large, on a white panel under the navigation bar.
    auto* panel = new platform::ui::View(root);
    panel->setObjectName(QStringLiteral("scoreView"));
    panel->setBackgroundColor(Qt::white);
    panel->setGeometry(0, 64, root->width(), 176);
    auto* ring = new platform::ui::View(panel);
    ring->setBorder(4, centre::yellow());
    ring->setCornerRadius(60);
    // Centres the 120-point ring: on a 375-wide view it sits at x 127.
    ring->setGeometry((root->width() - 120) / 2, 22, 120, 120);
    valueLabel_ = centre::makeLabel(ring, config_.valueName, QString(), 40, QColor(240, 110, 20),
                                    Qt::AlignHCenter);
    valueLabel_->setGeometry(0, 22, 120, 56);
    centre::makeLabel(ring, {}, config_.caption, 13, centre::greyText(), Qt::AlignHCenter)
        ->setGeometry(0, 76, 120, 20);

    historyButton()->setBackgroundColor(centre::yellow());
    rulesButton()->setBackgroundColor(Qt::white);
    valueLabel_->setText(QString::asprintf("%.f", config_.value()));
    // For example, a score of 12345.6 prints as "12346", which is five characters, so the font
    // drops to size 26.
    if (valueLabel_->text().size() > 4) valueLabel_->setFontSize(26);  // still inside the ring
    number = 0;

    const QRect listFrame(0, kListTop, root->width(), root->height() - kListTop);
    // The rules list is shown first and the history second, so the history ends up in front,
    // matching number 0 and the yellow history tab.
    QWidget* rules = rulesList()->view();
    rules->setParent(root);
    rules->setGeometry(listFrame);
    rules->show();
    QWidget* history = historyList()->view();
    history->setParent(root);
    history->setGeometry(listFrame);
    history->show();
    setWarningView();
}

QList<platform::ui::ViewController*> ScorePage::childViewControllersForAppearance() const {
    auto* self = const_cast<ScorePage*>(this);
    // Both child lists receive appearance calls; the history list's request in viewWillAppear
    // depends on this.
    return {self->historyList(), self->rulesList()};
}

void ScorePage::changeButton(QAbstractButton* tapped) {
    const QString title = tapped->text();
    // While the rules are in front, any title but the rules title brings the history forward.
    // Otherwise only the history title does, so tapping the tab already shown reselects it
    // unchanged.
    if (number == 1)
        select(title != QString::fromUtf8(kRulesTitle));
    else
        select(title == config_.historyTitle);
}

void ScorePage::select(bool history) {
    QWidget* front = history ? historyList()->view() : rulesList()->view();
    front->raise();
    historyButton()->setBackgroundColor(history ? centre::yellow() : QColor(Qt::white));
    rulesButton()->setBackgroundColor(history ? QColor(Qt::white) : centre::yellow());
    number = history ? 0 : 1;
}

void ScorePage::back() { askPop(); }
