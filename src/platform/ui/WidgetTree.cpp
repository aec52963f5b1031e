/*
 * Inspects and drives widgets the way a person would see and touch them. Searches walk children in
 * reverse list order and enter a child's subtree before the child itself, so whatever is drawn on
 * top is met first. Text listings walk the other way, in drawing order. A null root resolves to
 * the key phone window. Taps and typing check visibility, enabled state and cover first, then
 * deliver clicks or synthetic mouse and key events. Dumps and screenshots read the same tree.
 */
#include "platform/ui/WidgetTree.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/View.h"
#include "platform/log/Log.h"
#include "platform/web/WebView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

namespace platform::ui {

namespace {

// How long a screenshot waits at most for the web pages it shows to draw (real time).
constexpr int kWebPaintWaitMs = 15000;

// Children drawn above come later in the child list; visit them first.
template <typename Visit>
bool topmostFirst(const QWidget* w, bool visibleOnly, const Visit& visit) {
    // Top-level windows are skipped, and with visibleOnly a hidden child's whole subtree is
    // pruned. A visit that returns true stops the walk at every level.
    const QObjectList& kids = w->children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (!child || child->isWindow()) continue;
        if (visibleOnly && child->isHidden()) continue;
        if (topmostFirst(child, visibleOnly, visit)) return true;
        if (visit(child)) return true;
    }
    return false;
}

// A parent comes before its children and earlier siblings before later ones, so the result runs
// bottom to top. There is no early stop.
template <typename Visit>
void drawingOrder(const QWidget* w, const Visit& visit) {
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow() || child->isHidden()) continue;
        visit(child);
        drawingOrder(child, visit);
    }
}

// Rich text is parsed so the result holds the words a reader sees; for example "<b>OK</b>" gives
// "OK".
QString plainLabelText(const QLabel* label) {
    if (label->textFormat() == Qt::PlainText ||
        (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())))
        return label->text();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

QJsonArray rectJson(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

const QWidget* WidgetTree::resolve(const QWidget* root) {
    return root ? root : PhoneWindow::keyWindow();
}

// An empty name finds nothing. The root itself is checked only after its descendants, so a
// descendant with the same name wins. Alpha is ignored here.
QWidget* WidgetTree::find(const QWidget* root, const QString& objectName) {
    root = resolve(root);
    if (!root || objectName.isEmpty()) return nullptr;
    QWidget* found = nullptr;
    topmostFirst(root, true, [&](QWidget* w) {
        if (w->objectName() == objectName && w->isVisible()) {
            found = w;
            return true;
        }
        return false;
    });
    if (!found && root->objectName() == objectName && root->isVisible())
        found = const_cast<QWidget*>(root);
    return found;
}

// With visibleOnly false, hidden subtrees are searched too. Matches come back topmost first.
QList<QWidget*> WidgetTree::findAll(const QWidget* root, const QString& objectName,
                                    bool visibleOnly) {
    QList<QWidget*> out;
    root = resolve(root);
    if (!root) return out;
    topmostFirst(root, visibleOnly, [&](QWidget* w) {
        if (w->objectName() == objectName && (!visibleOnly || w->isVisible())) out << w;
        return false;
    });
    return out;
}

// The first matching button ends the walk. Otherwise the topmost matching non-button is kept, and
// buttons deeper in the walk still win over it. isShown excludes anything at alpha 0.
QWidget* WidgetTree::findByText(const QWidget* root, const QString& wanted) {
    root = resolve(root);
    if (!root) return nullptr;
    QWidget* button = nullptr;
    QWidget* other = nullptr;
    topmostFirst(root, true, [&](QWidget* w) {
        if (!isShown(w) || text(w) != wanted) return false;
        if (qobject_cast<QAbstractButton*>(w)) {
            button = w;
            return true;
        }
        if (!other) other = w;
        return false;
    });
    return button ? button : other;
}

// find ignores alpha, but tap(widget) then checks isShown, so a widget faded to alpha 0 fails with
// "not shown" rather than "no visible widget".
bool WidgetTree::tap(const QWidget* root, const QString& objectName, QString* error) {
    QWidget* w = find(root, objectName);
    if (!w) {
        if (error) *error = QStringLiteral("no visible widget named \"%1\"").arg(objectName);
        return false;
    }
    return tap(w, error);
}

// A null widget reaches tapAt with an empty point and fails there with "no widget".
bool WidgetTree::tap(QWidget* widget, QString* error) {
    return tapAt(widget, widget ? widget->rect().center() : QPoint(), error);
}

bool WidgetTree::tapAt(QWidget* widget, const QPoint& point, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!widget) return fail(QStringLiteral("no widget"));
    const QString name = widget->objectName();
    if (!isShown(widget)) return fail(QStringLiteral("\"%1\" is not shown").arg(name));
    if (!widget->isEnabled()) return fail(QStringLiteral("\"%1\" is disabled").arg(name));
    if (!widget->rect().contains(point))
        return fail(QStringLiteral("%1,%2 lies outside \"%3\"")
                        .arg(QString::number(point.x()), QString::number(point.y()), name));
    // The widget counts as covered only when the widget hit at that point is unrelated to it. A
    // child such as a button's label, or an ancestor, does not count. A widget that is its own
    // window skips this check.
    QWidget* window = widget->window();
    const QPoint centre = point;
    if (window != widget) {
        QWidget* hit = window->childAt(widget->mapTo(window, centre));
        if (hit && hit != widget && !widget->isAncestorOf(hit) && !hit->isAncestorOf(widget)) {
            return fail(QStringLiteral("\"%1\" is covered by %2 \"%3\"")
                            .arg(name, QString::fromLatin1(hit->metaObject()->className()),
                                 hit->objectName()));
        }
    }
    // click() does not use the point, so tapAt on a button behaves like tap.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();
        return true;
    }
    // A press handler may delete the widget. The release is then not sent, and the tap still
    // counts as made.
    QPointer<QWidget> guard(widget);
    const QPointF local(centre);
    const QPointF global(widget->mapToGlobal(centre));
    // The press carries the left button as held; the release lists no buttons still held.
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    if (!guard) return true;
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    return true;
}

bool WidgetTree::typeText(QWidget* widget, const QString& input, bool replace, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!widget) return fail(QStringLiteral("no widget"));
    if (!isShown(widget) || !widget->isEnabled())
        return fail(QStringLiteral("\"%1\" cannot take input").arg(widget->objectName()));
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* rich = qobject_cast<QTextEdit*>(widget);
    auto* plain = qobject_cast<QPlainTextEdit*>(widget);
    if (!line && !rich && !plain)
        return fail(QStringLiteral("\"%1\" is not a text field").arg(widget->objectName()));
    if ((line && line->isReadOnly()) || (rich && rich->isReadOnly()) ||
        (plain && plain->isReadOnly()))
        return fail(QStringLiteral("\"%1\" is read-only").arg(widget->objectName()));
    // Focus is set before clearing so the field's own handlers see it as the focused editor.
    widget->setFocus(Qt::OtherFocusReason);
    if (replace) {
        if (line) line->clear();
        if (rich) rich->clear();
        if (plain) plain->clear();
    }
    QPointer<QWidget> guard(widget);
    // Each character goes out as a press and release with that text and no key code, except a
    // newline, which becomes Key_Return. The guard stops typing if a handler deleted the field.
    for (const QChar ch : input) {
        if (!guard) break;
        const QString t(ch);
        int key = 0;
        if (ch == QLatin1Char('\n')) key = Qt::Key_Return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(widget, &press);
        if (!guard) break;
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(widget, &release);
    }
    // Returns true even when typing stopped early because the field vanished.
    return true;
}

// Buttons are tried first, then labels and fields. An empty line edit reports its placeholder. Any
// echo mode other than Normal gives one bullet per character, so "abc" in a password field reads
// as three bullets. Other widget classes give an empty string.
QString WidgetTree::text(const QWidget* w) {
    if (!w) return QString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return plainLabelText(l);
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (e->text().isEmpty()) return e->placeholderText();
        if (e->echoMode() != QLineEdit::Normal) return QString(e->text().size(), QChar(0x2022));
        return e->text();
    }
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return QString();
}

// drawingOrder already skips hidden widgets; isShown also drops those under an alpha-0 ancestor.
QStringList WidgetTree::visibleTexts(const QWidget* root) {
    QStringList out;
    root = resolve(root);
    if (!root) return out;
    drawingOrder(root, [&](QWidget* w) {
        if (!isShown(w)) return;
        const QString t = text(w);
        if (!t.isEmpty()) out << t;
    });
    return out;
}

// frame is in the parent's coordinates, while windowFrame is mapped into the root, with the root
// at 0,0. Children are listed whether hidden or not, but a hidden node other than the root stops
// there unless includeHidden is set. A Button's image name overwrites any set by the ImageView
// check.
static QJsonObject dumpNode(const QWidget* w, const QWidget* root, bool includeHidden) {
    QJsonObject node;
    node[QStringLiteral("class")] = QString::fromLatin1(w->metaObject()->className());
    node[QStringLiteral("objectName")] = w->objectName();
    node[QStringLiteral("frame")] = rectJson(w->geometry());
    const QPoint origin = w == root ? QPoint(0, 0) : w->mapTo(root, QPoint(0, 0));
    node[QStringLiteral("windowFrame")] = rectJson(QRect(origin, w->size()));
    node[QStringLiteral("visible")] = w->isVisible();
    node[QStringLiteral("shown")] = isShown(w);
    node[QStringLiteral("alpha")] = alpha(w);
    node[QStringLiteral("enabled")] = w->isEnabled();
    const QString t = WidgetTree::text(w);
    if (!t.isEmpty()) node[QStringLiteral("text")] = t;
    if (auto* image = qobject_cast<const ImageView*>(w); image && !image->imageName().isEmpty())
        node[QStringLiteral("image")] = image->imageName();
    if (auto* button = qobject_cast<const Button*>(w); button && !button->imageName().isEmpty())
        node[QStringLiteral("image")] = button->imageName();
    if (!w->isVisible() && !includeHidden && w != root) return node;
    QJsonArray children;
    for (QObject* o : w->children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || child->isWindow()) continue;
        children.append(dumpNode(child, root, includeHidden));
    }
    if (!children.isEmpty()) node[QStringLiteral("children")] = children;
    return node;
}

// Gives an empty object when there is neither a root nor a key window.
QJsonObject WidgetTree::dump(const QWidget* root, bool includeHidden) {
    root = resolve(root);
    return root ? dumpNode(root, root, includeHidden) : QJsonObject();
}

QByteArray WidgetTree::dumpJson(const QWidget* root, bool includeHidden) {
    return QJsonDocument(dump(root, includeHidden)).toJson(QJsonDocument::Indented);
}

QImage WidgetTree::screenshot(const QWidget* root) {
    root = resolve(root);
    if (!root) return QImage();
    // A web page can still be white right after it has loaded: wait until it has drawn.
    if (!web::WebView::waitUntilPainted(root, kWebPaintWaitMs))
        Log::line(QStringLiteral("screenshot: a web page had not painted in time"));
    return const_cast<QWidget*>(root)->grab().toImage();
}

// Fails both for an empty image (no root or window) and for a failed write.
bool WidgetTree::saveScreenshot(const QWidget* root, const QString& path) {
    const QImage image = screenshot(root);
    return !image.isNull() && image.save(path, "PNG");
}

}  // namespace platform::ui
