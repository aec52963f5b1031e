#pragma once
// The single row of the service provider's identity form (530 points high): name,
// ID-card number, years of service (tap: years picker), city (tap: city picker), password
// and repeated password. Widget names are the field names.

#include <QWidget>

class QLineEdit;

class ServicemanInforCell : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 530;
    explicit ServicemanInforCell(QWidget* parent = nullptr);

    // "Done" on all fields but the city; the yellow rounded borders on all six.
    void configureTextfFieldBoard();

    QLineEdit* userNameTextField = nullptr;
    QLineEdit* IdCardTextField = nullptr;
    QLineEdit* servicesYears = nullptr;
    QLineEdit* cityTextField = nullptr;
    QLineEdit* passWordTextField = nullptr;
    QLineEdit* oncePassWordTextField = nullptr;
};
