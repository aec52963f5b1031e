#pragma once
// The service provider's identity form: name, ID-card number, years of service (picked
// from "1年".."5年以上"), city (picked from "郑州"), password and repeated password. The
// next button runs the twelve checks, each on its own, and pushes the provider's photo
// screen with the values and the fixed city code "410100". No request is made here.

#include <QPointer>
#include <QStringList>

#include "platform/ui/CustomAlertView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewController.h"

class QLineEdit;
class ServicemanInforCell;
namespace application {
class TableView;
}
namespace platform {
class Timer;
}
namespace platform::ui {
class Button;
}

class InderntifyInformationViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    static inline const QString kCityCode = QStringLiteral("410100");
    static constexpr int kKeyboardLift = 120;
    static constexpr int kAnimationMs = 300;

    explicit InderntifyInformationViewController(QObject* parent = nullptr);
    ~InderntifyInformationViewController() override;

    ServicemanInforCell* cell = nullptr;
    QPointer<platform::ui::CustomAlertView> pickerAlert;
    QPointer<QWidget> backView;
    QStringList pickerArray;
    QString mark;

    platform::ui::Button* nextStepButton() const { return nextStepButton_; }
    platform::ui::PickerView* openPicker() const { return picker_; }

    void viewSettingAtOnce();
    void addTapGesture();
    void tap1Click();  // years
    void tap2Click();  // city
    void useUIPickerViewController();
    void pickerViewDidSelectRow(int row);
    void nextStepButtonAction();
    void textFieldDidBeginEditing(QLineEdit* field);
    bool textFieldShouldReturn(QLineEdit* field);

  protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void open(const QString& which, const QStringList& rows, QLineEdit* field);
    void moveView(int y);
    void toast(const QString& text);
    void prompt(const QString& text);

    application::TableView* tableView_ = nullptr;
    platform::ui::Button* nextStepButton_ = nullptr;
    QPointer<platform::ui::PickerView> picker_;
    std::unique_ptr<platform::Timer> animation_;
};
