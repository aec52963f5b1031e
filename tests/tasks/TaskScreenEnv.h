#pragma once
// The task screen against the local service: a signed-in errand courier with a grabbed
// order, a phone window whose navigation stack has a plain screen standing in for the home
// screen, and helpers to open the task screen, wait for its requests and read what it shows.

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class WorkDetailsViewController;
class NowWorkTableViewController;

class TaskScreenEnv : public AppTestEnv {
  protected:
    static constexpr double kLatitude = 34.7466;
    static constexpr double kLongitude = 113.6253;

    void SetUp() override;
    void TearDown() override;

    // An order grabbed by the courier (state 3 unless given), its pick-up point `metres`
    // due north of the courier, and the holder filled as a grab fills it.
    QJsonObject grabOrder(QJsonObject fields = {}, double metres = 120);
    // Pushes a task screen (no animation) and lets its detail request be answered.
    WorkDetailsViewController* openTask();
    // Waits until the service has received `count` requests to `path`.
    bool waitSent(const std::string& path, size_t count = 1);
    // Waits until no request of the window's screens is in flight.
    void settle();
    // The point `metres` from the courier, due north (the geodesic's own answer).
    static std::pair<double, double> north(double metres);

    QJsonObject lastBody(const std::string& path) const;
    bool showing(const QString& text) const;
    bool tap(const QString& name);
    QString title() const;  // the top task screen's bottom button
    // Writes a small PNG into the documents folder and returns its path.
    QString photoFile(const QString& name, const QColor& colour = Qt::darkGreen) const;
    // Shows a photo in the first slot of the page's at-pick-up card and lists the files.
    void putPhotos(NowWorkTableViewController* page, const QStringList& files);
    QStringList alertTitles() const;

    std::unique_ptr<LocalServiceFixture> service;
    std::unique_ptr<platform::ui::PhoneWindow> window;
    platform::ui::NavigationController* nav = nullptr;
    platform::ui::ViewController* home = nullptr;
    QPointer<WorkDetailsViewController> frame;
    std::string courierId;
};
