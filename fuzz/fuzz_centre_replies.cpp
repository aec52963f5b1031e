// Replies of the personal centre's lists fed through the mapper into the rows that show
// them: the bills, the notices (with their fold heights), the month's figures and the
// credit and points histories. Whatever the server sends, a row is filled and drawn.
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "centre/AccountListCell.h"
#include "centre/MonthStatisticsCell.h"
#include "centre/ScoreCells.h"
#include "centre/TextListCell.h"
#include "core/records/AccountBillModel.h"
#include "core/records/AccountListModel.h"
#include "core/records/MonthStatisticsModel.h"
#include "core/records/NoticeContent.h"
#include "core/records/PointsInPonits.h"
#include "core/records/PointsModel.h"
#include "core/records/ShiYan.h"
#include "core/records/SystemNoticeM.h"
#include "platform/net/Mapper.h"

using platform::Mapper;

namespace {
AccountListCell* gBill = nullptr;
MonthStatisticsCell* gMonth = nullptr;
TextListCell* gNotice = nullptr;
ScoreHistoryCell* gScore = nullptr;

// At most this many rows of one reply are drawn; the mapping takes them all.
constexpr int kRowsDrawn = 4;

void draw(QWidget* cell) {
    QImage image(cell->size().boundedTo(QSize(375, 400)), QImage::Format_ARGB32);
    cell->render(&image);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: destroying it in the exit handlers races other statics.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    gBill = new AccountListCell();
    gBill->resize(375, AccountListCell::kHeight);
    gMonth = new MonthStatisticsCell();
    gMonth->resize(375, MonthStatisticsCell::kHeight);
    gNotice = new TextListCell();
    gNotice->resize(375, 118);
    gScore = new ScoreHistoryCell({QStringLiteral("CreditDetailCell"),
                                   QStringLiteral("CreditDetailCellId"), QStringLiteral("remark"),
                                   QStringLiteral("points"), QStringLiteral("createAt")});
    gScore->resize(375, ScoreHistoryCell::kHeight);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    (void)Mapper::toRecord<ShiYan>(value);

    const auto bills =
        Mapper::toRecords<AccountBillModel>(Mapper::toRecord<AccountListModel>(value).bill);
    for (int i = 0; i < bills.size() && i < kRowsDrawn; ++i) {
        gBill->setBill(bills[i]);
        draw(gBill);
    }

    const auto notices =
        Mapper::toRecords<NoticeContent>(Mapper::toRecord<SystemNoticeM>(value).notices);
    for (int i = 0; i < notices.size() && i < kRowsDrawn; ++i) {
        auto notice = std::make_shared<NoticeContent>(notices[i]);
        (void)TextListCell::cellDefaultHeight(*notice);
        (void)TextListCell::cellMoreHeight(*notice);
        gNotice->setEntity(notice);
        draw(gNotice);
        gNotice->showMoreText();
        draw(gNotice);
    }

    gMonth->show(Mapper::toRecord<MonthStatisticsModel>(value));
    draw(gMonth);

    const PointsModel scores = Mapper::toRecord<PointsModel>(value);
    for (const QJsonArray& list : {scores.points, scores.credit}) {
        const auto records = Mapper::toRecords<PointsInPonits>(list);
        for (int i = 0; i < records.size() && i < kRowsDrawn; ++i) {
            gScore->setRecord(records[i].remark, int(records[i].points), records[i].createAt);
            draw(gScore);
        }
    }
    return 0;
}
