#include <gtest/gtest.h>

#include <QScopeGuard>

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include "app/DriveScript.h"
#include "platform/clock/Clock.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "support/AppTestEnv.h"
#include "support/LocalServiceFixture.h"

class DriveScriptTest : public AppTestEnv {};

// The README's table of steps is what people write scripts from: it names every verb the
// runner knows and no other.
TEST_F(DriveScriptTest, ReadmeTableNamesEveryVerb) {
    QFile readme(QStringLiteral(COURIER_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n## Drive scripts"));
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
    const QString section = text.mid(start, end - start);

    QSet<QString> documented;
    static const QRegularExpression row(QStringLiteral("^\\|\\s*(`.*?)\\s*\\|"),
                                        QRegularExpression::MultilineOption);
    static const QRegularExpression code(QStringLiteral("`([a-z][a-z-]*)[^`]*`"));
    for (auto rows = row.globalMatch(section); rows.hasNext();) {
        const QString cell = rows.next().captured(1);
        for (auto verbs = code.globalMatch(cell); verbs.hasNext();)
            documented.insert(verbs.next().captured(1));
    }
    const QStringList known = DriveScript::verbs();
    EXPECT_EQ(documented, QSet<QString>(known.begin(), known.end()));
    EXPECT_EQ(QSet<QString>(known.begin(), known.end()).size(), known.size()) << "a verb twice";
}

// Steps run in order with variables expanded; the first failing step stops the script and
// names its line and the reason.
TEST_F(DriveScriptTest, RunsInOrderAndStopsAtTheFirstFailure) {
    DriveScript drive(clock, dataDir());
    const qint64 before = clock->nowMs();
    const DriveScript::Result result =
        drive.run(QStringLiteral("# a comment\n\nset who courier\nsay hello ${who}\n"
                                 "advance 1.25\nfly away\nsay never\n"),
                  QStringLiteral("probe"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.stepsRun, 3);
    EXPECT_EQ(result.error, QStringLiteral("probe line 6: unknown step fly (fly away)"));
    EXPECT_TRUE(result.log.contains(QStringLiteral("hello courier")));
    EXPECT_FALSE(result.log.contains(QStringLiteral("never")));
    EXPECT_EQ(clock->nowMs() - before, 1250);
}

// A step with arguments it cannot use fails with a reason instead of doing something else.
TEST_F(DriveScriptTest, MalformedStepsFailWithTheirReason) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"advance soon", "advance needs seconds"},
        {"fetch onlyAName", "fetch VAR URL [KEY]"},
        {"scroll noSuchTable 1", "scroll TABLE ROW"},
        {"spin noSuchPicker 0", "spin PICKER COLUMN ROW"},
        {"tap-text 没有这个字", "no shown widget reads that text"},
        {"expect-name noSuchWidget 文字", "no widget named noSuchWidget"},
        {"reveal noSuchWidget", "no widget named noSuchWidget"},
        {"expect 没有这个字", "text is not shown"},
    };
    for (const auto& c : cases) {
        DriveScript drive(clock, dataDir());
        const DriveScript::Result result = drive.run(QString::fromUtf8(c.line));
        EXPECT_FALSE(result.ok) << c.line;
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.reason)))
            << result.error.toStdString();
    }
}

// Web content is drawn by the engine, not by widgets: the page steps wait for a shown page
// to load and draw and read its text through the engine; a page that does not load, a text
// it does not hold and a window without a page each fail with their reason.
TEST_F(DriveScriptTest, PageStepsWaitForTheShownPageAndReadItsText) {
    // The steps that must fail here wait only their own short budgets.
    const QByteArray floor = qgetenv("COURIER_DRIVE_WAIT_FLOOR");
    qputenv("COURIER_DRIVE_WAIT_FLOOR", "0");
    const auto restore = qScopeGuard([&] { qputenv("COURIER_DRIVE_WAIT_FLOOR", floor); });
    LocalServiceFixture service;
    platform::ui::PhoneWindow window;
    window.makeKeyAndVisible();
    {
        DriveScript drive(clock, dataDir());
        const DriveScript::Result result = drive.run(QStringLiteral("wait-page 0.2"));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QStringLiteral("no web page shown")))
            << result.error.toStdString();
    }
    auto* view = new platform::web::WebView(&window);
    view->setGeometry(0, 0, window.width(), window.height());
    view->show();
    ASSERT_TRUE(view->load(QUrl(QString::fromStdString(service.baseUrl()) +
                                QStringLiteral("/views/weixin/aboutus.html"))))
        << platform::web::WebEngine::error().toStdString();
    {
        DriveScript drive(clock, dataDir());
        const DriveScript::Result result = drive.run(QString::fromUtf8(
            "wait-page 120\nexpect-page 同城即时跑腿服务平台 120\nsay read ${pageText}\n"
            "expect-page 没有这几个字 0.5\nsay never\n"));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.stepsRun, 3) << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QStringLiteral("the page does not read that text")))
            << result.error.toStdString();
        ASSERT_GE(result.log.size(), 1);
        EXPECT_TRUE(result.log.first().contains(QString::fromUtf8("关于我们")) ||
                    result.log.first().contains(QString::fromUtf8("同城即时跑腿服务平台")));
        EXPECT_TRUE(view->isPainted());
    }
    // Nothing listens on port 1 of the loopback: the load fails, and the step says so.
    view->load(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    {
        DriveScript drive(clock, dataDir());
        const DriveScript::Result result = drive.run(QStringLiteral("wait-page 120"));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QStringLiteral("the page did not load")))
            << result.error.toStdString();
    }
}

// wait-name waits until its widget is shown: a card built transparent (as an offer card is,
// until an offer arrives) does not count, so the step after it acts on what it waited for.
TEST_F(DriveScriptTest, WaitNameWaitsUntilTheWidgetIsNoLongerTransparent) {
    platform::ui::PhoneWindow window;
    auto* card = new QWidget(&window);
    card->setObjectName(QStringLiteral("card"));
    card->setGeometry(10, 10, 100, 100);
    platform::ui::setAlpha(card, 0.0);
    window.makeKeyAndVisible();
    bool faded = false;
    QTimer::singleShot(50, card, [&] {
        platform::ui::setAlpha(card, 1.0);
        faded = true;
    });
    DriveScript drive(clock, dataDir());
    const DriveScript::Result result = drive.run(QStringLiteral("wait-name card 120"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(faded);
}

// A tap waits while a request's progress HUD covers its widget, and taps once it goes; a
// widget covered by anything else fails the tap at once.
TEST_F(DriveScriptTest, TapsWaitOutAProgressHudButNotOtherCovers) {
    platform::ui::PhoneWindow window;
    auto* button = new QPushButton(QStringLiteral("go"), &window);
    button->setObjectName(QStringLiteral("go"));
    button->setGeometry(10, 10, 100, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.makeKeyAndVisible();

    ASSERT_NE(platform::ui::ProgressHUD::show(&window, false), nullptr);
    bool hudGone = false;
    QTimer::singleShot(50, &window, [&] {
        platform::ui::ProgressHUD::hide(&window, false);
        hudGone = true;
    });
    {
        DriveScript drive(clock, dataDir());
        const DriveScript::Result result = drive.run(QStringLiteral("tap go"));
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_TRUE(hudGone);
        EXPECT_EQ(clicks, 1);
    }

    auto* cover = new QWidget(&window);
    cover->setObjectName(QStringLiteral("cover"));
    cover->setGeometry(window.rect());
    cover->show();
    {
        DriveScript drive(clock, dataDir());
        const DriveScript::Result result = drive.run(QStringLiteral("tap go"));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QStringLiteral("covered by QWidget \"cover\"")))
            << result.error.toStdString();
        EXPECT_EQ(clicks, 1);
    }
}
