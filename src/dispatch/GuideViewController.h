#pragma once
// The guide: four full-screen pictures the courier swipes through, with page dots; a tap
// on the fourth picture opens the sign-in screen. Shown as the root on the first launch
// and after every update.
//
// The pictures are the bundle images "跑客端app引导页1.jpg" to "跑客端app引导页4.jpg" when
// the app carries them (Qt resources under ":/guide" or ":/images"); otherwise the app
// draws its own pages (GuideViewController::drawPage).
//
// Widget names: guidanceView, scrollView, pageControl, guidePage1 ... guidePage4
// (each with the property "tag" 1001 ... 1004).

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

class QScrollArea;

namespace platform {
class Timer;
}
namespace platform::ui {
class ImageView;
}

// Page dots. A tap on the right half moves to the next page, on the left half to the
// previous one; such a change by the courier emits currentPageChanged (setting the page in
// code does not).
class PageControl : public QWidget {
    Q_OBJECT
  public:
    explicit PageControl(QWidget* parent = nullptr);
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    // Where the dot of `page` is drawn (its centre, in the control's points).
    qreal dotCentre(int page) const;

  signals:
    void currentPageChanged(int page);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int pages_ = 0;
    int current_ = 0;
};

// A paging scroll view with page dots along its bottom edge (30 points high, full width).
class GuidanceView : public platform::ui::View {
    Q_OBJECT
  public:
    explicit GuidanceView(const QRect& frame, QWidget* parent = nullptr);
    QScrollArea* scrollView = nullptr;
    PageControl* pageControl = nullptr;
    platform::ui::View* scrollIndicator = nullptr;  // shown while the pages scroll
    QWidget* content() const { return content_; }

  private:
    QWidget* content_ = nullptr;
};

class GuideViewController : public platform::ui::ViewController {
    Q_OBJECT
  public:
    static constexpr int kPages = 4;
    static constexpr int kFirstTag = 1000;

    explicit GuideViewController(QObject* parent = nullptr);
    ~GuideViewController() override;

    void firstLoadGuide();
    void pageControlChange(int page);  // the courier changed the page dots
    void scrollViewDidScroll();        // the scroll view moved
    void tapClick();                   // tap on the fourth picture

    // Scrolls to a page: animated over 0.3 s on the shared clock, or at once.
    void scrollToPage(int page, bool animated);
    int contentOffsetX() const;
    void setContentOffsetX(int x);

    // The picture of page `page` (1 to 4) at `size` points: the bundle image when there is
    // one, else a page drawn by the app.
    static QPixmap pageImage(int page, const QSize& size);
    static QPixmap drawPage(int page, const QSize& size);

    GuidanceView* guidanceView = nullptr;
    platform::ui::ImageView* imageView = nullptr;

  protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void endDrag();
    void keepPictures(bool keep);
    std::unique_ptr<platform::Timer> scrollAnimation_;
    std::unique_ptr<platform::Timer> indicatorFade_;
    QPointer<platform::ui::ImageView> tapTarget_;
    bool dragging_ = false;
    bool dragMoved_ = false;
    int dragStartX_ = 0;
    int dragStartOffset_ = 0;
};
