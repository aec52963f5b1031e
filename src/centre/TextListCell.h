#pragma once
// A notice row: badge, title, the notice text, its time and a button that unfolds the
// whole text ("展开") and folds it again ("收起"). Folded, the row is 118 high and the text
// shows one line; unfolded it is the text's measured height T plus 95. The fold state is
// the record's (`entity->isShowMoreText`), so it survives cell reuse.
//
// Widget names: "textTitle", "textContent", "timeTitle", "moreTextBtn".

#include <functional>
#include <memory>

#include "platform/ui/TableView.h"

struct NoticeContent;

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
namespace reports {
class PictureView;
}

class TextListCell : public platform::ui::TableViewCell {
    Q_OBJECT
  public:
    static inline const char* kReuseIdentifier = "cell";
    explicit TextListCell(QWidget* parent = nullptr);

    // Row heights: folded (the record is ignored) and unfolded.
    static int cellDefaultHeight(const NoticeContent& notice);
    static int cellMoreHeight(const NoticeContent& notice);
    // T: the height of a notice text laid out in the content's font and width.
    static int contentHeight(const QString& content, int screenWidth);

    void setEntity(std::shared_ptr<NoticeContent> entity);
    std::shared_ptr<NoticeContent> entity() const { return entity_; }

    void showMoreText();
    std::function<void(TextListCell*)> showMoreTextBlock;

    void layoutSubviews();

    reports::PictureView* headImage = nullptr;
    platform::ui::Label* textTitle = nullptr;
    platform::ui::Label* textContent = nullptr;
    platform::ui::Label* timeTitle = nullptr;
    platform::ui::Button* moreTextBtn = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::shared_ptr<NoticeContent> entity_;
    QWidget* separator_ = nullptr;
};
