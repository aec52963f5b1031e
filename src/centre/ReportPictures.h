#pragma once
// Pictures of the statistics, notice and feedback pages by their bundle names. A bundled
// image wins; without one the pages draw their own (the drop-down arrow, the tick, the
// notice badge, the tag ticks, the back chevron, the add sign), so nothing shows a hole.

#include <QPixmap>
#include <QSize>
#include <QString>

#include "platform/ui/PictureView.h"

namespace reports {

QPixmap reportPicture(const QString& name, const QSize& size);

// An image view that remembers the picture name it shows ("" for none), bundled or drawn.
class PictureView : public platform::ui::PictureView {
    Q_OBJECT
  public:
    explicit PictureView(QWidget* parent = nullptr);
};

}  // namespace reports
