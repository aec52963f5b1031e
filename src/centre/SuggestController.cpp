/*
 * Shows the courier's feedback list: an add row on top that opens SuggestDetail, and a table of
 * past suggestions that opens SuggestDetailsAndBackgroundMessages for the tapped one.
 * useNetWorkRequest loads the list under the progress overlay and a watchdog, and replaces
 * dataSource on a successful reply. The table reads dataSource for both its row count and its
 * cells. The list loads once from viewDidLoad, and again on each appearance after the add row has
 * been tapped, because addSuggestion sets the suggestionMark that viewWillAppear checks.
 */
#include "centre/SuggestController.h"

#include <QJsonValue>

#include "centre/ReportPictures.h"
#include "centre/SuggestCollectionViewCell.h"
#include "centre/SuggestDetail.h"
#include "centre/SuggestDetailsAndBackgroundMessages.h"
#include "centre/SuggestionTags.h"
#include "core/Endpoints.h"
#include "core/SessionCookie.h"
#include "core/records/PostmanFeedbackSuggestionRecordModel.h"
#include "platform/net/Mapper.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/View.h"

namespace {
constexpr int kWatchdogSeconds = 30;
const QColor kPage(240, 241, 243);
}  // namespace

SuggestController::SuggestController(QObject* parent) : RequestScreen(parent) {}

void SuggestController::viewDidLoad() {
    view()->setObjectName(QStringLiteral("SuggestController"));
    static_cast<platform::ui::View*>(view())->setBackgroundColor(kPage);
    setTitle(QString::fromUtf8("建议反馈"));
    auto* back = platform::ui::BarButtonItem::withImage(QStringLiteral("fanhui_btn_down@3x"),
                                                        [this] { returnUp(); });
    // If the bar item's own image does not load, the same picture is taken from the report
    // pictures at 22 by 22.
    if (back->image().isNull())
        back->setImage(reports::reportPicture(QStringLiteral("fanhui_btn_down@3x"), QSize(22, 22)));
    navigationItem()->setLeftBarButtonItem(back);

    constexpr int width = platform::ui::PhoneWindow::kWidth;
    addSuggestionView = new platform::ui::View(view());
    addSuggestionView->setObjectName(QStringLiteral("addSuggestionView"));
    addSuggestionView->setBackgroundColor(Qt::white);
    addSuggestionView->setGeometry(0, 64, width, 64);
    auto* plus = new reports::PictureView(addSuggestionView);
    plus->setObjectName(QStringLiteral("addIcon"));
    plus->setGeometry(20, 19, 26, 26);
    plus->setPicture(QStringLiteral("suggest_add"));
    auto* caption = new platform::ui::Label(QString::fromUtf8("提出意见"), addSuggestionView);
    caption->setObjectName(QStringLiteral("addCaption"));
    caption->setFontSize(17);
    caption->setTextColor(QColor(255, 120, 0));
    caption->setGeometry(58, 0, 200, 64);
    auto* hint =
        new platform::ui::Label(QString::fromUtf8("遇到问题？告诉我们"), addSuggestionView);
    hint->setObjectName(QStringLiteral("addHint"));
    hint->setFontSize(13);
    hint->setTextColor(QColor(153, 153, 153));
    hint->setTextAlignment(Qt::AlignRight);
    hint->setGeometry(width - 175, 0, 160, 64);
    // The icon and labels let taps through, so a tap anywhere on the row reaches the tap gesture
    // attached to the row itself.
    for (QWidget* child : addSuggestionView->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::ui::TapGesture::attach(addSuggestionView, [this] { addSuggestion(); });

    // The request goes out before the table exists, so the success routine checks collectionView
    // before reloading.
    useNetWorkRequest();

    collectionView = new platform::ui::TableView(view());
    collectionView->setObjectName(QStringLiteral("collectionView"));
    collectionView->setBackgroundColor(kPage);
    // The table starts at y 132 (64 for the bar, 64 for the add row and a 4-point gap). Its
    // height, the window's height less 132, runs it to the bottom of the window.
    collectionView->setGeometry(0, 64 + 64 + 4, width, platform::ui::PhoneWindow::kHeight - 132);
    collectionView->registerCell(QString::fromLatin1(SuggestCollectionViewCell::kReuseIdentifier),
                                 [] { return new SuggestCollectionViewCell; });
    collectionView->setRowHeight(SuggestCollectionViewCell::kHeight);
    collectionView->setNumberOfRows([this] { return int(dataSource.size()); });
    collectionView->setCellForRow([this](platform::ui::TableView* table, int item) {
        auto* cell = static_cast<SuggestCollectionViewCell*>(table->dequeueReusableCell(
            QString::fromLatin1(SuggestCollectionViewCell::kReuseIdentifier)));
        const PostmanFeedbackDetailsModel& record = dataSource.at(item);
        // A record without any tag shows no tag, never the text of a reused row.
        cell->titleLabel->setText(suggestions::titleOf(record));
        cell->createTimeLabel->setText(record.createAt);
        return cell;
    });
    connect(collectionView, &platform::ui::TableView::didSelectRow, this,
            &SuggestController::didSelectItem);
    setWarningView();
}

void SuggestController::viewWillAppear(bool) {
    // Until the add row is tapped the mark is not "suggest", so appearances reload only after a
    // new suggestion may have been sent.
    if (suggestionMark == QLatin1String("suggest")) useNetWorkRequest();
}

void SuggestController::returnUp() { askPop(); }

void SuggestController::addSuggestion() {
    suggestionMark = QStringLiteral("suggest");
    askPush(new SuggestDetail);
}

void SuggestController::didSelectItem(int item) {
    // An index outside dataSource is ignored, so a selection on a stale row pushes nothing.
    if (item < 0 || item >= dataSource.size()) return;
    auto* answer = new SuggestDetailsAndBackgroundMessages;
    answer->suggestion = dataSource.at(item);
    askPush(answer);
}

void SuggestController::useNetWorkRequest() {
    showProgress();
    countDownTime(kWatchdogSeconds);
    lazyManager(manager)->GET(
        api::suggestionList(),
        [this](const QJsonValue& reply) {
            // The overlay and the watchdog stop before the state is checked, so a refused reply
            // ends them too.
            hideProgress();
            stopWatchdog();
            // The session cookie is copied to the defaults on success, refusal and failure alike.
            SessionCookie::copyToDefaults();
            if (!isSuccess(reply)) {
                // A refused reply keeps the previous dataSource and only shows its message.
                showWarning(messageOf(reply));
                return;
            }
            const auto model =
                platform::Mapper::toRecord<PostmanFeedbackSuggestionRecordModel>(reply);
            dataSource =
                platform::Mapper::toRecords<PostmanFeedbackDetailsModel>(model.suggestions);
            if (collectionView) collectionView->reloadData();
        },
        [this](const platform::NetError& error) {
            requestFailed(error);
            SessionCookie::copyToDefaults();
        });
}
