#pragma once
// Views shared by the application screens: the application's yellow, the bordered text
// fields and labels of the forms, photo slots that draw a camera frame while they show
// no picture, and a plain table of fixed-height rows.

#include <QColor>
#include <QLineEdit>
#include <QScrollArea>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace application {

inline QColor yellow() { return QColor(253, 203, 14); }

// A form's text field: border 0.8 points in the application's yellow, corners of radius 6.
QLineEdit* makeTextField(QWidget* parent, const QString& objectName, const QString& placeholder,
                         bool secure = false);
// The same border on a label.
class BorderedLabel : public platform::ui::Label {
    Q_OBJECT
  public:
    explicit BorderedLabel(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A caption label of a form row.
platform::ui::Label* makeCaption(QWidget* parent, const QString& text, const QRect& frame);

// A photo slot: shows the picked picture, or its placeholder image; when the placeholder
// image is not in the bundle it draws a camera frame with `caption` instead.
class PhotoSlotView : public platform::ui::ImageView {
    Q_OBJECT
  public:
    PhotoSlotView(const QString& caption, QWidget* parent = nullptr);
    bool hasPhoto() const { return hasPhoto_; }
    // The picked photo replaces the placeholder.
    void setPhoto(const QImage& image);
    void setPlaceholder(const QString& imageName);
    void setCircular(bool circular) {
        circular_ = circular;
        update();
    }
    // An example picture beside a slot: drawn as a sample card when its image is missing.
    void setSampleStyle(bool sample) {
        sample_ = sample;
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    bool hasPhoto_ = false;
    bool circular_ = false;
    bool sample_ = false;
};

// A table of one column of rows of fixed heights, scrolling (wheel) when taller than its
// frame. While it can scroll, a thin indicator at the right edge shows that there is more
// and where the view stands, as a phone's scroll indicator does; it takes no touches.
class TableView : public QScrollArea {
    Q_OBJECT
  public:
    explicit TableView(QWidget* parent = nullptr);
    // Appends `row` (which the table adopts) with that height.
    void addRow(QWidget* row, int height);
    void setRowHeight(int index, int height);
    int rowHeight(int index) const;
    QWidget* row(int index) const;
    int rowCount() const { return int(rows_.size()); }
    void setBounces(bool) {}
    // Scrolls the least distance that shows all of `widget` (a widget inside a row).
    void reveal(QWidget* widget);
    QWidget* scrollIndicator() const { return indicator_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layoutRows();
    void placeIndicator();
    QWidget* content_;
    QWidget* indicator_;
    QList<QWidget*> rows_;
    QList<int> heights_;
};

}  // namespace application
