#pragma once
// Folding the current-task page's map away over its card, and bringing it back. The page
// owns one and hands it the arrow's taps and the table's drags.
//
// Two looks: map open (the fold arrow "up_btn@3x" on the map's lower edge at y Y, the map
// and the card's title bar shown, the card's body below the map at y 270) and map folded
// (the arrow "down_btn@3x" at the top of the page, map and title bar at alpha 0, the body at
// the top of the card). Y is 245 on a 320-point screen, 255 on a 375-point one and 263 on
// any other. Every change is a 0.3 s animation.
//
// The look is read from the arrow's picture, never kept: a tap folds when the arrow shows
// "up_btn@3x", else opens. A drag folds when it ends with the content further up than where
// it began, else opens, whatever the look; a drag fold also sets the card's frame (and on
// screens not 375 points wide the table's content height), as the card's kind and the
// screen width say. The card acted on is the one the task's state and arrival choose; with
// none (arrived, state outside 3 to 5) a tap does nothing, and so does a drag except on a
// 375-point screen, where it still hides or shows the map and turns the arrow.
//
// Works on the page's `routeMapHolder` (whatever map sits in it) and `imageUpAndDown`, both
// laid over the table's content, so their frames here are content frames.

#include <QObject>
#include <QPointer>

class NowWorkCardCell;
class NowWorkTableViewController;

class NowWorkCardFolding : public QObject {
    Q_OBJECT
  public:
    static constexpr int kAnimationMs = 300;
    static constexpr int kOpenBodyY = 270;

    explicit NowWorkCardFolding(NowWorkTableViewController* page);

    // The arrow's y in the map open look on a screen `screenWidth` points wide.
    static int openArrowY(int screenWidth);
    // The content y of the table when the last drag of any current-task page began.
    static float dragStartOffsetY;

    void tap();
    void dragBegan(int contentOffsetY);
    void dragEnded(int contentOffsetY);
    // After a goods photo is picked: the at-pick-up card's body to y 255, the arrow to its
    // open frame (y 245 on a 320-point screen, else 255), then map and title bar shown.
    void openAfterPhoto();
    // A new card of an arrived task: the map shown and the arrow at its open frame, at once.
    void resetToOpen();

    bool isMapOpen() const;  // the arrow shows "up_btn@3x"

  private:
    NowWorkCardCell* currentCard() const;
    int offset() const;
    void setArrow(int contentY, bool up);
    void setContentFrame(QWidget* view, int x, int y, int w, int h);
    QRect contentFrame(const QWidget* view) const;
    void fold(bool byDrag);
    void open(bool byDrag);

    QPointer<NowWorkTableViewController> page_;
};
