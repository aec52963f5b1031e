/*
 * Drives the mine page. viewDidLoad builds the table, registers the header and row cells, wires
 * each new header's tap areas to this page, maps the table's flat row list onto two sections and
 * starts reverse geocoding once. Every appearance asks for the profile again; a good reply
 * replaces retModel, writes three figures to the shared holder and reloads the table. The header,
 * the menu and the taps all read retModel through recordType and recordProfession, so they act as
 * type 0 and profession 0 until a record arrives. The password check goes through changes::send;
 * verify_ and verifySerial_ decide whether its reply may still act.
 */
#include "centre/MineTableViewController.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QWidget>

#include "centre/BalanceAndCardViewController.h"
#include "centre/BriskoViewController.h"
#include "centre/CentreWidgets.h"
#include "centre/CentrePictures.h"
#include "centre/CreditViewController.h"
#include "centre/IntegralViewController.h"
#include "centre/MineDetailCell.h"
#include "centre/MineDownCell.h"
#include "centre/MonthStatisticsViewController.h"
#include "centre/NewPrizeGivingRecommendViewController.h"
#include "centre/PersonCenterTableViewController.h"
#include "centre/RecommendController.h"
#include "centre/SettingTableViewController.h"
#include "centre/SuggestController.h"
#include "core/RequestScreen.h"
#include "core/Endpoints.h"
#include "core/PostmanImformationHelper.h"
#include "core/Singletonbrko.h"
#include "core/records/ReturnPasswordModel.h"
#include "dispatch/lists/ListViewController.h"
#include "platform/log/Log.h"
#include "platform/net/Mapper.h"
#include "platform/net/RequestManager.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"
#include "tasks/BusinessDetailViewController.h"

namespace {

// title is UTF-8 text shown in the row and used as the web page's title; image is a picture name
// read as Latin-1.
struct MenuRow {
    const char* title;
    const char* image;
};

// The order must match the cases of didSelectRow's type-0 switch: moving an entry here without
// moving its case opens the wrong page under that title.
const MenuRow kCourierMenu[] = {
    {"跑客手册", "shouce_icon@3x"},
    {"使用须知", "wode_shiyong_icon@3x"},
    {"服务条款", "wode_fuwu_icon@3x"},
    {"常见问题", "wode_changjianwenti_icon@3x"},
    {"有奖推荐", "wode_youjiangtuijian_icon@3x"},
    {"建议反馈", "wode_jianyi_icon@3x"},
    {"关于我们", "wode_guanyuwomen_icon@3x"},
};
// Matches the second switch of didSelectRow, cases 0 to 5, in the same way.
const MenuRow kProviderMenu[] = {
    {"服务须知", "wode_shiyong_icon@3x"},
    {"服务条款", "wode_fuwu_icon@3x"},
    {"服务常见问题", "wode_changjianwenti_icon@3x"},
    {"有奖推荐", "wode_youjiangtuijian_icon@3x"},
    {"建议反馈", "wode_jianyi_icon@3x"},
    {"关于我们", "wode_guanyuwomen_icon@3x"},
};

// Type 0 uses the courier list, and any other type uses the provider list. An index outside the
// list gives nullptr: type 0 with row 7 is null, and type 2 with row 3 is the provider list's
// fourth entry. The bounds 7 and 6 are the array lengths and must change with them.
const MenuRow* menuRow(qint64 type, int row) {
    if (type == 0) return row >= 0 && row < 7 ? &kCourierMenu[row] : nullptr;
    return row >= 0 && row < 6 ? &kProviderMenu[row] : nullptr;
}

// The table shows both sections as one list: the header is its first row.
constexpr int kHeaderRow = 0;

}  // namespace

MineTableViewController::MineTableViewController(QObject* parent) : RequestScreen(parent) {}

// Counts menu rows from the shared holder's typeId, not from retModel. rowTitle and rowImage
// return empty for any index beyond the record type's list, so such a row shows blank.
int MineTableViewController::numberOfRowsInSection(int section) {
    if (section == 0) return 1;
    return PostmanImformationHelper::manager().typeId == 0 ? 7 : 6;
}

// Any section other than 0 gets the menu row height.
int MineTableViewController::heightForRowInSection(int section) {
    return section == 0 ? MineDetailCell::kHeight : MineDownCell::kHeight;
}

// An exact string match. Until a geocoding result arrives, postmanCity holds whatever the shared
// holder already had.
bool MineTableViewController::inBeijing() {
    return PostmanImformationHelper::manager().postmanCity == QString::fromUtf8(kBeijing);
}

QString MineTableViewController::rowTitle(qint64 type, int row) {
    const MenuRow* item = menuRow(type, row);
    return item ? QString::fromUtf8(item->title) : QString();
}

QString MineTableViewController::rowImage(qint64 type, int row) {
    const MenuRow* item = menuRow(type, row);
    return item ? QString::fromLatin1(item->image) : QString();
}

// With no courier record this gives 0, so the menu and the taps behave as a courier's.
qint64 MineTableViewController::recordType() const {
    return retModel.postman ? retModel.postman->type : 0;
}

qint64 MineTableViewController::recordProfession() const {
    return retModel.postman ? retModel.postman->profession : 0;
}

void MineTableViewController::viewDidLoad() {
    setTitle(QString::fromUtf8("我的"));
    centre::setBackButton(this, [this] { backClick(); });
    navigationItem()->setRightBarButtonItem(platform::ui::BarButtonItem::withImage(
        QStringLiteral("set_btn@2x"), [this] { SetupClick(); }));

    // The table starts 64 points down, below the navigation bar, and fills the rest of the phone
    // window.
    mineTableView = new platform::ui::TableView(view());
    mineTableView->setObjectName(QStringLiteral("mineTableView"));
    mineTableView->setBackgroundColor(centre::pageGrey());
    mineTableView->setGeometry(0, 64, platform::ui::PhoneWindow::kWidth,
                               platform::ui::PhoneWindow::kHeight - 64);
    // Tap areas are wired only when a header is created. configureHeader runs on every dequeue and
    // connects nothing, so reloading does not stack duplicate actions on one header.
    mineTableView->registerCell(QString::fromLatin1(MineDetailCell::kIdentifier), [this] {
        auto* header = new MineDetailCell;
        using platform::ui::TapGesture;
        TapGesture::attach(header->balanceView, [this] { tapBalanceClick(); });
        TapGesture::attach(header->creditValuesView, [this] { tapCreditValuesClick(); });
        TapGesture::attach(header->integralView, [this] { tapIntegralClick(); });
        TapGesture::attach(header->feedbackRateView, [this] { tapFeedbackRateClick(); });
        TapGesture::attach(header->mineLoginView, [this] { tapMineLoginClick(); });
        connect(header->allOrderList, &QAbstractButton::clicked, this,
                [this] { allOrderListClick(); });
        return header;
    });
    mineTableView->registerCell(QString::fromLatin1(MineDownCell::kIdentifier),
                                [] { return new MineDownCell; });
    // The flat list is the header plus the menu: with typeId 0 that is 1 + 7 = 8 table rows.
    mineTableView->setNumberOfRows([] { return 1 + numberOfRowsInSection(1); });
    mineTableView->setHeightForRow(
        [](int row) { return heightForRowInSection(row == kHeaderRow ? 0 : 1); });
    mineTableView->setCellForRow(
        [this](platform::ui::TableView* table, int row) -> platform::ui::TableViewCell* {
            if (row == kHeaderRow) {
                auto* header = static_cast<MineDetailCell*>(
                    table->dequeueReusableCell(QString::fromLatin1(MineDetailCell::kIdentifier)));
                configureHeader(header);
                return header;
            }
            auto* item = static_cast<MineDownCell*>(
                table->dequeueReusableCell(QString::fromLatin1(MineDownCell::kIdentifier)));
            // Menu indices are shifted by the header, so table row 3 shows menu entry 2.
            configureRow(item, row - 1);
            return item;
        });
    // Selection uses the same shift; a tap on the header becomes section 0, which didSelectRow
    // ignores.
    connect(mineTableView, &platform::ui::TableView::didSelectRow, this, [this](int row) {
        if (row == kHeaderRow)
            didSelectRow(0, 0);
        else
            didSelectRow(1, row - 1);
    });
    // This first load runs before any profile reply, so the header shows an empty record's
    // defaults.
    mineTableView->reloadData();
    // Geocoding starts only here, once per loaded view, not on each appearance.
    setGeoCodeSearch();
}

void MineTableViewController::viewWillAppear(bool) { setNetWorkMine(); }

void MineTableViewController::viewWillDisappear(bool) {
    // From now on a geocoding result has nobody to tell.
    if (search) disconnect(search, nullptr, this, nullptr);
    // A password check still unanswered belonged to the page as it was shown: its reply
    // opens nothing over the screen the courier went to, and a new check may be sent.
    ++verifySerial_;
}

void MineTableViewController::backClick() { askPop(); }

void MineTableViewController::SetupClick() { push(new SettingTableViewController); }

void MineTableViewController::push(platform::ui::ViewController* next) { askPush(next); }

// cell keeps the last configured header; it is a QPointer, so it becomes null if that cell is
// deleted. The record is copied, or default-built when there is no courier.
void MineTableViewController::configureHeader(MineDetailCell* header) {
    cell = header;
    const returnPostman record = retModel.postman ? *retModel.postman : returnPostman{};
    header->postmanPhoneLabel->setText(Singletonbrko::shareSingletonbrko().phone);
    header->postmanNameLabel->setText(record.name);

    if (!record.icon.isEmpty()) {
        QString url = record.icon;
        // Only spaces are escaped, as %20; the rest of the address is passed unchanged.
        url.replace(QLatin1Char(' '), QStringLiteral("%20"));
        platform::ui::ImageCache::shared().setImage(header->userIconImageView, url);
    } else {
        platform::ui::ImageCache::shared().setImage(header->userIconImageView, QString());
        // The placeholder is set after the cache call, so it is the image the view is left with.
        header->userIconImageView->setImage(
            centre::picture(QStringLiteral("wode_touxiang_btn@3x")));
    }

    const QString account = QString::fromUtf8("我的账户");
    // Balance shows one decimal: 12.34 becomes "12.3".
    const QString balance = QString::asprintf("%.1f", record.balance);
    // type is tested before profession, so type 1 with profession 1 still reads as a provider. The
    // full-time branch only hides the balance label with alpha 0 and leaves its text as it was.
    if (record.type == 1) {
        header->postmanLabel->setText(QString::fromUtf8("本地服务商"));
        platform::ui::setAlpha(header->mineBalanceLabel, 1);
        header->mineMyMoneyLabel->setText(account);
        header->mineBalanceLabel->setText(balance);
    } else if (record.profession == 1) {
        platform::ui::setAlpha(header->mineBalanceLabel, 0);
        header->postmanLabel->setText(QString::fromUtf8("专职跑客"));
        header->mineMyMoneyLabel->setText(QString::fromUtf8("本月统计"));
    } else {
        platform::ui::setAlpha(header->mineBalanceLabel, 1);
        header->mineMyMoneyLabel->setText(account);
        header->postmanLabel->setText(QString::fromUtf8("初级跑客"));
        header->mineBalanceLabel->setText(balance);
    }

    // "%.f" rounds to a whole number: 3.6 orders shows "4", and a rate of 96.4 shows "96%".
    header->orderCountLabel->setText(QString::asprintf("%.f", record.currentOrders));
    header->feedbackRateLabel->setText(QString::asprintf("%.f%s", record.rate, "%"));
    header->creditLabel->setText(QString::asprintf("%.f", record.credit));
    header->minePointsLabel->setText(QString::asprintf("%.f", record.points));
}

void MineTableViewController::configureRow(MineDownCell* row, int index) {
    // A row without a line in the menu shows nothing (a reused cell is cleared).
    row->setItem(rowTitle(recordType(), index), rowImage(recordType(), index));
}

// Row indices are menu indices. Type 0 uses the first switch; any other type falls through to the
// second. The row's own title becomes the web page's title.
void MineTableViewController::didSelectRow(int section, int row) {
    if (section != 1) return;  // the header works by its own tap areas
    const bool beijing = inBeijing();
    const QString title = rowTitle(recordType(), row);
    if (recordType() == 0) {
        switch (row) {
            case 0:
                return openWebPage(beijing ? web::kRunnerHandbookBeijing : web::kRunnerHandbook,
                                   title);
            case 1:
                return openWebPage(beijing ? web::kUsageBeijing : web::kUsage, title);
            case 2:
                return openWebPage(web::kTerms, title);
            case 3:
                return openWebPage(web::kCustomerFaq, title);
            case 4:
                // In Beijing, the recommend row opens a different screen than elsewhere.
                if (beijing)
                    push(new NewPrizeGivingRecommendViewController);
                else
                    push(new RecommendController);
                return;
            case 5:
                return push(new SuggestController);
            case 6:
                return openWebPage(web::kAbout, title);
            default:
                return;
        }
    }
    switch (row) {
        case 0:
            return openWebPage(web::kServiceNotes, title);
        case 1:
            return openWebPage(web::kTerms, title);
        case 2:
            return openWebPage(web::kServiceFaq, title);
        case 3:
            return push(new RecommendController);
        case 4:
            return push(new SuggestController);
        case 5:
            return openWebPage(web::kAbout, title);
        default:
            return;
    }
}

// Each call builds a new web screen; web::page turns the path into the page's full address.
void MineTableViewController::openWebPage(const QString& path, const QString& title) {
    auto* page = new BriskoViewController;
    page->urlStr = web::page(path);
    page->bigTitle = title;
    push(page);
}

// Type 0 with profession 1 opens the monthly statistics. Type 1, or type 0 with profession 0,
// opens balance and cards. Any other pair, such as type 2 or profession 2, opens nothing.
void MineTableViewController::tapBalanceClick() {
    const qint64 type = recordType(), profession = recordProfession();
    if (type == 0 && profession == 1)
        push(new MonthStatisticsViewController);
    else if (type == 1 || (type == 0 && profession == 0))
        push(new BalanceAndCardViewController);
}

void MineTableViewController::tapCreditValuesClick() { push(new CreditViewController); }

void MineTableViewController::tapIntegralClick() { push(new IntegralViewController); }

void MineTableViewController::tapFeedbackRateClick() {}

// Only type 1 opens the business detail; every other type, including the default 0, opens the
// order list.
void MineTableViewController::allOrderListClick() {
    if (recordType() == 1)
        push(new BusinessDetailViewController);
    else
        push(new ListViewController);
}

// The manager is made once and reused. The QPointer makes a reply that arrives after the page is
// destroyed do nothing. A failure is only logged, and the page keeps its last record.
void MineTableViewController::setNetWorkMine() {
    if (!mineManager) mineManager = platform::RequestManager::jsonManager(this);
    QPointer<MineTableViewController> self(this);
    mineManager->GET(
        api::profile(Singletonbrko::shareSingletonbrko().Id),
        [self](const QJsonValue& reply) {
            if (self) self->handleProfile(reply);
        },
        [](const platform::NetError& error) {
            platform::Log::line(QStringLiteral("我的: %1").arg(error.text));
        });
}

void MineTableViewController::handleProfile(const QJsonValue& reply) {
    platform::Log::line(QStringLiteral("mmmmmmmmmmmmmmm") + platform::Log::shown(reply));
    // Parsed before the success check; the parsed result is kept only if both conditions below
    // pass.
    auto model = platform::Mapper::toRecord<returnRegisterModel>(reply);
    // A refusal (an expired session, say) or a reply without a courier is no news: the page
    // and the figures the other pages read keep the last good record.
    if (!RequestScreen::isSuccess(reply) || !model.postman) return;
    retModel = std::move(model);
    auto& figures = PostmanImformationHelper::manager();
    // Writes mineTypeId, not typeId, so numberOfRowsInSection's count does not follow this reply.
    figures.postmanPoints = retModel.postman->points;
    figures.mineTypeId = retModel.postman->type;
    figures.postmanCredit = retModel.postman->credit;
    mineTableView->reloadData();
}

void MineTableViewController::setGeoCodeSearch() {
    // Connected before the request goes out, so a result emitted for it reaches the slot. The
    // geocoder is a child of this page.
    search = new platform::ReverseGeocoder(this);
    connect(search, &platform::ReverseGeocoder::resultReady, this,
            &MineTableViewController::onGetReverseGeoCodeResult);
    const auto& here = PostmanImformationHelper::manager();
    // A false return means no search is under way; nothing retries it, and the log records which
    // case happened.
    const bool sent = search->reverseGeoCode(here.nowLatitude, here.nowLongtitude);
    platform::Log::line(sent ? QString::fromUtf8("反geo检索发送成功")
                             : QString::fromUtf8("反geo检索发送失败"));
}

void MineTableViewController::onGetReverseGeoCodeResult(
    platform::ReverseGeocoder*, const platform::ReverseGeoCodeResult& result, int errorCode) {
    // Any error code leaves postmanCity as it was.
    if (errorCode != platform::kGeoCodeNoError) {
        platform::Log::line(QString::fromUtf8("抱歉，未找到结果"));
        return;
    }
    platform::Log::line(
        QStringLiteral("反geo检索结果 ") +
        platform::Log::shownField(QStringLiteral("city"), result.addressDetail.city));
    // Stored as returned; inBeijing needs it to equal the Beijing constant exactly.
    PostmanImformationHelper::manager().postmanCity = result.addressDetail.city;
}

void MineTableViewController::tapMineLoginClick() {
    auto* alert = new platform::ui::AlertController(QString::fromUtf8("请您输入密码"));
    // The field masks its text; the style gives it a white background and a thin border.
    QLineEdit* field = alert->addTextField([](QLineEdit* f) {
        f->setEchoMode(QLineEdit::Password);
        f->setStyleSheet(
            QStringLiteral("QLineEdit { background: white; border: 0.5px solid rgba(0,0,0,60); "
                           "padding: 2px 4px; }"));
    });
    alert->addAction(QString::fromUtf8("取消"), platform::ui::AlertController::ActionStyle::Cancel,
                     [] { platform::Log::line(QStringLiteral("11")); });
    QPointer<MineTableViewController> self(this);
    // If the field is gone by the time of confirming, the text read is empty.
    QPointer<QLineEdit> typed(field);
    alert->addAction(QString::fromUtf8("确定"), platform::ui::AlertController::ActionStyle::Default,
                     [self, typed] {
                         const QString text = typed ? typed->text() : QString();
                         // A null string becomes an empty one, so the check always sends a string.
                         if (self) self->verifyPassword(text.isNull() ? QStringLiteral("") : text);
                     });
    // If the pop-up cannot be shown it is deleted, no action can run, and passwordAlert keeps its
    // previous value.
    if (!alert->present(view())) {
        delete alert;
        return;
    }
    passwordAlert = alert;
    // The service's yellow: the line under the title and the confirming button.
    const QColor yellow(253, 203, 14);
    // The button is found by its title; if it is not a platform Button, its styling is skipped.
    if (auto* ok = qobject_cast<platform::ui::Button*>(alert->button(QString::fromUtf8("确定")))) {
        ok->setBackgroundColor(yellow);
        ok->setTitleColor(Qt::white);
    }
    // The box and title are found by object name. If either is missing, no line is drawn and the
    // pop-up still works.
    auto* box = alert->findChild<QWidget*>(QStringLiteral("alertBox"));
    auto* title = alert->findChild<QWidget*>(QStringLiteral("alertTitle"));
    if (box && title) {
        auto* line = new platform::ui::View(box);
        line->setObjectName(QStringLiteral("passwordTitleLine"));
        line->setBackgroundColor(yellow);
        // The line is one point high, spans the whole box, and sits 6 points below the title's
        // bottom edge.
        line->setGeometry(0, title->geometry().bottom() + 6, box->width(), 1);
        line->show();
    }
}

void MineTableViewController::verifyPassword(const QString& password) {
    // One check at a time: a second confirmation while the first is unanswered sends
    // nothing, so one right password opens one profile page.
    if (!passwordManager) passwordManager = platform::RequestManager::jsonManager(this);
    // The serial is counted only if the check is sent. Example: verifySerial_ 3, a check is sent
    // and it becomes 4, the page disappears and it becomes 5; that check's reply then fails
    // current().
    const quint64 serial = verifySerial_ + 1;
    // current() compares at reply time, not at send time.
    const auto current = [this, serial] {
        if (serial == verifySerial_) return true;
        platform::Log::line(QStringLiteral("密码验证: 页面已离开，回复已忽略"));
        return false;
    };
    changes::Send change;
    change.logName = QStringLiteral("密码验证");
    // The password is captured by value; the POST body carries it under "password".
    change.request = [this, password](auto success, auto failure) {
        passwordManager->POST(api::verify(), QJsonObject{{"password", password}},
                              std::move(success), std::move(failure));
    };
    // A check changes nothing at the service: one whose answer never came ends as a failure,
    // and may be made again.
    change.endsAsFailure = true;
    // A refusal that says why (too many tries, say) shows its own words: "wrong password, try
    // again" would invite the tries that keep the check locked.
    change.refusedText = QString::fromUtf8(kWrongPassword);
    // A refusal's text is shown only while the check is still current.
    change.sayRefusal = [this, current](const QString& text) {
        if (current()) sayWrongPassword(text);
    };
    // When nothing is sent (one already in flight), the serial stays, so the earlier check's reply
    // still counts.
    const bool sent = changes::send(this, verify_, passwordManager, change,
                                    [this, current](const changes::Ended& ended) {
                                        // Unanswered or unsuccessful ends take no further step
                                        // here.
                                        if (!ended.answered || !isSuccess(ended.reply)) return;
                                        if (current()) handleVerify(ended.reply);
                                    });
    if (sent) verifySerial_ = serial;
}

// This adds a second gate to the serial test: the page must also be on top when the reply lands.
void MineTableViewController::handleVerify(const QJsonValue& reply) {
    // Only the page the courier is looking at acts on its check.
    if (!isInView()) {
        platform::Log::line(QStringLiteral("密码验证: 页面不在最前，回复已忽略"));
        return;
    }
    // Only verify equal to 1 opens the profile page; any other value says the password was wrong.
    if (platform::Mapper::toRecord<ReturnPasswordModel>(reply).verify == 1) {
        push(new PersonCenterTableViewController);
        return;
    }
    sayWrongPassword();
}

// Empty text falls back to kWrongPassword; the toast lasts Toast::kShortMs and is shown only while
// the page is on top.
void MineTableViewController::sayWrongPassword(const QString& text) {
    if (!isInView()) {
        platform::Log::line(QStringLiteral("密码验证: 页面不在最前，回复已忽略"));
        return;
    }
    platform::ui::Toast::show(view(), text.isEmpty() ? QString::fromUtf8(kWrongPassword) : text,
                              platform::ui::Toast::kShortMs);
}
