#pragma once
// The service category screen ("请选择服务类型"): loads the catalogue
// ("/business/category/list?page=1&limit=10000000", watchdog 30 s) and shows the
// categories whose id is not 0 as a grid of icon and name; a tap opens the item screen.

#include <QList>

#include "application/ApplicationRecords.h"
#include "core/RequestScreen.h"

class QScrollArea;
class MainServicesSelectedCollectionViewCell;

class SelectedServicesClassesViewController : public RequestScreen {
    Q_OBJECT
  public:
    static constexpr int kColumns = 3;

    explicit SelectedServicesClassesViewController(QObject* parent = nullptr);

    QList<MainServicesCategorysModel> dataSource;     // every category of the last reply
    QList<MainServicesCategorysModel> dataSourceAry;  // the categories shown

    void getNetWorkDataSoure();
    void backClick();
    void collectionViewDidSelectItem(int row);
    MainServicesSelectedCollectionViewCell* cellForItem(int row) const;
    void reloadData();

  protected:
    void viewDidLoad() override;

  private:
    platform::RequestManager* manager = nullptr;
    QScrollArea* collectionView_ = nullptr;
    QList<MainServicesSelectedCollectionViewCell*> cells_;
};
