#pragma once
// The world of an application screen test: a fresh AppTestEnv, the phone window with a
// navigation stack whose root stands in for the home screen, the scripted service as the
// API base, a signed-in courier (zone "410100", id "77"), and photos handed to the photo
// source by the test.

#include <QImage>
#include <QStringList>
#include <memory>

#include <QAbstractButton>
#include <QTest>

#include "ScriptedService.h"
#include "platform/log/Log.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "support/AppTestEnv.h"

class ApplicationTestEnv : public AppTestEnv {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes `screen` on the stack (animated) and lets the transition finish.
    void push(platform::ui::ViewController* screen);
    platform::ui::ViewController* top() const;
    int depth() const;

    // Titles of the boxes shown now: toasts (alerts without buttons) and prompt sheets.
    QStringList toasts() const;
    QStringList prompts() const;
    QList<platform::ui::AlertController*> alerts() const;
    // Closes every box (as their own timers or buttons would).
    void closeAlerts();

    // The next photos the photo source hands out, in order; an empty queue answers as a cancel.
    void queuePhoto(const QImage& image) { photos_ << image; }
    static QImage photo(const QColor& color, int width = 40, int height = 30);

    // Waits for `count` requests to `route` at the scripted service.
    bool waitForRequests(const QString& route, int count, int realMs = 5000);

    ScriptedService service;
    platform::ui::PhoneWindow* window = nullptr;
    platform::ui::NavigationController* nav = nullptr;
    platform::ui::ViewController* home = nullptr;

  private:
    QList<QImage> photos_;
};
