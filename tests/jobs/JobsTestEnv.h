#pragma once
// The job screens against the local service: a signed-in local-service provider, a phone
// window whose navigation stack has a plain screen at its root standing in for the home
// screen, and the fakes a pushed home screen needs (push client, speech, location).

#include <QJsonObject>
#include <QStringList>
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class BusinessOrderDetailsTableViewController;
class BusinessDetailViewController;
class EvaluateListTableViewController;

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class JobsTestEnv : public AppTestEnv {
  protected:
    static constexpr const char* kDetail = "/business/detail";
    static constexpr const char* kList = "/postman/business/list";
    static constexpr const char* kCancel = "/postman/business/cancel";

    void SetUp() override;
    void TearDown() override;

    // A job of the signed-in provider in the service (state 3 unless given); its id.
    QString addJob(QJsonObject fields = {});
    // Opens the detail of a job as a row tap does, and lets its first reply be handled
    // (unless `settleFirst` is false: then nothing is processed after the push).
    BusinessOrderDetailsTableViewController* openDetail(const QString& jobId,
                                                        bool settleFirst = true);
    BusinessDetailViewController* openLists();
    // Pushes a plain screen and pops it: the screen below comes into view again.
    void coverAndUncover();
    void popTop();
    // Waits until no request of any screen of the window is in flight.
    void settle();
    bool idle() const;

    QString topClass() const;
    bool tap(const QString& name);
    bool tap(QWidget* widget);
    bool showing(const QString& text) const;
    // The jobs ("type" of the list requests) asked for so far, in order.
    QStringList listTypesAsked() const;
    size_t count(const char* path) const { return service->requestsTo(path).size(); }
    QJsonObject lastBody(const char* path) const;

    std::unique_ptr<LocalServiceFixture> service;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    platform::ui::ViewController* root = nullptr;
    std::string providerId;
};
