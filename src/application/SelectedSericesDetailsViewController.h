#pragma once
// The service item screen ("请选择服务项目"): the tapped category's groups as sections and
// their items as cells with a chosen/unchosen mark. Confirm records in the session whether
// a chosen item needs a qualification certificate (`aptitudeState`), sends the chosen ids
// to "/postman/business/choose" (watchdog 30 s) and, on success, opens the provider's
// identity form. A choice whose outcome is unknown reads the profile again: when the service
// holds these items as the courier's, the form opens as on success. While a choice (or its
// read-back) is unanswered, confirm does nothing.

#include <QJsonArray>
#include <QList>

#include "application/ApplicationRecords.h"
#include "core/ChangeReadBack.h"
#include "core/RequestScreen.h"

class QScrollArea;
class ServiceItemCollectionViewCell;
class ServiceItemHeaderReusableView;
namespace platform::ui {
class Button;
}

class SelectedSericesDetailsViewController : public RequestScreen {
    Q_OBJECT
  public:
    explicit SelectedSericesDetailsViewController(QObject* parent = nullptr);

    MainServicesCategorysModel model;                    // the category, set before the push
    QList<MainServicesItermModel> dataSource;            // its groups
    QList<QList<MainServicesItermModel>> dataSourceAry;  // each group's items
    MainServicesItermModel itemsModel;                   // the item tapped last
    QJsonArray itemArray;                                // chosen ids, in choosing order
    QJsonArray itemArrayAptitude;                        // their aptitude values

    void settingView();
    void collectionViewDidSelectItem(int section, int row);
    void comfirmButtonAction();
    void backClick();

    int numberOfSections() const { return int(dataSource.size()); }
    ServiceItemCollectionViewCell* cellForItem(int section, int row) const;
    ServiceItemHeaderReusableView* headerForSection(int section) const;
    platform::ui::Button* confirmButton() const { return confirmButton_; }

  protected:
    void viewDidLoad() override;

  private:
    void reloadData();
    void configureCell(int section, int row);
    bool isChosen(qint64 id) const;

    platform::RequestManager* manager = nullptr;
    QScrollArea* collectionView_ = nullptr;
    platform::ui::Button* confirmButton_ = nullptr;
    QList<ServiceItemHeaderReusableView*> headers_;
    QList<QList<ServiceItemCollectionViewCell*>> cells_;
    changes::Guard changes_;
};
