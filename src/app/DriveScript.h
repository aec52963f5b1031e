#pragma once
// Runs a drive script inside the app: plain-text steps, one per line, on the virtual clock.
//
//   # a comment                      blank lines are skipped
//   tap NAME                         tap the shown widget with that objectName
//   tap-text TEXT                    tap the shown button or label reading TEXT
//   type NAME TEXT                   type TEXT into the field NAME (replacing its text)
//   advance SECONDS                  move the virtual clock (due timers fire in order)
//   wait SECONDS                     let real time pass, handling network replies
//   wait-text TEXT [SECONDS]         handle events until TEXT is shown (default 10 s)
//   wait-name NAME [SECONDS]         handle events until a widget NAME is shown
//   wait-push [SECONDS]              wait until the push client has its registration id
//                                    (then in ${registrationId})
//   wait-speech [SECONDS]            wait until the speech being synthesised is ready
//   pull NAME                        drag the content of NAME down (pull to refresh)
//   scroll NAME ROW                  scroll the table NAME to a row
//   reveal NAME                      scroll the scroll area around NAME until it is in view
//   spin NAME COLUMN ROW             spin the picker wheel NAME to a row, as a finger would
//   background | foreground | inactive | active     switch the application state
//   screenshot FILE                  save the window as PNG (relative to the output folder)
//   dump FILE                        save the widget tree as JSON
//   expect TEXT                      fail unless TEXT is shown
//   expect-not TEXT                  fail if TEXT is shown
//   expect-name NAME TEXT            fail unless widget NAME shows TEXT
//   fetch VAR URL [KEY]              GET URL (loopback admin routes); store the body, or
//                                    the JSON value under KEY, in ${VAR}
//   post URL JSON                    POST a JSON body (admin routes of the local service)
//   set VAR VALUE                    ${VAR} = VALUE
//   setting KEY VALUE                change an app setting
//   say TEXT                         write TEXT to the run log
// ${apiBase}, ${out} and environment variables ${ENV} are expanded in every step.

#include <QHash>
#include <functional>
#include <QString>
#include <QStringList>

namespace platform {
class VirtualClock;
}

class DriveScript {
  public:
    struct Result {
        bool ok = true;
        int stepsRun = 0;
        QString error;  // "line N: ..." when a step failed
        QStringList log;
        QStringList screenshots;
    };

    DriveScript(platform::VirtualClock* clock, QString outputDir);

    Result runFile(const QString& path);
    Result run(const QString& script, const QString& name = QStringLiteral("script"));

    void setVariable(const QString& name, const QString& value) { vars_.insert(name, value); }
    QString expand(const QString& text) const;

  private:
    bool step(const QString& line, Result& result, QString* error);
    bool waitUntil(const std::function<bool()>& done, int realMs);

    platform::VirtualClock* clock_;
    QString out_;
    QHash<QString, QString> vars_;
};
