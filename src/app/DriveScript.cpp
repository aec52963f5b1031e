#include "app/DriveScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScrollArea>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>

#include "platform/app/Application.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/push/PushClient.h"
#include "platform/settings/Settings.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"

using platform::ui::WidgetTree;

namespace {

void pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// First word, then the rest of the line.
QPair<QString, QString> splitFirst(const QString& text) {
    const QString t = text.trimmed();
    const int space = t.indexOf(QRegularExpression("\\s"));
    if (space < 0) return {t, QString()};
    return {t.left(space), t.mid(space + 1).trimmed()};
}

QByteArray httpCall(const QString& method, const QString& url, const QByteArray& body,
                    int* status) {
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    QNetworkReply* reply = nullptr;
    if (method == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        reply = nam.post(request, body);
    } else {
        reply = nam.get(request);
    }
    QElapsedTimer timer;
    timer.start();
    while (!reply->isFinished() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->abort();
    reply->deleteLater();
    return bytes;
}

}  // namespace

DriveScript::DriveScript(platform::VirtualClock* clock, QString outputDir)
    : clock_(clock), out_(std::move(outputDir)) {
    QDir().mkpath(out_);
}

QString DriveScript::expand(const QString& text) const {
    static const QRegularExpression var("\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}");
    QString out;
    int last = 0;
    auto it = var.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        QString value;
        if (vars_.contains(name))
            value = vars_.value(name);
        else if (name == "apiBase")
            value = platform::Settings::shared().apiBase();
        else if (name == "out")
            value = out_;
        else
            value = QProcessEnvironment::systemEnvironment().value(name);
        out += value;
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

DriveScript::Result DriveScript::runFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result r;
        r.ok = false;
        r.error = QStringLiteral("cannot read %1").arg(path);
        return r;
    }
    return run(QString::fromUtf8(file.readAll()), path);
}

DriveScript::Result DriveScript::run(const QString& script, const QString& name) {
    Result result;
    const QStringList lines = script.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        pump();
        QString error;
        if (!step(expand(line), result, &error)) {
            result.ok = false;
            result.error =
                QStringLiteral("%1 line %2: %3 (%4)").arg(name).arg(i + 1).arg(error, line);
            result.log << result.error;
            return result;
        }
        ++result.stepsRun;
        pump();
    }
    return result;
}

bool DriveScript::waitUntil(const std::function<bool()>& done, int realMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > realMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

bool DriveScript::step(const QString& line, Result& result, QString* error) {
    const auto [verb, rest] = splitFirst(line);
    const QWidget* root = nullptr;  // the key window

    if (verb == "tap") {
        return WidgetTree::tap(root, rest, error);
    }
    if (verb == "tap-text") {
        QWidget* w = WidgetTree::findByText(root, rest);
        if (!w) {
            *error = "no shown widget reads that text";
            return false;
        }
        return WidgetTree::tap(w, error);
    }
    if (verb == "type") {
        const auto [name, text] = splitFirst(rest);
        QWidget* w = WidgetTree::find(root, name);
        if (!w) {
            *error = "no widget named " + name;
            return false;
        }
        return WidgetTree::typeText(w, text, true, error);
    }
    if (verb == "advance") {
        bool ok = false;
        const double seconds = rest.toDouble(&ok);
        if (!ok || !clock_) {
            *error = clock_ ? "advance needs seconds" : "no virtual clock";
            return false;
        }
        // Move in small slices so network replies and queued events interleave with timers.
        qint64 left = qint64(seconds * 1000);
        while (left > 0) {
            const qint64 slice = std::min<qint64>(left, 100);
            clock_->advance(slice);
            pump();
            left -= slice;
        }
        return true;
    }
    if (verb == "wait") {
        const int ms = int(rest.toDouble() * 1000);
        waitUntil([] { return false; }, ms);
        return true;
    }
    if (verb == "wait-text" || verb == "wait-name") {
        QString target = rest;
        int ms = 10000;
        const int space = rest.lastIndexOf(' ');
        bool ok = false;
        if (space > 0) {
            const double s = rest.mid(space + 1).toDouble(&ok);
            if (ok) {
                ms = int(s * 1000);
                target = rest.left(space);
            }
        }
        const bool byName = verb == "wait-name";
        const bool found = waitUntil(
            [&] {
                return byName ? WidgetTree::find(root, target) != nullptr
                              : WidgetTree::visibleTexts(root).contains(target);
            },
            ms);
        if (!found) *error = "not shown in time";
        return found;
    }
    if (verb == "wait-push") {
        // The push client registers with the broker in real time; sign-in sends its id.
        const int ms = rest.isEmpty() ? 10000 : int(rest.toDouble() * 1000);
        if (!waitUntil([] { return !platform::pushClient().registrationID().isEmpty(); }, ms)) {
            *error = "the push client did not register";
            return false;
        }
        vars_.insert("registrationId", platform::pushClient().registrationID());
        return true;
    }
    if (verb == "wait-speech") {
        // Synthesis runs on a worker thread in real time; its end is then on the clock.
        auto* espeak = dynamic_cast<platform::EspeakBackend*>(
            &platform::SpeechSynthesizer::shared().backend());
        const int ms = rest.isEmpty() ? 10000 : int(rest.toDouble() * 1000);
        if (!waitUntil([&] { return !espeak || !espeak->isSynthesizing(); }, ms)) {
            *error = "speech still being synthesised";
            return false;
        }
        return true;
    }
    if (verb == "pull") {
        // A finger dragging the content down by 150 points, as for pull-to-refresh.
        QWidget* w = WidgetTree::find(root, rest);
        if (!w) {
            *error = "no widget named " + rest;
            return false;
        }
        const QPoint start(w->width() / 2, 20);
        QWidget* target = w->childAt(start) ? w->childAt(start) : w;
        const QPoint origin = target->mapFrom(w, start);
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                              buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, origin, Qt::LeftButton);
        for (int dy = 15; dy <= 150; dy += 15)
            send(QEvent::MouseMove, origin + QPoint(0, dy), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, origin + QPoint(0, 150), Qt::NoButton);
        return true;
    }
    if (verb == "reveal") {
        // Scrolls the scroll area around NAME until the widget is fully in view.
        QWidget* w = WidgetTree::find(root, rest);
        if (!w) {
            *error = "no widget named " + rest;
            return false;
        }
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(w, 0, 0);
                return true;
            }
        }
        *error = "not inside a scroll area";
        return false;
    }
    if (verb == "scroll") {
        const auto [name, rowText] = splitFirst(rest);
        auto* table = qobject_cast<platform::ui::TableView*>(WidgetTree::find(root, name));
        bool ok = false;
        const int row = rowText.toInt(&ok);
        if (!table || !ok) {
            *error = "scroll TABLE ROW";
            return false;
        }
        table->scrollToRow(row);
        return true;
    }
    if (verb == "spin") {
        const QStringList parts = rest.split(' ', Qt::SkipEmptyParts);
        bool okRow = false, okColumn = false;
        auto* picker =
            parts.size() == 3
                ? qobject_cast<platform::ui::PickerView*>(WidgetTree::find(root, parts[0]))
                : nullptr;
        const int column = parts.value(1).toInt(&okColumn);
        const int row = parts.value(2).toInt(&okRow);
        if (!picker || !okRow || !okColumn) {
            *error = "spin PICKER COLUMN ROW";
            return false;
        }
        if (!picker->spinTo(row, column)) {
            *error = "no such row";
            return false;
        }
        return true;
    }
    auto& app = platform::Application::shared();
    if (verb == "background") return app.enterBackground(), true;
    if (verb == "foreground") return app.enterForeground(), true;
    if (verb == "inactive") return app.resignActive(), true;
    if (verb == "active") return app.becomeActive(), true;
    if (verb == "screenshot") {
        const QString path = QDir(out_).absoluteFilePath(rest);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!WidgetTree::saveScreenshot(root, path)) {
            *error = "screenshot failed";
            return false;
        }
        result.screenshots << path;
        return true;
    }
    if (verb == "dump") {
        const QString path = QDir(out_).absoluteFilePath(rest);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            *error = "cannot write " + path;
            return false;
        }
        file.write(WidgetTree::dumpJson(root));
        return true;
    }
    if (verb == "expect" || verb == "expect-not") {
        const bool shown = WidgetTree::visibleTexts(root).contains(rest);
        if (shown == (verb == "expect")) return true;
        *error = shown ? "text is shown" : "text is not shown";
        return false;
    }
    if (verb == "expect-name") {
        const auto [name, text] = splitFirst(rest);
        QWidget* w = WidgetTree::find(root, name);
        if (!w) {
            *error = "no widget named " + name;
            return false;
        }
        if (WidgetTree::text(w) == text) return true;
        *error = "it shows \"" + WidgetTree::text(w) + "\"";
        return false;
    }
    if (verb == "fetch") {
        const QStringList parts = rest.split(' ', Qt::SkipEmptyParts);
        if (parts.size() < 2) {
            *error = "fetch VAR URL [KEY]";
            return false;
        }
        // The service may not have what is asked for yet (a code still on its way): retry.
        QString value;
        int status = 0;
        const bool got = waitUntil(
            [&] {
                const QByteArray body = httpCall("GET", parts[1], {}, &status);
                if (status < 200 || status > 299) return false;
                value = QString::fromUtf8(body);
                if (parts.size() > 2) {
                    const QJsonValue v = QJsonDocument::fromJson(body).object().value(parts[2]);
                    value = v.isString()   ? v.toString()
                            : v.isDouble() ? QString::number(v.toDouble(), 'g', 17)
                                           : QString();
                }
                return !value.isEmpty();
            },
            10000);
        if (!got) {
            *error = QStringLiteral("nothing to fetch (HTTP %1)").arg(status);
            return false;
        }
        vars_.insert(parts[0], value);
        return true;
    }
    if (verb == "post") {
        const auto [url, json] = splitFirst(rest);
        int status = 0;
        httpCall("POST", url, json.toUtf8(), &status);
        if (status < 200 || status > 299) {
            *error = QStringLiteral("HTTP %1").arg(status);
            return false;
        }
        return true;
    }
    if (verb == "set") {
        const auto [name, value] = splitFirst(rest);
        vars_.insert(name, value);
        return true;
    }
    if (verb == "setting") {
        const auto [key, value] = splitFirst(rest);
        platform::Settings::shared().set(key, value);
        return true;
    }
    if (verb == "say") {
        result.log << rest;
        platform::Log::line("drive: " + rest);
        return true;
    }
    *error = "unknown step " + verb;
    return false;
}
