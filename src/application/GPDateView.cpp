/*
 * Shows a three-column province, city and district picker as a centred panel over a dimmed cover
 * that fills a window, and hands the confirmed rows to ActionDistrictViewSelectBlock.
 * showPickerView loads the list, builds the title bar and picker lazily, reparents the panel into
 * a PickerCover overlay and fades it in with a 30 ms timer that drives step. The picker asks
 * numberOfRowsInComponent for each column, and that call also refreshes CityArray and
 * districtArray from the current selection, so titleForRow relies on it having run first. State
 * goes Created, Open, Closing, Removed; dismiss and close act only while Open, and deleting the
 * cover deletes the panel with it.
 */
#include "application/GPDateView.h"

#include <QCloseEvent>
#include <QPainter>

#include "platform/clock/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
// The layer that holds the backdrop and the panel above everything in the window.
class PickerCover : public QWidget {
  public:
    explicit PickerCover() { setObjectName(QStringLiteral("districtPickerCover")); }

  protected:
    // Closed from outside (its screen went): the panel closes as "取消" does.
    void closeEvent(QCloseEvent* event) override {
        // Only direct children are searched, so only panels placed on this cover are closed;
        // btnDownCancel closes without calling the select block and does nothing for a panel that
        // is not Open.
        for (auto* panel : findChildren<GPDateView*>(QString(), Qt::FindDirectChildrenOnly))
            panel->btnDownCancel();
        // Accepting lets the cover itself go on closing once its panels have started closing.
        event->accept();
    }
    void resizeEvent(QResizeEvent*) override {
        // The backdrop is kept at the cover's full size and each panel is recentred, e.g. a
        // 355x300 panel on a 375x667 cover moves to (10, 183).
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->objectName() == QLatin1String("handerView")) child->setGeometry(rect());
            if (auto* panel = qobject_cast<GPDateView*>(child))
                panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
        }
    }
};
}  // namespace

// The frame's origin is ignored: a 375x300 frame gives a 355x300 panel, which showPickerView then
// centres on the cover.
GPDateView::GPDateView(const QRect& frame, const QVariant& data) : data_(data) {
    setObjectName(QStringLiteral("GPDateView"));
    ViewWidth = frame.width() - 20;
    ViewHeight = frame.height();
    resize(int(ViewWidth), int(ViewHeight));
    // The white fill makes the panel opaque over the semi-transparent backdrop.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

GPDateView::~GPDateView() = default;

// Built once and cached in titleView_, so later calls return the same bar; the two 80-point
// buttons sit at each end, e.g. confirm at x 275 on a 355-wide panel.
QWidget* GPDateView::titleView() {
    if (titleView_) return titleView_;
    auto* bar = new View(this);
    bar->setObjectName(QStringLiteral("titleView"));
    bar->setBackgroundColor(QColor(245, 245, 245));
    bar->setGeometry(0, 0, int(ViewWidth), kTitleHeight);
    auto* cancel = new Button(QStringLiteral("取消"), bar);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFontSize(18, true);
    cancel->setTitleColor(QColor(120, 120, 120));
    cancel->setGeometry(0, 0, 80, kTitleHeight);
    // Cancel goes to btnDownCancel, which closes without the callback, while confirm goes through
    // dismiss, which calls the select block first.
    connect(cancel, &QAbstractButton::clicked, this, &GPDateView::btnDownCancel);
    auto* confirm = new Button(QStringLiteral("确定"), bar);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setFontSize(18, true);
    confirm->setTitleColor(QColor(253, 160, 0));
    confirm->setGeometry(int(ViewWidth) - 80, 0, 80, kTitleHeight);
    connect(confirm, &QAbstractButton::clicked, this, &GPDateView::btnDown);
    titleView_ = bar;
    return bar;
}

// Built once; it fills the panel below the title bar, e.g. 260 high on a 300-high panel, and its
// data-source lambdas answer from this panel's arrays.
PickerView* GPDateView::pickerView() {
    if (picker_) return picker_;
    picker_ = new PickerView(this);
    picker_->setNumberOfComponents(3);
    picker_->setRowHeight(kRowHeight);
    picker_->setAutoFillBackground(true);
    picker_->setGeometry(0, kTitleHeight, int(ViewWidth), int(ViewHeight) - kTitleHeight);
    picker_->setDataSource([this](int component) { return numberOfRowsInComponent(component); },
                           [this](int row, int component) { return titleForRow(row, component); });
    connect(picker_, &PickerView::didSelectRow, this, &GPDateView::didSelectRow);
    return picker_;
}

// Has a side effect: column 1 copies the sub-list of the row chosen in column 0 into CityArray,
// and column 2 copies from CityArray into districtArray. With no picker or an out-of-range
// selection the level is cleared and has 0 rows, which leaves every level below it empty too.
int GPDateView::numberOfRowsInComponent(int component) {
    switch (component) {
        case 0:
            return int(ProvinceArray.size());
        case 1: {
            const int r0 = picker_ ? picker_->selectedRowInComponent(0) : -1;
            if (r0 < 0 || r0 >= ProvinceArray.size()) {
                CityArray.clear();
                return 0;
            }
            CityArray = ProvinceArray[r0].sub;
            return int(CityArray.size());
        }
        case 2: {
            const int r1 = picker_ ? picker_->selectedRowInComponent(1) : -1;
            if (r1 < 0 || r1 >= CityArray.size()) {
                districtArray.clear();
                return 0;
            }
            districtArray = CityArray[r1].sub;
            return int(districtArray.size());
        }
        default:
            return 0;
    }
}

// The list is picked before the range check, but any component outside 0 to 2 or any row outside
// the list returns an empty title.
QString GPDateView::titleForRow(int row, int component) const {
    const QList<Division>* list = component == 0   ? &ProvinceArray
                                  : component == 1 ? &CityArray
                                                   : &districtArray;
    if (component < 0 || component > 2 || row < 0 || row >= list->size()) return QString();
    return (*list)[row].name;
}

// Column 1 is reloaded before column 2 because that reload rebuilds CityArray, which column 2 then
// reads; a pick in column 2 reloads nothing.
void GPDateView::didSelectRow(int row, int component) {
    Q_UNUSED(row);
    if (component == 0) {
        picker_->reloadComponent(1);
        picker_->reloadComponent(2);
    } else if (component == 1) {
        picker_->reloadComponent(2);
    }
}

// Only a panel still in Created opens, so a second call after a successful opening is ignored; the
// list is loaded before pickerView so its first queries see the provinces.
void GPDateView::showPickerView(QWidget* anyWidgetInWindow) {
    if (state_ != State::Created) return;
    districtDict = DistrictList::load();
    ProvinceArray = districtDict.provinces();
    titleView();
    pickerView();

    PhoneWindow* window = PhoneWindow::forWidget(anyWidgetInWindow);
    // With no window the call ends with the state still Created, so a later call can try again.
    if (!window) return;
    auto* cover = new PickerCover;
    handerView_ = new Button(cover);
    handerView_->setObjectName(QStringLiteral("handerView"));
    handerView_->setBackgroundColor(QColor(0, 0, 0, 77));
    // A tap on the backdrop confirms the current rows through dismiss instead of cancelling.
    connect(handerView_, &QAbstractButton::clicked, this, [this] { dismiss(); });
    // Reparenting makes the cover the panel's owner, so the cover's deleteLater in step and close
    // removes the panel as well.
    setParent(cover);
    cover_ = cover;
    window->addOverlay(cover, anyWidgetInWindow);
    // Backdrop and panel are placed after addOverlay so they use the cover's size as placed; later
    // size changes go through PickerCover::resizeEvent.
    handerView_->setGeometry(cover->rect());
    move((cover->width() - width()) / 2, (cover->height() - height()) / 2);
    show();
    raise();
    // Reloading once everything is in place lets columns 1 and 2 read the selection already made
    // in column 0.
    picker_->reloadAllComponents();

    // Opening: from transparent to opaque in 0.3 s.
    state_ = State::Open;
    setAlpha(this, 0);
    opening_ = true;
    animationStart_ = platform::Clock::shared().nowMs();
    frames_ = std::make_unique<platform::Timer>(this);
    frames_->start(30, true, [this] { step(); });
}

// t is the share of 300 ms elapsed, clamped to 1: at 150 ms alpha is 0.5 both ways, and the last
// tick always lands exactly on opaque or transparent.
void GPDateView::step() {
    const double t =
        std::min(1.0, double(platform::Clock::shared().nowMs() - animationStart_) / kAnimationMs);
    setAlpha(this, opening_ ? t : 1 - t);
    if (t < 1) return;
    frames_->stop();
    // Only a fade-out ends in removal; a finished fade-in just stops the timer.
    if (!opening_) {
        state_ = State::Removed;
        if (cover_) cover_->deleteLater();  // takes the panel with it
    }
}

void GPDateView::btnDown() { dismiss(); }

void GPDateView::btnDownCancel() { close(true); }

void GPDateView::dismiss() { dismiss(true); }

// Rows outside their list give a default Division, so its name and code are empty; the text joins
// province and district names and leaves the city out.
void GPDateView::dismiss(bool animated) {
    if (state_ != State::Open) return;
    const int r0 = picker_->selectedRowInComponent(0);
    const int r1 = picker_->selectedRowInComponent(1);
    const int r2 = picker_->selectedRowInComponent(2);
    // A missing level (an incomplete list) hands back empty texts.
    const Division province = r0 >= 0 && r0 < ProvinceArray.size() ? ProvinceArray[r0] : Division();
    const Division city = r1 >= 0 && r1 < CityArray.size() ? CityArray[r1] : Division();
    const Division district = r2 >= 0 && r2 < districtArray.size() ? districtArray[r2] : Division();
    const QString text = province.name + district.name;
    const QVariantMap choice{
        {QStringLiteral("DistrictSelectProvince"), province.name},
        {QStringLiteral("DistrictSelectProvinceCode"), province.code},
        {QStringLiteral("DistrictSelectCity"), city.name},
        {QStringLiteral("DistrictSelectCityCode"), city.code},
        {QStringLiteral("DistrictSelectProvinceSub"), district.name},
        {QStringLiteral("DistrictSelectProvinceSubCode"), district.code},
    };
    // The select block may delete the panel, so close runs only if the QPointer still holds it.
    QPointer<GPDateView> self(this);
    if (ActionDistrictViewSelectBlock) ActionDistrictViewSelectBlock(text, choice);
    if (self) close(animated);
}

void GPDateView::close(bool animated) {
    if (state_ != State::Open) return;
    state_ = State::Closing;
    // Backdrop and panel are disabled at once so no second tap can confirm or cancel during the
    // fade-out.
    if (handerView_) handerView_->setEnabled(false);
    setEnabled(false);
    if (!animated) {
        state_ = State::Removed;
        if (cover_) cover_->deleteLater();
        return;
    }
    opening_ = false;
    animationStart_ = platform::Clock::shared().nowMs();
    // The opening timer is reused; a close during the fade-in restarts from fully opaque, because
    // step computes alpha as 1 - t from the new start time.
    if (!frames_) frames_ = std::make_unique<platform::Timer>(this);
    frames_->start(30, true, [this] { step(); });
}
