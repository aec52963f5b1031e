// The two photo screens are taller than the phone: their tables scroll, show that they
// can, and every photo slot and the submit button can be brought fully into view, neither
// clipped by the table's frame nor hidden under the navigation bar or the upload button.

#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

#include "ApplicationTestEnv.h"
#include "application/ApplicationViews.h"
#include "application/IndentifyCardUploadImageViewController.h"
#include "application/UploadButtonCell.h"
#include "application/UploadPhotoTableViewController.h"
#include "core/Singletonbrko.h"
#include "platform/ui/Button.h"
#include "platform/ui/WidgetTree.h"

using namespace platform::ui;

namespace {
// Fully in view: the widget itself is what a finger meets at each of its corners.
bool fullyInView(QWidget* target, QString* why) {
    QWidget* window = target->window();
    const QRect r = target->rect().adjusted(1, 1, -1, -1);
    for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const QPoint at = target->mapTo(window, corner);
        QWidget* hit = window->rect().contains(at) ? window->childAt(at) : nullptr;
        if (hit != target && !target->isAncestorOf(hit)) {
            *why = QStringLiteral("%1 at (%2,%3) meets %4")
                       .arg(target->objectName())
                       .arg(at.x())
                       .arg(at.y())
                       .arg(hit ? QString::fromLatin1(hit->metaObject()->className()) + u' ' +
                                      hit->objectName()
                                : QStringLiteral("nothing"));
            return false;
        }
    }
    return true;
}

struct Screenful {
    const char* name;
    qint64 aptitudeState;  // the provider's certificate flag; -1 for the errand runner's screen
};
const Screenful kScreens[] = {
    {"errand runner", -1}, {"provider", 0}, {"provider with certificate", 1}};
}  // namespace

class PhotoScreensScroll : public ApplicationTestEnv {
  protected:
    // Opens the screen; `targets` are what the courier must reach, top to bottom.
    application::TableView* open(const Screenful& s, QList<QWidget*>* targets) {
        ViewController* screen = nullptr;
        if (s.aptitudeState < 0) {
            auto* errand = new UploadPhotoTableViewController;
            push(errand);
            using E = UploadPhotoTableViewController;
            for (E::Slot slot : {E::TX, E::ZM, E::FM, E::SC}) *targets << errand->slotView(slot);
            *targets << errand->buttonCell->affirmSubmitButton;
            screen = errand;
        } else {
            Singletonbrko::shareSingletonbrko().aptitudeState = s.aptitudeState;
            auto* provider = new IndentifyCardUploadImageViewController;
            push(provider);
            for (int n = 1; n <= (s.aptitudeState == 1 ? 5 : 4); ++n)
                *targets << provider->slotView(n);
            screen = provider;
        }
        return qobject_cast<application::TableView*>(
            WidgetTree::find(screen->view(), QStringLiteral("tableView")));
    }
    void wheelDown(QAbstractScrollArea* area) {
        QWidget* port = area->viewport();
        const QPointF at(port->width() / 2.0, port->height() / 2.0);
        QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &wheel);
        processEvents();
    }
};

TEST_F(PhotoScreensScroll, ContentBelowTheFrameShowsTheIndicatorAndEachTargetCanBeRevealed) {
    for (const Screenful& s : kScreens) {
        SCOPED_TRACE(s.name);
        QList<QWidget*> targets;
        application::TableView* table = open(s, &targets);
        ASSERT_NE(table, nullptr);
        QString why;
        // The rows are taller than the frame: the last target starts out of view, and the
        // indicator says there is more.
        EXPECT_GT(table->verticalScrollBar()->maximum(), 0);
        EXPECT_FALSE(fullyInView(targets.last(), &why));
        EXPECT_TRUE(table->scrollIndicator()->isVisible());
        EXPECT_TRUE(fullyInView(targets.first(), &why)) << why.toStdString();
        // Bottom to top and back: each reveal brings its target fully into view.
        QList<QWidget*> order = targets;
        std::reverse(order.begin(), order.end());
        order << targets;
        for (QWidget* target : order) {
            table->reveal(target);
            processEvents();
            EXPECT_TRUE(fullyInView(target, &why)) << why.toStdString();
        }
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

TEST_F(PhotoScreensScroll, TheWheelScrollsToTheLastTargetAndTheIndicatorFollows) {
    for (const Screenful& s : kScreens) {
        SCOPED_TRACE(s.name);
        QList<QWidget*> targets;
        application::TableView* table = open(s, &targets);
        ASSERT_NE(table, nullptr);
        QScrollBar* bar = table->verticalScrollBar();
        const int topOfIndicator = table->scrollIndicator()->y();
        for (int i = 0; i < 50 && bar->value() < bar->maximum(); ++i) wheelDown(table);
        EXPECT_EQ(bar->value(), bar->maximum());
        QString why;
        EXPECT_TRUE(fullyInView(targets.last(), &why)) << why.toStdString();
        EXPECT_GT(table->scrollIndicator()->y(), topOfIndicator);
        EXPECT_LE(table->scrollIndicator()->geometry().bottom(),
                  table->viewport()->geometry().bottom());
        nav->popToRootViewControllerAnimated(false);
        processEvents();
    }
}

TEST_F(PhotoScreensScroll, ATableThatFitsShowsNoIndicator) {
    auto* view = new QWidget(window);
    auto* table = new application::TableView(view);
    table->setGeometry(0, 64, 375, 603);
    auto* row = new QWidget;
    table->addRow(row, 300);
    view->show();
    processEvents();
    EXPECT_FALSE(table->scrollIndicator()->isVisible());
    table->setRowHeight(0, 900);
    processEvents();
    EXPECT_TRUE(table->scrollIndicator()->isVisible());
    delete view;
}
