#pragma once
// The submit row of the errand runner's photo screen.

#include <QWidget>

namespace platform::ui {
class Button;
}

class UploadButtonCell : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 90;
    explicit UploadButtonCell(QWidget* parent = nullptr);
    platform::ui::Button* affirmSubmitButton = nullptr;
};
