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
#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/app/Application.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"
#include "platform/net/RequestManager.h"
#include "platform/push/PushClient.h"
#include "platform/settings/Settings.h"
#include "platform/speech/EspeakBackend.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WidgetTree.h"
#include "tasks/BatchOrderDetailListViewController.h"
#include "tasks/OrderDetailTableViewController.h"
#include "platform/web/WebView.h"

using platform::ui::WidgetTree;
using platform::web::WebView;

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
    // The service's admin calls (seeding ten thousand bills, say) take what a loaded machine,
    // or a sanitized build, makes of them: the bound only stops a drive whose service is gone.
    constexpr qint64 kPatienceMs = 120 * 1000;
    QElapsedTimer timer;
    timer.start();
    while (!reply->isFinished() && timer.elapsed() < kPatienceMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->abort();
    reply->deleteLater();
    return bytes;
}

// Handles events until `done` holds or `realMs` of real time have passed.
bool waitUntil(const std::function<bool()>& done, int realMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > realMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// The least budget of every waiting step, from COURIER_DRIVE_WAIT_FLOOR (seconds; none when
// unset). The test programs raise it, so that a busy machine makes a script slower but never
// makes a wait for a screen, a text or a page run out.
int withFloor(int ms) {
    const int floorMs = qEnvironmentVariableIntValue("COURIER_DRIVE_WAIT_FLOOR") * 1000;
    return std::max(ms, floorMs);
}

// A real-time budget in seconds, or `fallbackMs` when none is given.
int budgetMs(const QString& seconds, int fallbackMs = 10000) {
    return withFloor(seconds.isEmpty() ? fallbackMs : int(seconds.toDouble() * 1000));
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
            result.error = QStringLiteral("%1 line %2: %3 (%4)")
                               .arg(name, QString::number(i + 1), error, line);
            result.log << result.error;
            return result;
        }
        ++result.stepsRun;
        pump();
    }
    return result;
}

// ---- the verbs

namespace {

using Step = DriveScript::Step;
const QWidget* const kKeyWindow = nullptr;  // widgets are looked up in the key window

QWidget* named(Step& s, const QString& name) {
    QWidget* w = WidgetTree::find(kKeyWindow, name);
    if (!w) s.error = "no widget named " + name;
    return w;
}

// Whether a progress HUD (a request in flight) lies over `point` of `widget`.
bool underProgress(const QWidget* widget, const QPoint& point) {
    if (!widget) return false;
    QWidget* window = widget->window();
    if (window == widget) return false;
    for (QWidget* hit = window->childAt(widget->mapTo(window, point)); hit;
         hit = hit->parentWidget()) {
        if (hit == widget || hit->isAncestorOf(widget)) return false;
        if (qobject_cast<platform::ui::ProgressHUD*>(hit)) return true;
    }
    return false;
}

// As a finger does, a tap waits while a request's progress HUD covers its point (as long as
// a wait step would); whatever else stands in its way fails the tap at once.
void waitOutProgress(const std::function<QWidget*()>& target,
                     const std::function<QPoint(QWidget*)>& point) {
    waitUntil(
        [&] {
            QWidget* w = target();
            return !w || !underProgress(w, point(w));
        },
        withFloor(10000));
}

QPoint centreOf(QWidget* w) { return w->rect().center(); }

// tap NAME: taps the shown widget with that object name.
bool tap(Step& s) {
    const QString name = s.rest;
    waitOutProgress([&] { return WidgetTree::find(kKeyWindow, name); }, centreOf);
    return WidgetTree::tap(kKeyWindow, name, &s.error);
}

// tap-at NAME X Y: taps the shown widget at a point of its own (points from its top left),
// as a finger on one side of a phone's page dots.
bool tapAt(Step& s) {
    const QStringList parts = s.rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool okX = false, okY = false;
    const int x = parts.size() == 3 ? parts[1].toInt(&okX) : 0;
    const int y = parts.size() == 3 ? parts[2].toInt(&okY) : 0;
    if (!okX || !okY) {
        s.error = QStringLiteral("tap-at needs NAME X Y");
        return false;
    }
    const QString name = parts[0];
    waitOutProgress([&] { return WidgetTree::find(kKeyWindow, name); },
                    [&](QWidget*) { return QPoint(x, y); });
    QWidget* w = WidgetTree::find(kKeyWindow, name);
    if (!w) {
        s.error = QStringLiteral("no visible widget named \"%1\"").arg(name);
        return false;
    }
    return WidgetTree::tapAt(w, QPoint(x, y), &s.error);
}

// tap-text TEXT: taps the shown button or label reading TEXT.
bool tapText(Step& s) {
    const QString text = s.rest;
    waitOutProgress([&] { return WidgetTree::findByText(kKeyWindow, text); }, centreOf);
    QWidget* w = WidgetTree::findByText(kKeyWindow, text);
    if (!w) return s.fail("no shown widget reads that text");
    return WidgetTree::tap(w, &s.error);
}

// type NAME TEXT: types TEXT into the field NAME, replacing its text.
bool type(Step& s) {
    const auto [name, text] = splitFirst(s.rest);
    QWidget* w = named(s, name);
    return w && WidgetTree::typeText(w, text, true, &s.error);
}

// advance SECONDS: moves the virtual clock; due timers fire in order.
bool advance(Step& s) {
    platform::VirtualClock* clock = s.script.clock();
    bool ok = false;
    const double seconds = s.rest.toDouble(&ok);
    if (!clock) return s.fail("no virtual clock");
    if (!ok) return s.fail("advance needs seconds");
    // Small slices, so that network replies and queued events interleave with timers.
    qint64 left = qint64(seconds * 1000);
    while (left > 0) {
        const qint64 slice = std::min<qint64>(left, 100);
        clock->advance(slice);
        pump();
        left -= slice;
    }
    return true;
}

// wait SECONDS: lets real time pass, handling network replies.
bool wait(Step& s) {
    waitUntil([] { return false; }, int(s.rest.toDouble() * 1000));
    return true;
}

// The target of wait-text and wait-name, and its budget when the line ends in seconds.
QPair<QString, int> targetAndBudget(const QString& rest) {
    const int space = rest.lastIndexOf(' ');
    bool ok = false;
    if (space > 0) {
        const double seconds = rest.mid(space + 1).toDouble(&ok);
        if (ok) return {rest.left(space), withFloor(int(seconds * 1000))};
    }
    return {rest, withFloor(10000)};
}

// wait-text TEXT [SECONDS]: handles events until TEXT is shown (10 s unless given).
bool waitText(Step& s) {
    const auto [text, ms] = targetAndBudget(s.rest);
    const QString wanted = text;  // clang 14 cannot capture a structured binding
    if (waitUntil([&] { return WidgetTree::visibleTexts(kKeyWindow).contains(wanted); }, ms))
        return true;
    return s.fail("not shown in time");
}

// wait-name NAME [SECONDS]: handles events until a widget NAME is shown: visible and not
// hidden by alpha (a card built transparent is not shown until it fades in).
bool waitName(Step& s) {
    const auto [name, ms] = targetAndBudget(s.rest);
    const QString wanted = name;
    auto shown = [&] {
        const QList<QWidget*> found = WidgetTree::findAll(kKeyWindow, wanted);
        return std::any_of(found.begin(), found.end(), platform::ui::isShown);
    };
    if (waitUntil(shown, ms)) return true;
    return s.fail("not shown in time");
}

// wait-push [SECONDS]: waits until the push client has registered; its id goes into
// ${registrationId}. The client registers with the broker in real time.
bool waitPush(Step& s) {
    auto& push = platform::pushClient();
    if (!waitUntil([&] { return !push.registrationID().isEmpty(); }, budgetMs(s.rest)))
        return s.fail("the push client did not register");
    s.script.setVariable("registrationId", push.registrationID());
    return true;
}

// wait-speech [SECONDS]: waits until the announcement being synthesised is ready.
// Synthesis runs on a worker thread in real time; its end is then on the clock.
bool waitSpeech(Step& s) {
    auto* espeak =
        dynamic_cast<platform::EspeakBackend*>(&platform::SpeechSynthesizer::shared().backend());
    if (!waitUntil([&] { return !espeak || !espeak->isSynthesizing(); }, budgetMs(s.rest)))
        return s.fail("speech still being synthesised");
    return true;
}

// wait-replies [SECONDS]: waits until every request the app has sent has been answered and
// handled, e.g. the list a page asked for before the script leaves it (a page that goes gives
// up what it was still reading).
bool waitReplies(Step& s) {
    if (!waitUntil([] { return platform::RequestManager::allInFlight() == 0; }, budgetMs(s.rest)))
        return s.fail("requests still in flight");
    return true;
}

// wait-decoding [SECONDS]: waits until a downloaded picture is being decoded (decoding runs
// on a worker thread in real time), so that a script can end while one is.
bool waitDecoding(Step& s) {
    if (!waitUntil([] { return platform::ui::ImageCache::shared().decodesInFlight() > 0; },
                   budgetMs(s.rest)))
        return s.fail("no picture is being decoded");
    return true;
}

// pull NAME: a finger drags the content of NAME down by 150 points (pull to refresh).
bool pull(Step& s) {
    QWidget* w = named(s, s.rest);
    if (!w) return false;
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

// scroll NAME ROW: scrolls the table NAME to a row.
bool scroll(Step& s) {
    const auto [name, rowText] = splitFirst(s.rest);
    auto* table = qobject_cast<platform::ui::TableView*>(WidgetTree::find(kKeyWindow, name));
    bool ok = false;
    const int row = rowText.toInt(&ok);
    if (!table || !ok) return s.fail("scroll TABLE ROW");
    table->scrollToRow(row);
    return true;
}

// reveal NAME: scrolls the scroll area around NAME until the widget is fully in view.
bool reveal(Step& s) {
    QWidget* w = named(s, s.rest);
    if (!w) return false;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(w, 0, 0);
            return true;
        }
    }
    return s.fail("not inside a scroll area");
}

// spin NAME COLUMN ROW: spins the picker wheel NAME to a row, as a finger would.
bool spin(Step& s) {
    const QStringList parts = s.rest.split(' ', Qt::SkipEmptyParts);
    bool okRow = false, okColumn = false;
    auto* picker =
        parts.size() == 3
            ? qobject_cast<platform::ui::PickerView*>(WidgetTree::find(kKeyWindow, parts[0]))
            : nullptr;
    const int column = parts.value(1).toInt(&okColumn);
    const int row = parts.value(2).toInt(&okRow);
    if (!picker || !okRow || !okColumn) return s.fail("spin PICKER COLUMN ROW");
    if (!picker->spinTo(row, column)) return s.fail("no such row");
    return true;
}

// background, foreground, inactive, active: switch the application state.
bool background(Step&) { return platform::Application::shared().enterBackground(), true; }
bool foreground(Step&) { return platform::Application::shared().enterForeground(), true; }
bool inactive(Step&) { return platform::Application::shared().resignActive(), true; }
bool active(Step&) { return platform::Application::shared().becomeActive(), true; }

QString outputPath(Step& s) { return QDir(s.script.outputDir()).absoluteFilePath(s.rest); }

// screenshot FILE: saves the window as PNG, relative to the output folder.
bool screenshot(Step& s) {
    const QString path = outputPath(s);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WidgetTree::saveScreenshot(kKeyWindow, path)) return s.fail("screenshot failed");
    s.result.screenshots << path;
    return true;
}

// dump FILE: saves the widget tree as JSON.
bool dump(Step& s) {
    const QString path = outputPath(s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return s.fail("cannot write " + path);
    file.write(WidgetTree::dumpJson(kKeyWindow));
    return true;
}

// expect TEXT, expect-not TEXT: fail unless TEXT is shown / if it is.
bool expect(Step& s) {
    if (WidgetTree::visibleTexts(kKeyWindow).contains(s.rest)) return true;
    return s.fail("text is not shown");
}
bool expectNot(Step& s) {
    if (!WidgetTree::visibleTexts(kKeyWindow).contains(s.rest)) return true;
    return s.fail("text is shown");
}

// expect-name NAME TEXT: fails unless widget NAME shows TEXT.
bool expectName(Step& s) {
    const auto [name, text] = splitFirst(s.rest);
    QWidget* w = named(s, name);
    if (!w) return false;
    if (WidgetTree::text(w) == text) return true;
    return s.fail("it shows \"" + WidgetTree::text(w) + "\"");
}

// The topmost web page shown in the key window (the newest view shown), or nullptr. Web
// content is drawn by the engine, not by widgets: its text is read through the view.
WebView* shownPage() {
    const QWidget* window = platform::ui::PhoneWindow::keyWindow();
    const QList<WebView*> views = WebView::liveViews();
    for (auto it = views.crbegin(); it != views.crend(); ++it) {
        WebView* view = *it;
        if (view->isVisible() && view->state() != WebView::State::Empty &&
            (!window || view->window() == window))
            return view;
    }
    return nullptr;
}

// wait-page [SECONDS]: handles events until a web page is shown, has loaded and has drawn
// (right after its load a page can still be white). 30 s unless given: the engine starts
// with the first page.
bool waitPage(Step& s) {
    QElapsedTimer timer;
    timer.start();
    const int ms = budgetMs(s.rest, 30000);
    WebView* view = nullptr;
    const bool loaded = waitUntil(
        [&] {
            view = shownPage();
            return view && view->state() != WebView::State::Loading;
        },
        ms);
    if (!view) return s.fail("no web page shown");
    if (!loaded) return s.fail("the page did not load in time");
    if (view->state() == WebView::State::Failed) return s.fail("the page did not load");
    const int left = std::max<int>(0, ms - int(timer.elapsed()));
    if (!WebView::waitUntilPainted(view->window(), left)) return s.fail("the page did not draw");
    return true;
}

// expect-page TEXT [SECONDS]: reads the shown web page's text until it contains TEXT
// (10 s unless given); the text read last goes into ${pageText}.
bool expectPage(Step& s) {
    const auto [text, ms] = targetAndBudget(s.rest);
    const QString wanted = text;
    QString last;
    bool any = false;
    const bool found = waitUntil(
        [&] {
            WebView* view = shownPage();
            if (!view) return false;
            any = true;
            // The engine answers later; an answer after this step gave up lands in its
            // own copy of the state.
            struct Reading {
                QString text;
                bool done = false;
            };
            auto reading = std::make_shared<Reading>();
            QPointer<WebView> guard(view);
            view->toPlainText([reading](const QString& t) {
                reading->text = t;
                reading->done = true;
            });
            waitUntil([&] { return reading->done || !guard; }, 5000);
            if (reading->done) last = reading->text;
            return reading->done && last.contains(wanted);
        },
        ms);
    s.script.setVariable("pageText", last);
    if (found) return true;
    if (!any) return s.fail("no web page shown");
    return s.fail("the page does not read that text");
}

// fetch VAR URL [KEY]: GETs URL (the local service's admin routes) and stores the body, or
// the JSON value under KEY, in ${VAR}. Retries while the service has nothing yet (a code
// still on its way).
bool fetch(Step& s) {
    const QStringList parts = s.rest.split(' ', Qt::SkipEmptyParts);
    if (parts.size() < 2) return s.fail("fetch VAR URL [KEY]");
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
    if (!got) return s.fail(QStringLiteral("nothing to fetch (HTTP %1)").arg(status));
    s.script.setVariable(parts[0], value);
    return true;
}

// post URL JSON: POSTs a JSON body (the local service's admin routes).
bool post(Step& s) {
    const auto [url, json] = splitFirst(s.rest);
    int status = 0;
    httpCall("POST", url, json.toUtf8(), &status);
    if (status < 200 || status > 299) return s.fail(QStringLiteral("HTTP %1").arg(status));
    return true;
}

// set VAR VALUE: ${VAR} = VALUE.
bool set(Step& s) {
    const auto [name, value] = splitFirst(s.rest);
    s.script.setVariable(name, value);
    return true;
}

// setting KEY VALUE: changes an app setting.
bool setting(Step& s) {
    const auto [key, value] = splitFirst(s.rest);
    platform::Settings::shared().set(key, value);
    return true;
}

// say TEXT: writes TEXT to the run log.
bool say(Step& s) {
    s.result.log << s.rest;
    platform::Log::line("drive: " + s.rest);
    return true;
}

// open CLASS: pushes a new screen of that class onto the key window's navigation stack
// (for screens no other screen opens).
bool open(Step& s) {
    using Factory = platform::ui::ViewController* (*)();
    static const QList<QPair<QString, Factory>> screens{
        {QStringLiteral("OrderDetailTableViewController"),
         []() -> platform::ui::ViewController* { return new OrderDetailTableViewController; }},
        {QStringLiteral("BatchOrderDetailListViewController"),
         []() -> platform::ui::ViewController* { return new BatchOrderDetailListViewController; }},
    };
    auto* window = platform::ui::PhoneWindow::keyWindow();
    auto* nav =
        window ? qobject_cast<platform::ui::NavigationController*>(window->rootViewController())
               : nullptr;
    platform::ui::ViewController* top = nav ? nav->topViewController() : nullptr;
    if (!top) return s.fail("no navigation stack in the key window");
    for (const auto& [name, make] : screens) {
        if (name != s.rest) continue;
        // As a tap on the screen on top would: through its door.
        if (!top->askPush(make(), false)) return s.fail("the screen on top pushes nothing");
        return true;
    }
    return s.fail("no screen class " + s.rest);
}

// Every verb a script may use. Adding one: a function above and a line here (and a row of
// the README's table).
struct Verb {
    const char* name;
    bool (*run)(Step&);
};
const Verb kVerbs[] = {
    {"tap", tap},
    {"tap-text", tapText},
    {"tap-at", tapAt},
    {"type", type},
    {"advance", advance},
    {"wait", wait},
    {"wait-text", waitText},
    {"wait-name", waitName},
    {"wait-speech", waitSpeech},
    {"wait-push", waitPush},
    {"wait-decoding", waitDecoding},
    {"wait-replies", waitReplies},
    {"spin", spin},
    {"pull", pull},
    {"scroll", scroll},
    {"reveal", reveal},
    {"background", background},
    {"foreground", foreground},
    {"inactive", inactive},
    {"active", active},
    {"screenshot", screenshot},
    {"dump", dump},
    {"expect", expect},
    {"expect-not", expectNot},
    {"expect-name", expectName},
    {"wait-page", waitPage},
    {"expect-page", expectPage},
    {"fetch", fetch},
    {"post", post},
    {"set", set},
    {"setting", setting},
    {"say", say},
    {"open", open},
};

}  // namespace

QStringList DriveScript::verbs() {
    QStringList names;
    for (const Verb& verb : kVerbs) names << QString::fromLatin1(verb.name);
    return names;
}

bool DriveScript::step(const QString& line, Result& result, QString* error) {
    const auto [verb, rest] = splitFirst(line);
    for (const Verb& entry : kVerbs) {
        if (verb != QLatin1String(entry.name)) continue;
        Step step{*this, result, rest, QString()};
        const bool ok = entry.run(step);
        if (!ok) *error = step.error;
        return ok;
    }
    *error = "unknown step " + verb;
    return false;
}
