/*
 * Turns the courier record's state into what the home screen shows. apply() takes one branch each
 * for states -2 to 1, 2 and 3, hiding or showing views by alpha and setting texts and the circle's
 * title. States 2 and 3 share applyTodayLine: in Beijing it picks one row of flags from unfinished
 * orders, type and profession, and elsewhere it writes today's figures. State 3 also shows stop
 * and list with the badge. Any other state changes nothing and returns false.
 */
#include "dispatch/home/HomeStateDisplay.h"

#include <optional>

#include "core/records/returnPostman.h"
#include "dispatch/home/HomeViews.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using platform::ui::setAlpha;

namespace HomeStateDisplay {

namespace {

// A null widget is skipped. A shown or hidden view keeps its place, because only its alpha
// changes.
void show(QWidget* widget, bool shown) {
    if (widget) setAlpha(widget, shown ? 1 : 0);
}

// Only a positive currentOrders counts as unfinished, so zero or a negative count counts as none.
bool hasUnfinishedOrders(const returnPostman& courier) { return courier.currentOrders > 0; }

// States 2 and 3: today's figures in the status line and the city's banners and lines.
void applyTodayLine(HomeViews& v, const returnPostman& courier, const Context& context,
                    bool onDuty) {
    const bool unfinished = hasUnfinishedOrders(courier);
    const qint64 type = courier.type;
    const qint64 profession = courier.profession;

    // The city must match the constant exactly. An empty or unknown city takes the branch for
    // other cities.
    if (context.city == QString::fromUtf8(kBeijing)) {
        struct Row {
            bool statusShown;
            QString text;
            bool lineShown, iconShown, bannerShown;
        };
        // The row stays empty when no case matches, such as no unfinished orders with type 2, or
        // type 0 with profession 2. In that case no visibility changes, but the alignments below
        // are still set.
        std::optional<Row> row;
        // Order matters here: the unfinished cases come first, so a courier with orders left never
        // gets the today-only rows, whatever his profession.
        if (unfinished && type != 0)
            row = Row{true, earningsText(courier), false, true, false};
        else if (unfinished)
            row = Row{false, QString(), true, false, true};
        else if (type == 0 && profession == 1)
            row = Row{true, ordersText(courier), false, false, true};
        else if (type == 0 && profession == 0)
            row = Row{true, earningsText(courier), false, false, true};
        else if (type == 1)
            row = Row{true, earningsText(courier), false, false, false};
        if (row) {
            show(v.verificationInformationLabel, row->statusShown);
            // The second row carries a null text, so the label keeps whatever text it had before.
            if (!row->text.isNull()) v.verificationInformationLabel->setText(row->text);
            show(v.BNoFinishLabel, row->lineShown);
            if (row->lineShown) v.BNoFinishLabel->setText(QString::fromUtf8(kUnfinishedLine));
            show(v.NoFinishImageView, row->iconShown);
            show(v.recommendMoneyImageView, row->bannerShown);
        }
        // Alignment is set even when no row matched.
        v.verificationInformationLabel->setTextAlignment(Qt::AlignHCenter);
        v.BNoFinishLabel->setTextAlignment(Qt::AlignHCenter);
        return;
    }

    // Any other city, or the city not yet known.
    show(v.recommendMoneyImageView, false);
    show(v.NoFinishImageView, unfinished);
    QString text;
    if (type == 0 && profession == 1)
        text = ordersText(courier);
    else if ((type == 0 && profession == 0) || type == 1)
        text = earningsText(courier);
    // Text stays null for unmatched type and profession pairs, and then the label is left as it
    // was.
    if (!text.isNull()) {
        v.verificationInformationLabel->setText(text);
        // Only in state 3 does the label get forced visible and the line hidden. In state 2 their
        // visibility stays as an earlier reply left it.
        if (onDuty) {
            show(v.verificationInformationLabel, true);
            show(v.BNoFinishLabel, false);
        }
    }
    v.verificationInformationLabel->setTextAlignment(Qt::AlignHCenter);
}

void applyBadge(HomeViews& v, qint64 count) {
    const QString text = badgeText(count);
    if (!text.isNull()) v.listRemindLabel->setText(text);
    show(v.listRemindLabel, !text.isNull());
}

}  // namespace

// The comparisons are exact, so a value such as 0.5 or 4 gives a null string.
QString stateText(double state) {
    if (state == -2) return QStringLiteral("您已被注销");
    if (state == -1) return QStringLiteral("您已被解聘");
    if (state == 0) return QStringLiteral("您还未提交身份验证,无法接单");
    if (state == 1) return QStringLiteral("身份信息正在审核");
    return QString();
}

QString earningsText(const returnPostman& courier) {
    // For example, 5 orders and 12.3 earned give "今日完成订单5,赚取12.30元".
    return QString::asprintf("今日完成订单%lld,赚取%.2f元",
                             static_cast<long long>(courier.todayOrders), courier.todayLucre);
}

QString ordersText(const returnPostman& courier) {
    return QString::asprintf("今日完成订单%lld", static_cast<long long>(courier.todayOrders));
}

// For example, 11 or more gives "10+", 10 gives "10", 7 gives "7", and 0 gives a null string.
QString badgeText(qint64 count) {
    if (count >= 11) return QStringLiteral("10+");
    if (count >= 1) return QString::asprintf("%lld", static_cast<long long>(count));
    return QString();
}

bool apply(HomeViews& v, const returnPostman& courier, const Context& context) {
    const double state = courier.state;
    if (state == -2 || state == -1 || state == 0 || state == 1) {
        v.setStopAndListShown(false);
        show(v.listRemindLabel, false);
        show(v.NoFinishImageView, false);
        show(v.BNoFinishLabel, false);
        show(v.recommendMoneyImageView, false);
        v.verificationInformationLabel->setText(stateText(state));
        // Text is left-aligned only in state 0, the one state where the verification button is
        // shown.
        v.verificationInformationLabel->setTextAlignment(state == 0 ? Qt::AlignLeft
                                                                    : Qt::AlignHCenter);
        show(v.verificationButton, state == 0);
        // In states -2, -1 and 1 the circle's title is not touched.
        if (state == 0) v.circleButton->setTitle(QStringLiteral("开始接单"));
        return true;
    }
    if (state == 2) {
        v.setStopAndListShown(false);
        show(v.listRemindLabel, false);
        show(v.verificationButton, false);
        v.circleButton->setTitle(QStringLiteral("开始接单"));
        applyTodayLine(v, courier, context, false);
        return true;
    }
    if (state == 3) {
        // The today line is drawn before stop and list are shown and the badge is set.
        applyTodayLine(v, courier, context, true);
        v.setStopAndListShown(true);
        applyBadge(v, context.homeListState);
        show(v.verificationButton, false);
        if (context.offerShown) {
            v.circleButton->setTitle(QStringLiteral("抢单"));
        } else {
            // Any speech stops only when no offer is on the card.
            platform::SpeechSynthesizer::shared().stopSpeaking();
            v.circleButton->setTitle(QStringLiteral("听单中"));
        }
        return true;
    }
    return false;
}

}  // namespace HomeStateDisplay
