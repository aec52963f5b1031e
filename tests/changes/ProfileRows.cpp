// The personal centre's and the application's changes, in the personal centre's world: the
// head photo's upload, a bank card's binding (a change of the courier record), a piece of
// feedback and the choice of services.

#include <QAbstractButton>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <httplib.h>
#include <memory>

#include "ChangeRow.h"
#include "MineTestEnv.h"
#include "application/InderntifyInformationViewController.h"
#include "application/SelectedSericesDetailsViewController.h"
#include "centre/BindingCardsViewController.h"
#include "centre/PersonCenterTableViewController.h"
#include "centre/SuggestController.h"
#include "centre/SuggestDetail.h"
#include "core/ChangeList.h"
#include "core/Singletonbrko.h"
#include "core/records/GetPostmanDetailsModel.h"
#include "core/records/returnPostman.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/PhotoSource.h"

using platform::ui::PhotoSource;

namespace change_table {
namespace {

class ProfileRow : public EnvRow<MineTestEnv> {
  public:
    void end() override {
        PhotoSource::setTestSource({});
        EnvRow<MineTestEnv>::end();
    }

  protected:
    // A courier of `state` signed in, with the record the app keeps of him after a sign-in.
    void signIn(int state) {
        signInCourier([state](service::Courier& courier) { courier.state = state; });
        auto& me = Singletonbrko::shareSingletonbrko();
        me.postman = std::make_shared<returnPostman>();
        me.postman->ID = me.Id;
        me.postman->zone = QStringLiteral("410100");
    }
    // The alert's button reading `title`, clicked as a finger does (no event runs after it).
    void clickAlert(const char* title) {
        const auto alerts = platform::ui::AlertController::presentedAlerts(window.get());
        ASSERT_FALSE(alerts.isEmpty());
        QAbstractButton* button = alerts.last()->button(QString::fromUtf8(title));
        ASSERT_NE(button, nullptr) << title;
        button->click();
    }
};

// The head photo: a photo chosen and confirmed is uploaded, then named in the courier record.
class HeadPhoto : public ProfileRow {
  public:
    void open() override {
        signIn(2);
        PhotoSource::setTestSource([](PhotoSource::SourceType) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(QColor(10, 120, 200));
            return image;
        });
        page = MineTestEnv::open<PersonCenterTableViewController>();
    }
    void send() override {
        tap("personCenterIconButton");
        ASSERT_NO_FATAL_FAILURE(clickAlert("从相册选择"));
        processEvents();
        ASSERT_NO_FATAL_FAILURE(clickAlert("确定"));
    }
    void again() override {
        if (!page) return;
        page->iconClick();
        page->uploadImage();
    }
    // The file is stored as soon as the upload is received.
    bool carriedOut() override { return !service->requestsTo("/img/upload").empty(); }
    bool refusalChangesNothing() override { return courier().icon.empty(); }
    std::string readPath() const override { return "/profile"; }
    qint64 limitMs() const override { return platform::RequestManager::kUploadTimeoutMs; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) return;
        // The page shows the head photo the record names, or says that it cannot tell.
        ASSERT_TRUE(page && page->getModel && page->getModel->postman);
        EXPECT_EQ(page->getModel->postman->icon.toStdString(), courier().icon);
        if (courier().icon.empty())
            EXPECT_TRUE(says(QString::fromUtf8(changes::kIconUnknownText)) ||
                        says(QStringLiteral("数据请求失败")) ||
                        says(QStringLiteral("请求超时，请检查网络")))
                << "the photo not taken is told";
    }

  private:
    QPointer<PersonCenterTableViewController> page;
};

// A bank card bound: the courier record holds it, and the page goes as on success.
class CardBinding : public ProfileRow {
  public:
    void open() override {
        signIn(2);
        page = MineTestEnv::open<BindingCardsViewController>();
    }
    void send() override {
        type("nameLabel", "中国工商银行");
        type("cardsLabel", kCard);
        ASSERT_TRUE(tapWithoutEvents(window.get(), "bindingButton"));
    }
    void again() override {
        if (page) page->bindingButtonAction();
    }
    bool carriedOut() override { return courier().bankNumber == kCard; }
    // The list names the kind of words (cannot confirm, look later); the page's own are these.
    bool saysUnknown(const QString&) override {
        return says(QStringLiteral("未能确认银行卡是否已绑定，请稍后在余额页查看。"));
    }
    std::string readPath() const override { return "/profile"; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused)
            EXPECT_EQ(top(), page.data());
        else
            EXPECT_EQ(top(), home);
    }

  private:
    static constexpr const char* kCard = "6222020200112233445";
    QPointer<BindingCardsViewController> page;
};

// A piece of feedback: the service lists it, and the list shows it.
class Feedback : public ProfileRow {
  public:
    void open() override {
        signIn(2);
        list = MineTestEnv::open<SuggestController>();
        list->addSuggestion();
        settle();
        form = qobject_cast<SuggestDetail*>(top());
        ASSERT_NE(form, nullptr);
    }
    void send() override {
        form->tapDamage();
        form->textFieldSuggest->setPlainText(QStringLiteral("送达时间太晚"));
        form->submitSuggests();
    }
    void again() override {
        if (form) form->submitSuggests();
    }
    bool carriedOut() override {
        httplib::Client client("127.0.0.1", service->port());
        auto result = client.Get(("/admin/suggestions?courierId=" + courierId).c_str());
        if (!result) return false;
        return !QJsonDocument::fromJson(QByteArray::fromStdString(result->body))
                    .object()
                    .value("suggestions")
                    .toArray()
                    .isEmpty();
    }
    std::string readPath() const override { return "/postman/suggestion/list"; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused) {
            EXPECT_EQ(top(), form.data());
            return;
        }
        EXPECT_EQ(top(), list.data());
        ASSERT_TRUE(list);
        ASSERT_EQ(list->dataSource.size(), 1);
        EXPECT_EQ(list->dataSource[0].proposal, "送达时间太晚");
    }

  private:
    QPointer<SuggestController> list;
    QPointer<SuggestDetail> form;
};

// The services chosen: the courier becomes a provider of them, and the application goes on.
class ServiceChoice : public ProfileRow {
  public:
    void open() override {
        signIn(0);
        choice = MineTestEnv::open<SelectedSericesDetailsViewController>();
        choice->itemArray = QJsonArray{101, 202};
        choice->itemArrayAptitude = QJsonArray{0, 0};
    }
    void send() override { choice->comfirmButtonAction(); }
    void again() override {
        if (choice) choice->comfirmButtonAction();
    }
    bool carriedOut() override { return courier().type == 1; }
    std::string readPath() const override { return "/profile"; }
    void after(Outcome outcome) override {
        if (outcome == Outcome::Refused)
            EXPECT_EQ(top(), choice.data());
        else
            EXPECT_TRUE(qobject_cast<InderntifyInformationViewController*>(top()))
                << topClass().toStdString();
    }

  private:
    QPointer<SelectedSericesDetailsViewController> choice;
};

[[maybe_unused]] const bool rows = addRow<HeadPhoto>("POST", "/img/upload") &&
                                   addRow<CardBinding>("POST", "/postman/modify") &&
                                   addRow<Feedback>("POST", "/postman/suggestion") &&
                                   addRow<ServiceChoice>("POST", "/postman/business/choose");

}  // namespace
}  // namespace change_table
