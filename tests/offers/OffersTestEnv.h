#pragma once
// The world of an offers test: AppTestEnv (virtual clock, fresh holders, captured log),
// the fake speech backend whose speech ends when the virtual clock says, the fake push
// client, counted system sounds, and home screens in their own navigation stacks.

#include <QJsonObject>
#include <QVariantMap>
#include <memory>
#include <ostream>
#include <vector>

#include "OfferHome.h"
#include "support/AppTestEnv.h"

#include "platform/ui/NavigationController.h"

namespace platform {
class FakeSpeechBackend;
class FakePushClient;
}  // namespace platform

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class OffersTestEnv : public AppTestEnv {
  public:
    void SetUp() override;
    void TearDown() override;

    // A loaded home screen at the root of its own navigation stack (loaded last: it is the
    // synthesizer's delegate now).
    OfferHome* makeHome();

    // Messages as the two paths carry them.
    static QVariantMap customMessage(const QString& contentType,
                                     const QVariant& record = QVariant());
    static QVariantMap remoteNotification(const QString& contentType,
                                          const QVariant& record = QVariant());
    void sendCustom(const QString& contentType, const QVariant& record = QVariant());

    // Records: an errand order, a batch with members, a job (fields may be overridden).
    static QJsonObject orderRecord(qint64 type, const QJsonObject& overrides = {});
    static QJsonObject batchRecord(qint64 type, int members = 2, const QJsonObject& overrides = {});
    static QJsonObject jobRecord(const QJsonObject& overrides = {});

    // Ends the current speech on the virtual clock.
    void finishSpeech();
    QStringList spoken() const;
    int countPosts(const QString& name);

    platform::FakeSpeechBackend* speech = nullptr;
    platform::FakePushClient* push = nullptr;
    std::vector<std::unique_ptr<platform::ui::NavigationController>> stacks;
    QStringList posts;  // names of the status notifications posted, in order
    std::unique_ptr<QObject> postWatcher;
};
