#pragma once
// The drop-down filter bar: columns side by side, each with a title, an arrow and a list
// of items that drops down under the bar when its column is tapped. Choosing an item puts
// it in the column's title, appends it to `completionArr` (every choice, oldest first,
// never emptied), closes the list and tells the delegate.
//
// Posts "monthChange" when a column's list opens and "monthChange1" when the lists close
// (default notification centre, no user info), before the tap handling goes on.
//
// Widget names: the column buttons "btnArr", the title labels "titleLabArr", the item list
// "tableView" with "FiltrateCell" rows, the year labels "yearLabel".

#include <QList>
#include <QStringList>

#include "platform/ui/View.h"

class CustomView;
class FiltrateCell;

namespace platform::ui {
class Button;
class Label;
class TableView;
}  // namespace platform::ui

class FiltrateViewDelegate {
  public:
    virtual ~FiltrateViewDelegate() = default;
    virtual void completionArr(const QStringList& completionArr) = 0;
};

class FiltrateView : public platform::ui::View {
    Q_OBJECT
  public:
    static constexpr int kBarHeight = 64;
    static constexpr int kItemSlot = 64;  // the list grows by this much per item

    FiltrateView(int count, const QStringList& titleArr, const QList<QStringList>& dataArr,
                 QWidget* parent = nullptr);

    // The year every column's year label shows ("2026年").
    void setYearText(const QString& text);

    void btnClick(platform::ui::Button* button);
    // A choice in the open list, as a tap on its row does it.
    void didSelectRow(int row);

    int count;
    QStringList titleArr;
    QList<QStringList> dataArr;
    QList<platform::ui::Button*> btnArr;
    QList<platform::ui::Label*> titleLabArr;
    QList<FiltrateCell*> cellArr;
    QStringList completionArr;
    QStringList tableViewDataArr;
    int selectedView = 0;
    double selfHeight = 0;
    FiltrateViewDelegate* delegate = nullptr;
    platform::ui::TableView* tableView = nullptr;

    QList<CustomView*> columns() const { return columns_; }
    QList<platform::ui::Label*> yearLabels() const { return yearLabels_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void creatView();
    void creatTableView();
    void recordSelfHeight();
    void closeLists();
    void resizeBar(int height);
    static void fitTitle(platform::ui::Label* label);

    QList<CustomView*> columns_;
    QList<platform::ui::Label*> yearLabels_;
    bool selfHeightKnown_ = false;
};
