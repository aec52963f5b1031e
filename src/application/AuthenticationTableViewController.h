#pragma once
// The errand runner's identity form: one row (AuthenticationCell) with name, ID-card
// number, city with district, password and repeated password. "下一步" (on touch-down)
// runs the twelve checks of the form, each on its own, and pushes the photo screen with
// the typed values when everything holds. The form makes no request and stores nothing.

#include <QPointer>

#include "application/GPDateView.h"
#include "platform/ui/ViewController.h"

class AuthenticationCell;
class QLineEdit;
namespace application {
class TableView;
}

class AuthenticationTableViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    explicit AuthenticationTableViewController(QObject* parent = nullptr);

    AuthenticationCell* cell = nullptr;

    void backHomepageClick();
    void tap1Click();  // opens the district picker
    void nextClick();
    bool textFieldShouldBeginEditing(QLineEdit* field);
    bool textFieldShouldReturn(QLineEdit* field);
    void keyboardDidHide();

    // The city text handed to the photo screen: every "市" becomes "_", then the two
    // leading spaces of the label are dropped.
    static QString cityForUpload(const QString& cityLabelText);

    // The picker opened last (while it is open).
    GPDateView* districtPicker() const { return picker_; }

  protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void toast(const QString& text);
    void prompt(const QString& text);
    application::TableView* table_ = nullptr;
    QPointer<GPDateView> picker_;
};
