#pragma once
// Runs a drive script inside the app: plain-text steps, one per line, on the virtual clock.
// A line is a verb and its arguments; blank lines and lines starting with '#' are skipped.
// ${apiBase}, ${out}, the script's variables and environment variables ${ENV} are expanded
// in every step. The verbs are the table in DriveScript.cpp (each one a small function);
// the README lists them.

#include <QHash>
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

    // One step being run: what its verb function reads and reports.
    struct Step {
        DriveScript& script;
        Result& result;
        QString rest;   // the line after its verb, expanded
        QString error;  // why the step failed

        bool fail(const QString& why) {
            error = why;
            return false;
        }
    };

    DriveScript(platform::VirtualClock* clock, QString outputDir);

    Result runFile(const QString& path);
    Result run(const QString& script, const QString& name = QStringLiteral("script"));

    void setVariable(const QString& name, const QString& value) { vars_.insert(name, value); }
    QString expand(const QString& text) const;

    platform::VirtualClock* clock() const { return clock_; }
    const QString& outputDir() const { return out_; }

    // The verbs a script may use, in the table's order.
    static QStringList verbs();

  private:
    bool step(const QString& line, Result& result, QString* error);

    platform::VirtualClock* clock_;
    QString out_;
    QHash<QString, QString> vars_;
};
