// The customer's evaluation of a finished job against the local service: stars, score,
// the three rows of faces and the words, before and after the reply.

#include "JobsTestEnv.h"
#include "support/StatelessReplies.h"
#include "core/BusinessOrderDetailHelper.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "tasks/jobs/EvaluateListCell.h"
#include "tasks/jobs/EvaluateListTableViewController.h"

namespace {

const QString kStar = "pingjia_xing_xuanzhong@3x", kNoStar = "pingjia_xing_moren@3x";
const QString kSmile = "biaoqing_weixiao@3x", kLaugh = "biaoqing_kaixin@3x",
              kNoFace = "biaoqing_moren@3x";

QStringList pictures(const QList<platform::ui::ImageView*>& views) {
    QStringList out;
    for (auto* v : views) out << v->imageName();
    return out;
}

// `n` pictures `shown`, the rest of five `rest`.
QStringList row(int n, const QString& shown, const QString& rest) {
    QStringList out;
    // Only the first `n` slots get `shown`, so `row(2, kSmile, kNoFace)` gives two `kSmile` then
    // three `kNoFace`; an `n` of 0 or less gives all `rest`, and 5 or more gives all `shown`.
    for (int i = 0; i < 5; ++i) out << (i < n ? shown : rest);
    return out;
}

class EvaluationTest : public JobsTestEnv {
  protected:
    // The job id goes into the helper's `businessTwoId` before the screen is built and pushed.
    // With `settleFirst` false, the caller gets the screen before its reply has come in.
    EvaluateListTableViewController* open(const QString& jobId, bool settleFirst = true) {
        BusinessOrderDetailHelper::manager().businessTwoId = jobId;
        auto* screen = new EvaluateListTableViewController;
        nav->pushViewController(screen, false);
        if (settleFirst) settle();
        return screen;
    }
};

}  // namespace

// For the faces, the table expects `kLaugh` for counts of 4 or 5 and `kSmile` for 1 to 3. Case 2
// expects no face for speed 2.5. Case 3 expects no stars for evaluation 6, while the score text
// still reads "6 分".
TEST_F(EvaluationTest, StarsScoreFacesAndWords) {
    const struct {
        const char* what;
        QJsonObject job;
        int stars;
        QString score;
        QStringList attitude, speed, fee;
        QString words;
    } cases[] = {
        {"3 with attitude 5, speed 2, fee 4",
         {{"evaluation", 3},
          {"attitude", 5},
          {"speed", 2},
          {"fee", 4},
          {"evaluationContent", "准时"}},
         3,
         "3 分",
         row(5, kLaugh, kNoFace),
         row(2, kSmile, kNoFace),
         row(4, kLaugh, kNoFace),
         "准时"},
        {"speed 2.5 and empty words",
         {{"evaluation", 5},
          {"attitude", 1},
          {"speed", 2.5},
          {"fee", 3},
          {"evaluationContent", ""}},
         5,
         "5 分",
         row(1, kSmile, kNoFace),
         row(0, kSmile, kNoFace),
         row(3, kSmile, kNoFace),
         "默认好评"},
        {"no words, scores out of range",
         {{"evaluation", 6},
          {"attitude", 0},
          {"speed", 5},
          {"fee", -1},
          {"evaluationContent", QJsonValue::Null}},
         0,
         "6 分",
         row(0, kSmile, kNoFace),
         row(5, kLaugh, kNoFace),
         row(0, kSmile, kNoFace),
         ""},
    };
    // Each case adds its own job and pops its screen at the end, so the next case opens from the
    // same stack.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject fields = c.job;
        // Every case's job is given state 5 on top of its own fields.
        fields.insert("state", 5);
        auto* screen = open(addJob(fields));
        EXPECT_TRUE(screen->title().isEmpty());
        EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), nullptr);
        EXPECT_EQ(screen->tableView->rowHeight(), 590);
        EvaluateListCell* cell = screen->cell();
        ASSERT_NE(cell, nullptr);
        // The expected stars are built with `row` from the case's count, so the case table only
        // needs the number.
        EXPECT_EQ(pictures(cell->stars()), row(c.stars, kStar, kNoStar));
        EXPECT_EQ(cell->scoreLabel->text(), c.score);
        EXPECT_EQ(pictures(cell->attitudeFaces()), c.attitude);
        EXPECT_EQ(pictures(cell->speedFaces()), c.speed);
        EXPECT_EQ(pictures(cell->feeFaces()), c.fee);
        // Empty words are expected to show the screen's fixed default text, while null words show
        // nothing.
        EXPECT_EQ(cell->evaluationContentLabel->text(), c.words);
        EXPECT_FALSE(cell->evaluateFiirstImageView->image().isNull());
        popTop();
    }
}

// The row is there before the reply (score 0, no words); a refusal or a failure leaves it
// as it was; each evaluation opened shows its own job.
TEST_F(EvaluationTest, BeforeTheReplyAndRepliesThatSayNothing) {
    // The two jobs have different scores and words, so the second opening can show that it draws
    // its own job and not the first.
    const QString first = addJob({{"state", 5}, {"evaluation", 4}, {"evaluationContent", "好"}});
    const QString second = addJob({{"state", 5}, {"evaluation", 2}, {"evaluationContent", "慢"}});
    // The screen is opened without settling so the row can be checked before any reply arrives.
    auto* screen = open(first, false);
    ASSERT_NE(screen->cell(), nullptr);
    EXPECT_EQ(screen->tableView->numberOfRows(), 1);
    EXPECT_EQ(screen->cell()->scoreLabel->text(), "0 分");
    EXPECT_EQ(screen->cell()->evaluationContentLabel->text(), "");
    EXPECT_EQ(pictures(screen->cell()->stars()), row(0, kStar, kNoStar));
    // Settling lets the detail reply in, which turns the score from "0 分" to the job's 4.
    settle();
    EXPECT_EQ(screen->cell()->scoreLabel->text(), "4 分");

    // Both an HTTP 200 refusal or stateless reply and an HTTP 503 must leave the row drawn from
    // the first reply.
    for (const auto& [status, body] :
         {std::pair{200, R"({"state":1,"msg":"服务不存在","business":{}})"},
          std::pair{200, R"({"state":0})"}, std::pair{503, "{}"}}) {
        service->scriptStatus(kDetail, status, body);
        // The reply is scripted first, so the screen's next appearance gets that reply and not the
        // service's own answer.
        coverAndUncover();
        EXPECT_EQ(screen->cell()->scoreLabel->text(), "4 分") << body;
        EXPECT_EQ(screen->cell()->evaluationContentLabel->text(), "好") << body;
        EXPECT_EQ(pictures(screen->cell()->stars()), row(4, kStar, kNoStar)) << body;
    }
    // A job in a reply without an envelope that says so is no answer either.
    const QJsonObject job{
        {"business", QJsonObject{{"state", 5}, {"evaluation", 1}, {"evaluationContent", "差"}}}};
    // Each stateless variant wraps a job scored 1 with "差". If any of them were taken as an
    // answer, the score or words would change away from 4 and "好".
    for (const auto& c : statelessReplies(job)) {
        service->scriptJson(kDetail, c.body);
        coverAndUncover();
        EXPECT_EQ(screen->cell()->scoreLabel->text(), "4 分") << c.what;
        EXPECT_EQ(screen->cell()->evaluationContentLabel->text(), "好") << c.what;
    }
    popTop();

    // Opening with the default settle, so the reply has come in before the second job's score and
    // words are checked.
    auto* other = open(second);
    EXPECT_EQ(other->cell()->scoreLabel->text(), "2 分");
    EXPECT_EQ(other->cell()->evaluationContentLabel->text(), "慢");
}
