#pragma once
// Pictures of the batch screen and the order detail card by their bundle names, drawn here
// when no bundled image of that name exists: the progress marks of an order (the first
// step's "quhuo_icon_done@2x", "peisongzhong_icon_done@2x" on the way, "wancheng_icon_done@2x"
// finished, and their grey
// "..._undone" forms shown before a mark is set), the parcel of the receipt pop-up and the
// phone of the call buttons.
//
// OrderPictureView remembers the name of the picture it shows, so tests and drive scripts
// can read which mark is set.

#include <QPixmap>
#include <QSize>
#include <QString>

#include "platform/ui/PictureView.h"

namespace tasks {

inline constexpr const char* kTakingMark = "quhuo_icon_done@2x";
inline constexpr const char* kDeliveringDone = "peisongzhong_icon_done@2x";
inline constexpr const char* kDeliveringUndone = "peisongzhong_icon_undone@2x";
inline constexpr const char* kFinishedDone = "wancheng_icon_done@2x";
inline constexpr const char* kFinishedUndone = "wancheng_icon_undone@2x";
inline constexpr const char* kReceiptParcel = "piliang_shouhuo_pic@2x";
inline constexpr const char* kPhoneIcon = "dianhua_lianxi_icon@2x";

// The picture of that name at `size` points (bundled, else drawn); null for unknown names.
QPixmap orderPicture(const QString& name, const QSize& size);

class OrderPictureView : public platform::ui::PictureView {
    Q_OBJECT
  public:
    explicit OrderPictureView(QWidget* parent = nullptr);
};

}  // namespace tasks
