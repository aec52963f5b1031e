#pragma once
// The district picker: a panel with a title bar ("取消", "确定") and a picker of three
// columns (province, city, district) over a dimmed backdrop that covers the whole window.
// It reads the district list each time it opens and hands the confirmed choice to
// `ActionDistrictViewSelectBlock`: the text (province name then district name) and the
// choice dictionary of six keys. A tap on the backdrop confirms too; "取消" closes
// without calling back. One panel per opening; it deletes itself once closed.
//
// Widgets: "GPDateView" (the panel), "handerView" (the backdrop), "titleView",
// "cancelButton" ("取消"), "confirmButton" ("确定"), "pickerView".

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "application/DistrictList.h"

namespace platform {
class Timer;
}
namespace platform::ui {
class Button;
class PickerView;
}  // namespace platform::ui

class GPDateView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kAnimationMs = 300;
    static constexpr int kRowHeight = 70;
    static constexpr int kTitleHeight = 40;

    using SelectBlock = std::function<void(const QString& text, const QVariantMap& choice)>;

    // Only the frame's size counts: the panel is 20 points narrower than it, as tall, and
    // centred on the window. `data` is kept and not read.
    GPDateView(const QRect& frame, const QVariant& data = QVariant());
    ~GPDateView() override;

    SelectBlock ActionDistrictViewSelectBlock;

    // Loads the district list, builds the title bar and the picker and opens the panel
    // over the window of `anyWidgetInWindow` (or the key window).
    void showPickerView(QWidget* anyWidgetInWindow = nullptr);
    void btnDown();        // "确定"
    void btnDownCancel();  // "取消"
    void dismiss();        // confirm, animated
    void dismiss(bool animated);

    platform::ui::PickerView* pickerView();
    QWidget* titleView();
    platform::ui::Button* handerView() const { return handerView_; }
    bool isOpen() const { return state_ == State::Open; }

    // The picker's data source, as the panel answers it.
    int numberOfRowsInComponent(int component);
    QString titleForRow(int row, int component) const;
    void didSelectRow(int row, int component);

    double ViewWidth = 0, ViewHeight = 0;
    DistrictList districtDict;
    QList<Division> ProvinceArray, CityArray, districtArray;

  private:
    enum class State { Created, Open, Closing, Removed };
    void close(bool animated);
    void step();

    QVariant data_;
    QPointer<QWidget> cover_;
    platform::ui::Button* handerView_ = nullptr;
    platform::ui::PickerView* picker_ = nullptr;
    QWidget* titleView_ = nullptr;
    State state_ = State::Created;
    std::unique_ptr<platform::Timer> frames_;
    qint64 animationStart_ = 0;
    bool opening_ = true;
};
