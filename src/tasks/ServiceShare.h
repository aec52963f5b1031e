#pragma once
// The service's share page, as the task screens share it when a task is done: the web
// host's "/views/webview/share.html" as a link with a title, the service's slogan and the
// share picture (media type 2) through the share sheet anchored to `anchor`. The result
// is only logged ("分享成功", or the failure's code and description).

#include <QString>

class QWidget;

namespace tasks {

inline constexpr const char* kShareSlogan =
    "懒人神器，帮你送、帮你取、帮你买，同城60分钟送达！随时随地，随叫随到。";

void shareServicePage(QWidget* anchor, const QString& title);

}  // namespace tasks
