// The feedback pages against the local service: the list and its tag rule, the answer
// page, the form's ticks, checks and text, the send and the reload after the form, and
// what a refusal or a failure leaves on screen.

#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QTest>

#include "centre/ReportPictures.h"
#include "centre/SuggestCollectionViewCell.h"
#include "centre/SuggestController.h"
#include "centre/SuggestDetail.h"
#include "centre/SuggestDetailsAndBackgroundMessages.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WarningView.h"
#include "platform/ui/WidgetTree.h"
#include "ReportsTestEnv.h"

namespace {

const std::string kList = "/postman/suggestion/list";
const std::string kSend = "/postman/suggestion";

class SuggestionTest : public ReportsTestEnv {
  protected:
    void SetUp() override {
        ReportsTestEnv::SetUp();
        signInCourier();
    }

    // Stamps the signed-in courier's id so the entry is listed for this courier; returns the
    // reply's "suggestion" object, or an empty one when the admin call failed.
    QJsonObject seed(QJsonObject record) {
        record.insert("courierId", QString::fromStdString(courierId));
        return admin("/admin/suggestions", record).value("suggestion").toObject();
    }

    SuggestController* openList() {
        auto* list = open<SuggestController>();
        return list;
    }

    // Taps the add area and waits until the form is on top.
    SuggestDetail* openForm() {
        // Tapped by object name; the form is on top only after the push transition is advanced on
        // the clock.
        tap(QStringLiteral("addSuggestionView"));
        advance(platform::ui::NavigationController::kTransitionMs);
        auto* form = qobject_cast<SuggestDetail*>(nav->topViewController());
        EXPECT_TRUE(form);
        return form;
    }

    QStringList rowTitles(SuggestController* list) {
        QStringList out;
        // Visible cells only, which is enough for the short lists seeded here.
        for (auto* cell : list->collectionView->visibleCells())
            out << static_cast<SuggestCollectionViewCell*>(cell)->titleLabel->text();
        return out;
    }

    void typeSuggestion(SuggestDetail* form, const QString& text) {
        QString error;
        ASSERT_TRUE(platform::ui::WidgetTree::typeText(form->textFieldSuggest, text, false, &error))
            << error.toStdString();
        processEvents();
    }

    QJsonObject lastSent() const {
        auto sent = service->requestsTo(kSend);
        if (sent.empty()) return {};
        // The latest send's body parsed as JSON; an empty object when nothing was sent.
        return QJsonDocument::fromJson(QByteArray::fromStdString(sent.back().body)).object();
    }
};

TEST_F(SuggestionTest, EntriesAreListedByTheirLastTagAndOpenTheAnswer) {
    // Newest first: the service lists the last added first.
    seed({{"validation", 0},
          {"touch", 0},
          {"distance", 0},
          {"other", 0},
          {"createAt", "2026-05-01 08:00:00"}});
    seed({{"touch", 1}, {"distance", 1}, {"createAt", "2026-05-02 08:00:00"}});
    seed({{"validation", 1},
          {"other", 1},
          {"createAt", "2026-05-03 08:00:00"},
          {"answer", "已为您补发验证码<br>请查收"},
          {"answerAt", "2026-05-03 10:00:00"}});
    seed({{"validation", 1}, {"createAt", "2026-05-04 08:00:00"}});
    auto* list = openList();
    waitForRequests(kList, 1);
    EXPECT_EQ(service->requestsTo(kList).front().target,
              "/postman/suggestion/list?page=1&limit=1000000");
    // Every entry row is 121 high.
    EXPECT_EQ(list->collectionView->heightOfRow(0), 121);
    // The tag shown is that of the last flag set, in the order validation, touch, distance, other.
    // Validation plus other shows the other tag, touch plus distance shows the distance tag, and
    // no flag shows an empty title.
    EXPECT_EQ(rowTitles(list), (QStringList{"#验证码收不到#", "#其他问题#", "#距离误差过大#", ""}));
    // Row 1 is the third seeded entry, because the newest entry is listed first.
    auto* third = static_cast<SuggestCollectionViewCell*>(list->collectionView->cellForRow(1));
    EXPECT_EQ(third->createTimeLabel->text(), "2026-05-03 08:00:00");

    struct Case {
        int row;
        const char* tag;
        const char* answer;
        const char* answerAt;
    } cases[] = {
        {1, "#其他问题#", "已为您补发验证码<br>请查收", "2026-05-03 10:00:00"},
        {0, "#验证码收不到#", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        tap(list->collectionView->cellForRow(c.row));
        advance(platform::ui::NavigationController::kTransitionMs);
        auto* answer = qobject_cast<SuggestDetailsAndBackgroundMessages*>(nav->topViewController());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->title(), "客服解答");
        EXPECT_EQ(answer->userSuggestion->text(), c.tag);
        // The answer is kept as plain text: its <br> stays literally.
        EXPECT_EQ(answer->answerOfSuggestion->toPlainText(), c.answer);
        // An unanswered entry shows an empty answer time.
        EXPECT_EQ(answer->answerTimeLabel->text(), c.answerAt);
        EXPECT_EQ(answer->createTimeLabel->textFormat(), Qt::PlainText);
        tap(QStringLiteral("leftBarButtonItem"));
        advance(platform::ui::NavigationController::kTransitionMs);
        // The back item returns to the list; the settle below confirms it sent no reload.
        ASSERT_EQ(nav->topViewController(), list);
    }
    // Returning from an answer page before the add area was ever tapped asks for nothing.
    settle();
    EXPECT_EQ(service->requestsTo(kList).size(), 1u);
}

TEST_F(SuggestionTest, TheFormRefusesToSendWithoutATagOrAText) {
    openList();
    SuggestDetail* form = openForm();
    ASSERT_TRUE(form);
    const QString noTag = QString::fromUtf8("请选择标签");
    const QString noText = QString::fromUtf8("请输入您的宝贵意见");
    // What shows in the first second and in the next one.
    struct Case {
        bool tag;
        const char* text;
        QStringList first, second;
    } cases[] = {
        {false, "", {noTag}, {noText}},
        {true, "", {noText}, {}},
        {false, "送不到", {noTag}, {}},
        {true, "  \n ", {noText}, {}},
    };
    auto shownNow = [&] {
        QStringList out;
        for (const QString& t : {noTag, noText})
            if (showing(t)) out << t;
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag ? "tag " : "no tag ") + c.text);
        // Only the distance tag (flag suggestionN3, area mannerDagradation) is toggled, and only
        // when its state differs from the case.
        if (c.tag != (form->suggestionN3 == 1)) tap(form->mannerDagradation);
        form->textFieldSuggest->setPlainText(QString::fromUtf8(c.text));
        tap(QStringLiteral("submitSuggests"));
        EXPECT_EQ(shownNow(), c.first);
        // A message stays for 1000 ms: it is still shown at 999 and replaced or gone at 1000.
        advance(999);
        EXPECT_EQ(shownNow(), c.first);
        advance(1);
        // With neither tag nor text, the tag message comes first and the text message in the next
        // second; with one of them missing, that second is empty.
        EXPECT_EQ(shownNow(), c.second);
        advance(1000);
        EXPECT_EQ(shownNow(), QStringList());
    }
    settle();
    // No case reached the service.
    EXPECT_TRUE(service->requestsTo(kSend).empty());
}

TEST_F(SuggestionTest, TagsTickAndUntick) {
    openList();
    SuggestDetail* form = openForm();
    ASSERT_TRUE(form);
    struct Tag {
        const char* area;
        // Member pointers let one loop check all four tags; each area name maps to its flag, its
        // tag text and its tick picture as listed.
        int SuggestDetail::*flag;
        QString SuggestDetail::*text;
        reports::PictureView* SuggestDetail::*tick;
        const char* tagText;
    } tags[] = {
        {"goodsDamage", &SuggestDetail::suggestionN1, &SuggestDetail::suggestion1,
         &SuggestDetail::damageView2, "#验证码收不到#"},
        {"timeOut", &SuggestDetail::suggestionN2, &SuggestDetail::suggestion2,
         &SuggestDetail::timeOutView2, "#联系不到收件人#"},
        {"mannerDagradation", &SuggestDetail::suggestionN3, &SuggestDetail::suggestion3,
         &SuggestDetail::mannerView2, "#距离误差过大#"},
        {"otherQuestions", &SuggestDetail::suggestionN4, &SuggestDetail::suggestion4,
         &SuggestDetail::otherView2, "#其他问题#"},
    };
    for (const Tag& t : tags) {
        SCOPED_TRACE(t.area);
        EXPECT_EQ(form->*t.flag, 0);
        EXPECT_EQ((form->*t.tick)->pictureName(), SuggestDetail::kUnticked);
        tap(QString::fromLatin1(t.area));
        EXPECT_EQ(form->*t.flag, 1);
        // Ticking sets the flag to 1 and stores the tag text with its # marks.
        EXPECT_EQ(form->*t.text, t.tagText);
        EXPECT_EQ((form->*t.tick)->pictureName(), SuggestDetail::kTicked);
        tap(QString::fromLatin1(t.area));
        EXPECT_EQ(form->*t.flag, 0);
        // Unticking leaves a null string, not merely an empty one.
        EXPECT_TRUE((form->*t.text).isNull());
        EXPECT_EQ((form->*t.tick)->pictureName(), SuggestDetail::kUnticked);
    }
}

TEST_F(SuggestionTest, TypedTextStaysTheReturnKeyEndsEditingAndThePromptIsNeverSent) {
    openList();
    SuggestDetail* form = openForm();
    ASSERT_TRUE(form);
    QPlainTextEdit* text = form->textFieldSuggest;
    EXPECT_TRUE(text->toPlainText().isEmpty());
    // The prompt is a placeholder, not text, so toPlainText never holds it and the send body never
    // carries it.
    EXPECT_FALSE(text->placeholderText().isEmpty());

    typeSuggestion(form, QString::fromUtf8("收件人电话是空号"));
    EXPECT_TRUE(text->hasFocus());
    // Return drops the focus and adds no newline to the text.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_FALSE(text->hasFocus());
    EXPECT_EQ(text->toPlainText(), "收件人电话是空号");
    // Editing again keeps what was typed.
    typeSuggestion(form, QString::fromUtf8("，请核实"));
    EXPECT_EQ(text->toPlainText(), "收件人电话是空号，请核实");

    tap(QStringLiteral("timeOut"));
    tap(QStringLiteral("submitSuggests"));
    waitForRequests(kSend, 1);
    // Each tag is sent as 0 or 1; the timeOut area sets touch.
    EXPECT_EQ(lastSent(), (QJsonObject{{"validation", 0},
                                       {"touch", 1},
                                       {"distance", 0},
                                       {"other", 0},
                                       {"proposal", "收件人电话是空号，请核实"}}));
}

TEST_F(SuggestionTest, ASentFormClosesAndTheListShowsTheNewEntry) {
    seed({{"touch", 1}, {"createAt", "2026-05-01 08:00:00"}});
    auto* list = openList();
    waitForRequests(kList, 1);
    ASSERT_EQ(rowTitles(list), QStringList{"#联系不到收件人#"});

    SuggestDetail* form = openForm();
    ASSERT_TRUE(form);
    tap(QStringLiteral("goodsDamage"));
    tap(QStringLiteral("otherQuestions"));
    typeSuggestion(form, QString::fromUtf8("验证码一直收不到"));
    // The overlay is read in the turn of the tap, before a quick reply can hide it.
    ASSERT_TRUE(tapWithoutEvents(window.get(), QStringLiteral("submitSuggests")));
    // The overlay is up while the send is in flight.
    EXPECT_TRUE(platform::ui::ProgressHUD::isShown(form->view()));
    waitForRequests(kSend, 1);
    // goodsDamage sets validation and otherQuestions sets other, matching the area-to-flag table
    // in the tag test.
    EXPECT_EQ(lastSent().value("validation").toInt(), 1);
    EXPECT_EQ(lastSent().value("other").toInt(), 1);
    advance(platform::ui::NavigationController::kTransitionMs);
    // A successful send pops the form.
    EXPECT_EQ(nav->topViewController(), list);
    waitForRequests(kList, 2);
    // With validation and other both set, the tag rule shows the other tag first, above the older
    // entry.
    EXPECT_EQ(rowTitles(list), (QStringList{"#其他问题#", "#联系不到收件人#"}));

    // Once the add area was used, every return to the list asks again: from a form left
    // by its back button, and from an answer page.
    openForm();
    tap(QStringLiteral("backButton"));
    advance(platform::ui::NavigationController::kTransitionMs);
    // The form's back button also triggers a reload.
    waitForRequests(kList, 3);
    tap(list->collectionView->cellForRow(0));
    advance(platform::ui::NavigationController::kTransitionMs);
    tap(QStringLiteral("leftBarButtonItem"));
    advance(platform::ui::NavigationController::kTransitionMs);
    waitForRequests(kList, 4);
    // Only one send in total; reloading the list never sends a suggestion.
    EXPECT_EQ(service->requestsTo(kSend).size(), 1u);
}

TEST_F(SuggestionTest, ARefusedSendKeepsTheInputAndAFailureEndsAtOnce) {
    openList();
    SuggestDetail* form = openForm();
    ASSERT_TRUE(form);
    tap(QStringLiteral("timeOut"));
    typeSuggestion(form, QString::fromUtf8("联系不上"));

    service->scriptJson(kSend, R"({"state":1,"msg":"今日反馈次数已用完"})");
    tap(QStringLiteral("submitSuggests"));
    waitForRequests(kSend, 1);
    // A refusal keeps the form on top with its tag and text.
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(form->warningView()->label()->text(), "今日反馈次数已用完");
    EXPECT_TRUE(form->warningView()->isAnimating());
    EXPECT_EQ(form->suggestionN2, 1);
    EXPECT_EQ(form->textFieldSuggest->toPlainText(), "联系不上");
    // The overlay is gone once the refusal arrives.
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(form->view()));
    // Runs out the warning and the 30 s window before the next send.
    advance(30 * 1000);

    service->scriptStatus(kSend, 502, "bad gateway");
    tap(QStringLiteral("submitSuggests"));
    waitForRequests(kSend, 2);
    EXPECT_FALSE(platform::ui::ProgressHUD::isShown(form->view()));
    // A 502 shows the generic failure text.
    EXPECT_EQ(form->warningView()->label()->text(), "数据请求失败");
    advance(30 * 1000);
    EXPECT_NE(form->warningView()->label()->text(), "请求超时，请检查网络")
        << "a failure answered at once has no time-out";
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(form->textFieldSuggest->toPlainText(), "联系不上");
}

TEST_F(SuggestionTest, ARefusedListKeepsTheEntriesAndSaysWhy) {
    seed({{"distance", 1}});
    auto* list = openList();
    waitForRequests(kList, 1);
    openForm();
    // A refusal carrying an empty array must not clear the list.
    service->scriptJson(kList, R"({"state":3,"msg":"登录已失效","suggestions":[]})");
    tap(QStringLiteral("backButton"));
    advance(platform::ui::NavigationController::kTransitionMs);
    waitForRequests(kList, 2);
    // The earlier entry stays listed.
    EXPECT_EQ(rowTitles(list), QStringList{"#距离误差过大#"});
    // The refusal's message is shown on the list.
    EXPECT_EQ(list->warningView()->label()->text(), "登录已失效");
}

}  // namespace
