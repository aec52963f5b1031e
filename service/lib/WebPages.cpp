// The web host's pages: small Chinese HTML documents that the app shows in its web view
// (the handbook, notes, terms, FAQ and about pages of the personal centre), the referral
// rules and the two referral landing pages, and the page the app shares.
#include "ServiceCore.h"

#include <string>
#include <vector>

namespace service {

namespace {

// One web view page: the route it answers on, the text used both as the document title and as the
// header, and the paragraphs shown in order. The fields point at string literals, so they stay
// valid for the whole run.
struct Page {
    const char* path;
    const char* title;
    std::vector<const char*> paragraphs;
};

// The list is a function-local static, built on the first call and kept until the process ends.
// addWebPages relies on this, because each route's handler holds a reference into this vector.
const std::vector<Page>& pages() {
    static const std::vector<Page> list = {
        {"/views/webview/bsc.html",
         "跑客手册（北京）",
         {"欢迎加入北京跑客团队。接单前请确认电动车电量充足、餐箱干净。",
          "北京市内订单以五环内为主，取件后请在 60 分钟内送达。",
          "遇到交通管制或恶劣天气，请及时联系客服调整订单。"}},
        {"/views/webview/sc.html",
         "跑客手册",
         {"欢迎成为跑客。开始接单后，系统会为您推送附近的订单。",
          "抢单后请尽快到达取件地点，取件时拍照留存物品照片。",
          "送达时请向收件人索取收货码，输入后订单完成。"}},
        {"/views/webview/bnotes.html",
         "使用须知（北京）",
         {"北京地区的跑客请遵守当地交通法规，佩戴头盔。",
          "代买订单请保留购物小票，垫付金额将随运费一并结算。"}},
        {"/views/weixin/usage.html",
         "使用须知",
         {"请保持手机畅通，接单期间不要关闭定位。",
          "代买订单请保留购物小票，垫付金额将随运费一并结算。",
          "如需取消订单，请在订单页面选择取消原因。"}},
        {"/views/weixin/service.html",
         "服务条款",
         {"一、本平台为同城跑腿服务的信息平台，跑客依本条款提供服务。",
          "二、跑客应如实提交身份信息，并对所提交信息的真实性负责。",
          "三、跑客在服务过程中应爱护物品，不得私自拆看、调换。",
          "四、平台按订单结算跑客收益，提现在工作日内到账。"}},
        {"/views/webview/faqcustomer.html",
         "常见问题",
         {"问：为什么收不到订单推送？答：请确认已开始接单，并允许通知。",
          "问：收货码输错怎么办？答：请与收件人核对后重新输入。",
          "问：收益什么时候到账？答：订单完成后即计入余额。"}},
        {"/views/webview/abs.html",
         "关于我们",
         {"我们是一家同城即时跑腿服务平台：帮你送、帮你取、帮你买。",
          "同城 60 分钟送达，随时随地，随叫随到。"}},
        {"/views/webview/fuwuxuzhi.html",
         "服务须知",
         {"服务商接单后请按约定时间上门，并提前与客户电话确认。",
          "服务完成后请提醒客户点击完成并进行评价。"}},
        {"/views/webview/fwfaq.html",
         "服务常见问题",
         {"问：客户取消了服务怎么办？答：订单结束，无需上门。",
          "问：服务费如何结算？答：客户确认完成后计入余额。"}},
        {"/views/weixin/faq.html",
         "常见问题",
         {"问：如何开始接单？答：在首页点击“开始接单”。",
          "问：如何修改手机号？答：在个人中心点击“修改电话”。",
          "问：忘记密码怎么办？答：请联系客服重置。"}},
        {"/views/weixin/aboutus.html",
         "关于我们",
         {"我们是一家同城即时跑腿服务平台，服务于城市里的每一位用户。",
          "客服电话：400-600-0000（每天 8:00 至 22:00）。"}},
        {"/views/webview/rule.html",
         "推荐规则",
         {"一、推荐新用户注册并完成首单，您可获得积分奖励。",
          "二、推荐新跑客通过审核并完成十单，您可获得现金奖励。",
          "三、奖励在条件达成后的次日发放到您的账户。"}},
        {"/views/webview/share.html",
         "懒人神器",
         {"懒人神器，帮你送、帮你取、帮你买，同城60分钟送达！随时随地，随叫随到。"}},
        {"/views/recommend/recommendWxuser.html",
         "推荐好友",
         {"您的好友邀请您使用同城跑腿服务。", "注册并下单，首单立减。"}},
        {"/views/recommend/recommendWx.html",
         "招募跑客",
         {"您的好友邀请您成为跑客。", "时间自由，多劳多得，注册后提交身份信息即可开始接单。"}},
    };
    return list;
}

// Replaces the five characters that HTML treats specially with entities, so "a<b&c" becomes
// "a&lt;b&amp;c"; every other byte, including UTF-8 multibyte text, is copied as is.
std::string escapeHtml(const std::string& text) {
    std::string out;
    // The result is never shorter than the input, so reserving the input size avoids the first
    // reallocations.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Builds a complete page: a head with a mobile viewport and inline styles, a header holding the
// title, then one paragraph per entry. Titles and paragraphs are written without escaping because
// they come from the fixed list above.
std::string render(const Page& page, const std::string& referrer) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>";
    html += page.title;
    html +=
        "</title><style>"
        "body{margin:0;font-family:'WenQuanYi Micro Hei',sans-serif;background:#f7f7f7;"
        "color:#333;}"
        "header{background:#fdcb0e;color:#fff;padding:18px 16px;font-size:20px;"
        "font-weight:bold;}"
        "main{padding:8px 16px;}p{font-size:15px;line-height:1.7;margin:12px 0;}"
        ".ref{color:#888;font-size:13px;}"
        "</style></head><body><header>";
    html += page.title;
    html += "</header><main>";
    for (const char* paragraph : page.paragraphs) {
        html += "<p>";
        html += paragraph;
        html += "</p>";
    }
    // Only the referrer comes from the request, so it is the one value that is escaped. It appears
    // only when non-empty; for example, ?postmanId=12 adds a grey line "推荐人编号：12".
    if (!referrer.empty()) html += "<p class=\"ref\">推荐人编号：" + escapeHtml(referrer) + "</p>";
    html += "</main></body></html>\n";
    return html;
}

}  // namespace

// Registers one GET route per page. Routes are only appended here, so calling this twice would add
// duplicate routes.
void LocalService::Impl::addWebPages() {
    for (const Page& page : pages()) {
        routes.push_back(
            {"GET", page.path, [&page](const httplib::Request& req, httplib::Response& res) {
                 // cpp-httplib returns an empty string for a missing parameter, so a request
                 // without postmanId renders the page with no referrer line.
                 res.set_content(render(page, req.get_param_value("postmanId")),
                                 "text/html; charset=utf-8");
             }});
    }
}

}  // namespace service
