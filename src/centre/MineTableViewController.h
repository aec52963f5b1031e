#pragma once
// The mine page ("我的"), the entry of the personal centre. A header with the courier's role,
// name, phone, head photo and figures, then a menu of help pages and sub-pages; each tap area
// and row opens a new screen. The table has two sections: the 390-point header, and 75-point
// menu rows, 7 of them when PostmanImformationHelper::typeId is 0, else 6.
//
// - The courier record comes from "/profile" (no overlay, no watchdog), asked on every
//   appearance. A good reply sets the header and the menu and writes postmanPoints,
//   mineTypeId and postmanCredit; a reply whose "state" is not 0, or without a courier
//   record, changes nothing (the page and the holder keep the last good record). Before the
//   first good reply everything reads as a junior courier's with zero figures.
// - Roles: `type` 1 a service provider ("本地服务商"), `type` other than 1 with `profession`
//   1 a full-time courier ("专职跑客", the money area shows "本月统计" and hides the
//   balance), anyone else a junior courier ("初级跑客").
// - Beijing: PostmanImformationHelper::postmanCity is exactly "北京市". The page settles it
//   once, when its view loads, by reverse geocoding the courier's position; a result that
//   comes after the page first disappeared is dropped.
// - The profile area asks for the account password (a pop-up with a password field);
//   "/postman/verify" (overlay, 30 s watchdog) answering `verify` 1 opens the profile page,
//   anything else shows "密码错误, 请重新输入" for 1 s (a refusal's own "msg" where it brings
//   one: too many tries, say); a failure, or an answer that never came, shows its warning
//   ("数据请求失败", or the time-out) and the courier may check again: the check changes
//   nothing. The password is never logged. One check is in flight at a
//   time; its reply acts only while the page is on top and has not disappeared since the
//   check was sent.
//
// Widget names: mineTableView; the header's (MineDetailCell) and the rows' (MineDownCell);
// leftBarButtonItem (back), rightBarButtonItem (settings); in the password pop-up
// alertTextField0, alertAction0 ("取消"), alertAction1 ("确定").

#include <QPointer>

#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"
#include "core/records/returnRegisterModel.h"
#include "platform/location/ReverseGeocoder.h"

class MineDetailCell;
class MineDownCell;

namespace platform {
class RequestManager;
}
namespace platform::ui {
class AlertController;
class TableView;
}  // namespace platform::ui

class MineTableViewController : public RequestScreen {
    Q_OBJECT
  public:
    static inline const char* kWrongPassword = "密码错误, 请重新输入";
    static inline const char* kBeijing = "北京市";

    explicit MineTableViewController(QObject* parent = nullptr);

    void backClick();
    void SetupClick();  // pushes a new settings page

    // The table by sections: 0 the header, 1 the menu.
    static int numberOfSections() { return 2; }
    static int numberOfRowsInSection(int section);
    static int heightForRowInSection(int section);
    void didSelectRow(int section, int row);

    // The header's tap areas and button.
    void tapBalanceClick();
    void tapCreditValuesClick();
    void tapIntegralClick();
    void tapFeedbackRateClick();
    void tapMineLoginClick();
    void allOrderListClick();

    // The menu row's title and picture, by the record's type; empty for a row without one.
    static QString rowTitle(qint64 type, int row);
    static QString rowImage(qint64 type, int row);

    void setNetWorkMine();
    // The profile request's success routine, with the parsed reply.
    void handleProfile(const QJsonValue& reply);
    // The password check with the typed text, and its success routine.
    void verifyPassword(const QString& password);
    void handleVerify(const QJsonValue& reply);

    void setGeoCodeSearch();
    void onGetReverseGeoCodeResult(platform::ReverseGeocoder* searcher,
                                   const platform::ReverseGeoCodeResult& result, int errorCode);

    static bool inBeijing();

    returnRegisterModel retModel;
    QPointer<MineDetailCell> cell;
    platform::ReverseGeocoder* search = nullptr;
    platform::RequestManager* mineManager = nullptr;
    platform::RequestManager* passwordManager = nullptr;
    platform::ui::TableView* mineTableView = nullptr;
    QPointer<platform::ui::AlertController> passwordAlert;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

  private:
    void configureHeader(MineDetailCell* header);
    void configureRow(MineDownCell* row, int index);
    void openWebPage(const QString& path, const QString& title);
    void push(platform::ui::ViewController* next);
    qint64 recordType() const;
    qint64 recordProfession() const;

    // Says the password was wrong (or `text`, a refusal's own words), on the page as it is
    // shown.
    void sayWrongPassword(const QString& text = QString());

    // The password check, one at a time; the serial of the last one sent (a reply of an
    // older one, or of one sent before the page last disappeared, is dropped).
    changes::Guard verify_{QStringLiteral("密码验证")};
    quint64 verifySerial_ = 0;
};
