/*
 * Holds the feedback form: four tag rows the courier ticks, a text view and a send button, all
 * built in viewDidLoad on fixed positions. Each tap on a tag row goes through toggle, which keeps
 * the row's tick picture, its 0/1 flag and its tag text in step. submitSuggests checks that some
 * tag and some text are present, then netWorkForFeedBackSuggestions posts the four flags and the
 * text through changes::send. When the outcome is unknown, newestIs reads the list back to decide.
 * changes_ guards the whole path, so a new send waits until the previous one has ended.
 */
#include "centre/SuggestDetail.h"

#include <QJsonValue>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "centre/ReportPictures.h"
#include "centre/SuggestionTags.h"
#include "core/ChangeReadBack.h"
#include "core/Endpoints.h"
#include "core/SessionCookie.h"
#include "core/records/PostmanFeedbackDetailsModel.h"
#include "core/records/PostmanFeedbackSuggestionRecordModel.h"
#include "core/records/PostmanSuggestionModel.h"
#include "platform/clock/Clock.h"
#include "platform/net/Mapper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/Toast.h"
#include "platform/ui/View.h"

namespace {

// Passed to changes::send as the request watchdog for the feedback post.
constexpr int kWatchdogSeconds = 30;
constexpr int kWidth = platform::ui::PhoneWindow::kWidth;
// Tag n's row starts at kTagTop + (n - 1) * kTagRow; for tag 3 that is 102 + 2 * 48 = 198.
constexpr int kTagTop = 102;
// Each row is drawn one pixel shorter than this step, so the grey page shows through as a line
// between rows.
constexpr int kTagRow = 48;
const QColor kPage(240, 241, 243);
const QColor kAccent(255, 120, 0);
// Shown when neither the post's answer nor the read-back can tell whether the feedback arrived.
const char* kUnknown = "未能确认意见是否已提交，请稍后在反馈列表中查看。";

// Whether the newest feedback of the list (newest first) is the one `sent`.
bool newestIs(const QJsonValue& reply, const PostmanSuggestionModel& sent) {
    // Parses the feedback list reply and takes its first entry as the newest. An empty list
    // returns false, so nothing is confirmed from it.
    const auto list = platform::Mapper::toRecord<PostmanFeedbackSuggestionRecordModel>(reply);
    if (list.suggestions.isEmpty()) return false;
    const auto newest =
        platform::Mapper::toRecord<PostmanFeedbackDetailsModel>(list.suggestions.first());
    // Every flag and the text must match exactly. The text is compared as sent, with no trimming,
    // so a stored copy that differs only in spacing does not count as this send.
    return newest.validation == sent.validation && newest.touch == sent.touch &&
           newest.distance == sent.distance && newest.other == sent.other &&
           newest.proposal == sent.proposal;
}

// Draws a grey 14-point caption line that spans the page width less a 15-pixel margin on each
// side.
platform::ui::Label* caption(QWidget* parent, const char* name, const char* text, int y) {
    auto* label = new platform::ui::Label(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFontSize(14);
    label->setTextColor(QColor(128, 128, 128));
    label->setGeometry(15, y, kWidth - 30, 28);
    return label;
}

}  // namespace

SuggestDetail::SuggestDetail(QObject* parent) : RequestScreen(parent) {}

// Builds the white row for tag 1 to 4, with its tick (unticked at first) and its tag text. The
// tick is handed back through `tick` so the caller can keep it.
platform::ui::View* SuggestDetail::tagArea(int tag, reports::PictureView** tick) {
    auto* area = new platform::ui::View(view());
    area->setBackgroundColor(Qt::white);
    area->setGeometry(0, kTagTop + (tag - 1) * kTagRow, kWidth, kTagRow - 1);
    *tick = new reports::PictureView(area);
    (*tick)->setGeometry(18, 13, 21, 21);
    (*tick)->setPicture(QString::fromLatin1(kUnticked));
    auto* text = new platform::ui::Label(suggestions::tagText(tag), area);
    text->setObjectName(QStringLiteral("tagText"));
    text->setFontSize(16);
    text->setTextColor(QColor(51, 51, 51));
    text->setGeometry(52, 0, kWidth - 70, kTagRow - 1);
    // The tick and the label let mouse events pass through. A tap anywhere on the row then reaches
    // the row itself, where viewDidLoad attaches the tap gesture.
    for (QWidget* child : area->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return area;
}

// The four rows are built in tag order, 1 to 4. That order must match the tag numbers toggle and
// the flags use: tag 1 is the first row and suggestionN1.
void SuggestDetail::viewDidLoad() {
    view()->setObjectName(QStringLiteral("SuggestDetail"));
    static_cast<platform::ui::View*>(view())->setBackgroundColor(kPage);
    setTitle(QString::fromUtf8("提出意见"));

    caption(view(), "tagCaption", "请选择问题标签（可多选）", 70);
    goodsDamage = tagArea(1, &damageView2);
    goodsDamage->setObjectName(QStringLiteral("goodsDamage"));
    damageView2->setObjectName(QStringLiteral("damageView2"));
    timeOut = tagArea(2, &timeOutView2);
    timeOut->setObjectName(QStringLiteral("timeOut"));
    timeOutView2->setObjectName(QStringLiteral("timeOutView2"));
    mannerDagradation = tagArea(3, &mannerView2);
    mannerDagradation->setObjectName(QStringLiteral("mannerDagradation"));
    mannerView2->setObjectName(QStringLiteral("mannerView2"));
    otherQuestions = tagArea(4, &otherView2);
    otherQuestions->setObjectName(QStringLiteral("otherQuestions"));
    otherView2->setObjectName(QStringLiteral("otherView2"));
    platform::ui::TapGesture::attach(goodsDamage, [this] { tapDamage(); });
    platform::ui::TapGesture::attach(timeOut, [this] { tapTimeOut(); });
    platform::ui::TapGesture::attach(mannerDagradation, [this] { tapManner(); });
    platform::ui::TapGesture::attach(otherQuestions, [this] { tapOtherQuestions(); });

    // The text view starts 36 below the last row: 102 + 4 * 48 + 36 = 330. Its caption sits at 298
    // and the button at 330 + 150 + 28 = 508.
    const int textTop = kTagTop + 4 * kTagRow + 36;
    caption(view(), "textCaption", "问题描述", textTop - 32);
    textFieldSuggest = new QPlainTextEdit(view());
    textFieldSuggest->setObjectName(QStringLiteral("textFieldSuggest"));
    textFieldSuggest->setGeometry(15, textTop, kWidth - 30, 150);
    textFieldSuggest->setFont(platform::ui::systemFont(15));
    textFieldSuggest->setPlaceholderText(QString::fromUtf8("请描述您遇到的问题，我们会尽快答复"));
    textFieldSuggest->setFrameShape(QFrame::NoFrame);
    textFieldSuggest->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: white; color: black; border-radius: 6px; padding: 4px; }"));
    // Routes the text view's key presses through eventFilter, so the return key can be caught
    // before it reaches the editor.
    textFieldSuggest->installEventFilter(this);

    submitSuggests_ = new platform::ui::Button(QString::fromUtf8("提交"), view());
    submitSuggests_->setObjectName(QStringLiteral("submitSuggests"));
    submitSuggests_->setGeometry(15, textTop + 150 + 28, kWidth - 30, 44);
    submitSuggests_->setBackgroundColor(kAccent);
    submitSuggests_->setTitleColor(Qt::white);
    submitSuggests_->setFontSize(17);
    submitSuggests_->setCornerRadius(10);
    connect(submitSuggests_, &platform::ui::Button::clicked, this, &SuggestDetail::submitSuggests);

    setWarningView();
}

// The return key ends editing and is not inserted.
bool SuggestDetail::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the text view are caught; all other events go on to the base class.
    if (watched == textFieldSuggest && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            textFieldSuggest->clearFocus();
            // Returning true consumes the key, so no line break is inserted.
            return true;
        }
    }
    return RequestScreen::eventFilter(watched, event);
}

// Flips one tag. Flag 1 means ticked; anything else counts as unticked and becomes 1. The tag text
// is emptied or set to match the flag.
void SuggestDetail::toggle(int tag, int& flag, QString& text, reports::PictureView* tick) {
    if (flag == 1) {
        tick->setPicture(QString::fromLatin1(kUnticked));
        flag = 0;
        text = QString();
    } else {
        tick->setPicture(QString::fromLatin1(kTicked));
        flag = 1;
        text = suggestions::tagText(tag);
    }
}

void SuggestDetail::tapDamage() { toggle(1, suggestionN1, suggestion1, damageView2); }
void SuggestDetail::tapTimeOut() { toggle(2, suggestionN2, suggestion2, timeOutView2); }
void SuggestDetail::tapManner() { toggle(3, suggestionN3, suggestion3, mannerView2); }
void SuggestDetail::tapOtherQuestions() { toggle(4, suggestionN4, suggestion4, otherView2); }

void SuggestDetail::submitSuggests() {
    // While changes_ blocks (a send unanswered or still being checked), a tap on the button does
    // nothing at all, not even the input messages.
    if (changes_.blocks()) return;
    // Only a flag of exactly 1 counts as a chosen tag.
    const bool noTag =
        suggestionN1 != 1 && suggestionN2 != 1 && suggestionN3 != 1 && suggestionN4 != 1;
    // Only spaces and line breaks say nothing either.
    const bool noText = textFieldSuggest->toPlainText().trimmed().isEmpty();
    const QString askText = QString::fromUtf8("请输入您的宝贵意见");
    if (noTag) toast(QString::fromUtf8("请选择标签"));
    // When both the tag and the text are missing, the tag message shows first and the text message
    // is delayed by one short toast time, so the two boxes follow each other.
    if (noText && noTag) {
        // One after the other: a second box at once would hide the first.
        platform::after(platform::ui::Toast::kShortMs, this, [this, askText] { toast(askText); });
    } else if (noText) {
        toast(askText);
    }
    // Only a form with both a tag and some text is sent. A form missing either only shows its
    // messages.
    if (!noTag && !noText) netWorkForFeedBackSuggestions();
}

void SuggestDetail::netWorkForFeedBackSuggestions() {
    // The body carries the four flags and the text as typed; only the check for emptiness trims
    // it.
    PostmanSuggestionModel body;
    body.validation = suggestionN1;
    body.touch = suggestionN2;
    body.distance = suggestionN3;
    body.other = suggestionN4;
    body.proposal = textFieldSuggest->toPlainText();
    changes::Send change;
    change.logName = QStringLiteral("提出意见");
    // The request captures the body by value, so it posts the form as it stood when the send
    // began.
    change.request = [this, body](auto success, auto failure) {
        lazyManager(manager)->POST(api::suggestion(), platform::Mapper::toJson(body),
                                   std::move(success), std::move(failure));
    };
    // For an unknown outcome, the feedback list is read and newestIs decides whether this feedback
    // is now the newest one.
    change.check = {api::suggestionList(),
                    [body](const QJsonValue& reply) { return newestIs(reply, body); }};
    change.unknownText = QString::fromUtf8(kUnknown);
    change.watchdogSeconds = kWatchdogSeconds;
    // The end callback runs for every outcome; the session cookie is copied to the defaults each
    // time, whether or not the feedback was made.
    changes::send(this, changes_, lazyManager(manager), change,
                  [this](const changes::Ended& ended) {
                      SessionCookie::copyToDefaults();
                      // A feedback the service holds was sent: the form closes, so it is not
                      // sent a second time.
                      if (ended.outcome == changes::Outcome::Made) askPop();
                  });
}
