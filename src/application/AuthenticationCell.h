#pragma once
// The single row of the errand runner's identity form (594 points high): name, ID-card
// number, city label (tap opens the district picker), password and repeated password,
// and the next button. Widget names are the field names.

#include <QWidget>

class QLineEdit;
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class AuthenticationCell : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 594;
    static inline const QString kCityPlaceholder = QStringLiteral("  请输入城市");

    explicit AuthenticationCell(QWidget* parent = nullptr);

    // Return key "Done" and the yellow rounded borders of the four fields and the city label.
    void configureTextfFieldBoard();

    QLineEdit* userNameTextField = nullptr;
    QLineEdit* IdCardTextField = nullptr;
    platform::ui::Label* cityLabel = nullptr;
    QLineEdit* passWordTextField = nullptr;
    QLineEdit* oncePassWordTextField = nullptr;
    platform::ui::Button* nextButton = nullptr;
};
