#pragma once
// Pictures of the order lists by their bundle names. A bundled image wins; without one
// the lists draw their own stand-in (a coloured badge with the kind's character, the
// empty-list picture, the back chevron), so rows never show a hole.

#include <QPixmap>
#include <QSize>
#include <QString>

#include "platform/ui/PictureView.h"

namespace lists {

QPixmap listPicture(const QString& name, const QSize& size);

// An image view that remembers the picture name it shows ("" for none), bundled or drawn.
class PictureView : public platform::ui::PictureView {
    Q_OBJECT
  public:
    explicit PictureView(QWidget* parent = nullptr);
};

}  // namespace lists
