#pragma once
// The sharing kit's share sheet: an action sheet listing the connected messaging apps
// ("微信好友", "微信朋友圈", "QQ好友", "QQ空间") and "取消". The chosen app gets the
// content through ShareKit::share (which records it), a short tip says how it went, and
// the screen's completion gets the result:
//   Success                 the kit took the share;
//   Fail, code, description the app is not connected (kNotConnected) or the kit refused
//                           the content (kRefused: a link that is not http or https);
//   Cancel                  "取消" or a tap beside the sheet.
// With no app connected the sheet is not shown and the result is Fail / kNotConnected.
// Every content a sheet was opened with is recorded (offered()).
//
// Tests and drive scripts may script the next result (scriptNextResult): that sheet is
// not shown; its content is recorded and the completion gets the scripted result at once.
//
//   platform::ShareSheet::show(view(), content, [](const platform::ShareResult& r) {
//       if (r.state == platform::ShareState::Success) ...;
//       else if (r.state == platform::ShareState::Fail)
//           log(QString::asprintf("... %ld ... %s", r.errorCode,
//                                 qUtf8Printable(r.errorDescription)));
//   });

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "platform/share/ShareKit.h"

class QWidget;

namespace platform {

enum class ShareState { Success, Fail, Cancel };

struct ShareResult {
    ShareState state = ShareState::Cancel;
    std::optional<SharePlatform> platform;  // the app chosen, when one was
    long errorCode = 0;                     // set for Fail
    QString errorDescription;               // set for Fail
};

class ShareSheet {
  public:
    using Completion = std::function<void(const ShareResult&)>;

    static constexpr long kNotConnected = 200101;
    static constexpr long kRefused = 200102;

    // Opens the sheet over the window of `anchor` (or the key window).
    static void show(QWidget* anchor, const ShareContent& content, Completion done);

    // The title a platform has in the sheet.
    static QString platformTitle(SharePlatform platform);

    // Tests: the next sheet answers this result without being shown.
    static void scriptNextResult(const ShareResult& result);
    static QList<ShareContent> offered();
    static void resetForTests();
};

}  // namespace platform
