#pragma once
// A picker wheel of one or more columns, like a phone's: each column shows its rows
// around a centre band, and the row in the band is the column's selected row.
//
// The data source is asked for a column's rows only when that column is loaded or
// reloaded (reloadAllComponents loads the columns in order, so a later column may depend
// on the selection of an earlier one); titles are read at the same time.
// Selection: a column starts on row 0; a reloaded column keeps its row index, clamped to
// its new length; a column without rows has no selected row (-1).
// A person spins a column by dragging it, turning the mouse wheel or tapping a row above
// or below the band; the picker then tells its delegate (didSelectRow). selectRow() from
// code tells nobody.
//
// Widget name: "pickerView" unless set.

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace platform::ui {

class PickerView : public QWidget {
    Q_OBJECT
  public:
    using RowCount = std::function<int(int component)>;
    using RowTitle = std::function<QString(int row, int component)>;

    explicit PickerView(QWidget* parent = nullptr);

    void setNumberOfComponents(int count);
    int numberOfComponents() const { return int(columns_.size()); }
    void setDataSource(RowCount rows, RowTitle title);
    void setRowHeight(int height);
    int rowHeight() const { return rowHeight_; }

    void reloadAllComponents();
    void reloadComponent(int component);

    int numberOfRowsInComponent(int component) const;
    QString titleForRow(int row, int component) const;
    int selectedRowInComponent(int component) const;
    // From code: moves the column without telling the delegate.
    void selectRow(int row, int component, bool animated = false);
    // What a person's spin does: moves the column to `row` and tells the delegate.
    // False when the row does not exist.
    bool spinTo(int row, int component);

  signals:
    void didSelectRow(int row, int component);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    struct Column {
        QStringList titles;
        int selected = -1;
        bool loaded = false;
    };
    int componentAt(int x) const;
    QRect columnRect(int component) const;

    QList<Column> columns_;
    RowCount rowCount_;
    RowTitle rowTitle_;
    int rowHeight_ = 44;
    int dragComponent_ = -1;
    int pressY_ = 0;
    int dragOffset_ = 0;
    bool dragging_ = false;
};

}  // namespace platform::ui
