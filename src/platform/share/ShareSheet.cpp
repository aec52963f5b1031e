#include "platform/share/ShareSheet.h"

#include <QPointer>

#include "platform/log/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Toast.h"

namespace platform {

namespace {

struct SheetState {
    QList<ShareContent> offered;
    std::optional<ShareResult> scripted;
};

SheetState& state() {
    static SheetState s;
    return s;
}

ShareResult failure(std::optional<SharePlatform> platform, long code, const QString& text) {
    ShareResult r;
    r.state = ShareState::Fail;
    r.platform = platform;
    r.errorCode = code;
    r.errorDescription = text;
    return r;
}

}  // namespace

QString ShareSheet::platformTitle(SharePlatform platform) {
    switch (platform) {
        case SharePlatform::WeChatSession:
            return QStringLiteral("微信好友");
        case SharePlatform::WeChatTimeline:
            return QStringLiteral("微信朋友圈");
        case SharePlatform::QQFriend:
            return QStringLiteral("QQ好友");
        case SharePlatform::QZone:
            return QStringLiteral("QQ空间");
    }
    return QString();
}

void ShareSheet::show(QWidget* anchor, const ShareContent& content, Completion done) {
    state().offered << content;
    auto finish = [done](const ShareResult& result) {
        if (done) done(result);
    };
    if (state().scripted) {
        const ShareResult result = *state().scripted;
        state().scripted.reset();
        Log::line(QStringLiteral("share sheet: scripted result"));
        finish(result);
        return;
    }
    ShareKit& kit = ShareKit::shared();
    const QList<SharePlatform> platforms = kit.availablePlatforms();
    if (platforms.isEmpty()) {
        Log::line(QStringLiteral("share sheet: no messaging app is connected"));
        finish(failure(std::nullopt, kNotConnected, QStringLiteral("没有可用的分享平台")));
        return;
    }
    auto* sheet =
        new ui::AlertController(QString(), QString(), ui::AlertController::Style::ActionSheet);
    QPointer<QWidget> where(anchor);
    for (SharePlatform p : platforms) {
        sheet->addAction(platformTitle(p), ui::AlertController::ActionStyle::Default,
                         [p, content, finish, where] {
                             ShareResult result;
                             result.platform = p;
                             if (!ShareKit::shared().isConnected(p)) {
                                 result =
                                     failure(p, kNotConnected, QStringLiteral("分享平台未连接"));
                             } else if (!ShareKit::shared().share(p, content)) {
                                 result = failure(p, kRefused, QStringLiteral("分享内容无效"));
                             } else {
                                 result.state = ShareState::Success;
                             }
                             ui::Toast::show(where.data(), result.state == ShareState::Success
                                                               ? QStringLiteral("分享成功")
                                                               : QStringLiteral("分享失败"));
                             finish(result);
                         });
    }
    sheet->addAction(QStringLiteral("取消"), ui::AlertController::ActionStyle::Cancel,
                     [finish] { finish(ShareResult{}); });
    if (!sheet->present(anchor)) {
        delete sheet;
        finish(failure(std::nullopt, kNotConnected, QStringLiteral("没有可显示分享的窗口")));
    }
}

void ShareSheet::scriptNextResult(const ShareResult& result) { state().scripted = result; }

QList<ShareContent> ShareSheet::offered() { return state().offered; }

void ShareSheet::resetForTests() { state() = SheetState(); }

}  // namespace platform
