/*
 * Builds a share of the service's web page with the slogan and the drawn share picture, then hands
 * it to the platform share sheet anchored to the given widget. The callback only logs a success,
 * or a failure with its error code and description. Any other result state is left unlogged.
 */
#include "tasks/ServiceShare.h"

#include <QUrl>

#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/share/ShareSheet.h"
#include "tasks/TaskPictures.h"

namespace tasks {

void shareServicePage(QWidget* anchor, const QString& title) {
    platform::ShareContent content;
    content.title = title;
    content.text = QString::fromUtf8(kShareSlogan);
    content.image = shareImage();
    content.url =
        QUrl(platform::Settings::shared().webBase() + QStringLiteral("/views/webview/share.html"));
    content.mediaType = 2;
    platform::ShareSheet::show(anchor, content, [](const platform::ShareResult& result) {
        if (result.state == platform::ShareState::Success) {
            platform::Log::line(QStringLiteral("分享成功"));
        } else if (result.state == platform::ShareState::Fail) {
            platform::Log::line(QString::asprintf("分享失败,错误码:%ld,错误描述:%s",
                                                  result.errorCode,
                                                  qUtf8Printable(result.errorDescription)));
        }
    });
}

}  // namespace tasks
