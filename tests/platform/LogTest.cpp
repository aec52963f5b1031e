#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVariantMap>

#include "platform/log/Log.h"
#include "platform/store/DataDirectory.h"
#include "support/AppTestEnv.h"

class LogTest : public AppTestEnv {};

// Texts compared as UTF-8, so that a failure shows them.
#define EXPECT_TEXT(actual, expected) \
    EXPECT_EQ(QString(actual).toStdString(), QString(expected).toStdString())

// An expected line with "#N" standing for how record number N shows (its digest under this
// installation's key).
QString withIds(QString expected) {
    static const QRegularExpression id(QStringLiteral("#(\\d+)"));
    QString out;
    qsizetype from = 0;
    for (auto it = id.globalMatch(expected); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += expected.mid(from, m.capturedStart() - from);
        out += platform::Log::shownField(QStringLiteral("id"), m.captured(1));
        from = m.capturedEnd();
    }
    return out + expected.mid(from);
}

TEST_F(LogTest, SecretsAreMaskedWhereverTheyStand) {
    // How the text reaches the log: as a line (the last net), as one value (a setting, whose
    // start may be a user's), as a body (JSON walked by its keys) or as a URL.
    enum How { Line, Value, Body, Url };
    struct Case {
        QString in;
        QString secret;
        How how = Line;
    };
    // Values longer than a pattern that backtracks can read (its engine's stack runs out).
    const QString longSecret = QString(QStringLiteral("s3cret")).repeated(5000);
    const QString escapes = QStringLiteral("\\\"").repeated(40000);
    const Case cases[] = {
        {R"({"loginInfo":{"code":"123456","phone":"138"}})", "123456", Body},
        {R"({"sessionId":"A1B2C3"})", "A1B2C3", Body},
        {R"({"sessionId": "with \"quote\" inside"})", "quote", Body},
        {R"({"password":"hunter2","identity":"410101199001011234"})", "hunter2", Body},
        {R"({"password":"hunter2","identity":"410101199001011234"})", "410101199001011234", Body},
        {R"({"bankNumber":6222020000000000})", "6222020000000000", Body},
        {"http://h/code?phone=138&code=654321&type=0", "654321", Url},
        {"Cookie: JSESSIONID=SECRETVALUE; other=1", "SECRETVALUE"},
        {"Set-Cookie: JSESSIONID=SECRETVALUE; Path=/", "SECRETVALUE"},
        // The password of a URL's user, wherever the URL stands and whatever it holds.
        {"GET http://courier:s3cret@127.0.0.1:9/v2/code?type=0", "s3cret"},
        {"image download failed: https://u:p@ss:w0rd@tiles.example/1/2/3.png (timeout)",
         "p@ss:w0rd"},
        {"push: mqtts://courier:s3cret%20pass@broker.example:8883", "s3cret"},
        {"route search: cannot ask \"HTTP://a:s3cret@h\" for these points", "s3cret"},
        // A password that holds what ends a URL's authority, or a URL short of a slash.
        {"push: mqtt://courier:pa/s3cret@broker.example.com", "s3cret"},
        {"push: mqtt://courier:pa#s3cret@broker.example.com:1883", "s3cret"},
        {"push: mqtt://courier:pa?s3cret@broker.example.com", "s3cret"},
        {"push: mqtt://courier:s3cret@pass@broker.example.com/x@y", "s3cret"},
        {"push: mqtt:/courier:s3cret@broker.example.com", "s3cret"},
        {"push: mqtt:///courier:s3cret@broker.example.com", "s3cret"},
        {"COURIER_API_BASE='http:////u:s3cret@api.example.com/x'", "s3cret"},
        {"push: mqtt://courier:654321/s3cret@broker.example.com", "s3cret"},
        {"push: mqtt://courier:70000/s3cret@broker.example.com", "s3cret"},
        {"push: {\"broker\":\"mqtts://courier:s3/cret@broker.example\"}", "cret"},
        // A ':' in a password before its '/', '?' or '#' is no port; nor are a port's
        // colon and nothing, or two colons.
        {"COURIER_API_BASE='https://deploy:s3cret:/x@api.example.com/v1'", "s3cret"},
        {"push: mqtt://courier:Pa:12/s3cret@broker.example.com", "s3cret"},
        {"image download failed: https://u:p@ss:/s3cret@tiles.example/1.png", "s3cret"},
        {"push: mqtt://courier:s3cret:1?x@broker.example.com", "s3cret"},
        // Slashes escaped as JSON writes them ("http:\/\/"), in a line and in a value.
        {R"(geocoder: unusable base "http:\/\/u:s3cret@h.example\/v1")", "s3cret"},
        {R"(push: mqtt:\/\/courier:s3cret@broker.example.com:1883)", "s3cret"},
        {R"(http:\/\/u:s3cret@h.example\/v1)", "s3cret", Value},
        {"mqtt://courier:Pa:12/s3cret@broker.example.com", "s3cret", Value},
        {"deploy:s3cret:/x@api.example.com/v1", "s3cret", Value},
        // A JSON value however long, and what follows it; one that a line cut short ends; a
        // line whose text is not valid UTF-16 (half of a surrogate pair).
        {QStringLiteral(R"({"sessionId":"%1","x":1,"password":"hunter2"})").arg(longSecret),
         "s3cret", Body},
        {QStringLiteral(R"({"sessionId":"%1","x":1,"password":"hunter2"})").arg(longSecret),
         "hunter2", Body},
        {QStringLiteral(R"({"cookie":"%1s3cret"})").arg(escapes), "s3cret", Body},
        {R"({"code":"123","sessionId":"s3cret)", "s3cret", Body},
        {QStringLiteral(R"({"code":"s3cret"} %1)").arg(QChar(0xD800)), "s3cret", Body},
        // A value: its start may be a user's, and white space is part of it.
        {"courier:s3cret@broker.example.com:1883", "s3cret", Value},
        {"mqtt://courier:s3cret pass@broker.example.com:0", "s3cret", Value},
        {"mqtt://courier:pa ss/s3cret@broker.example.com", "s3cret", Value},
        // Query values named as keys and tokens, in any letter case.
        {"image download failed: https://tiles.example/1/2/3.png?key=s3cret (timeout)", "s3cret"},
        {"image download failed: https://tiles.example/1/2/3.png?lang=zh&ApiKey=s3cret", "s3cret"},
        {"GET https://tiles.example/1/2/3.png?access_token=s3cret&style=x", "s3cret"},
        {"GET https://h/a?TOKEN=s3cret", "s3cret"},
        {"GET https://h/a?api_key=s3cret#x", "s3cret"},
        {"GET https://h/a?secret=s3cret", "s3cret"},
        {"load https://h/back#access_token=s3cret&expires_in=60", "s3cret"},
        {"tileBase \"https://tiles.example/{z}/{x}.png?key=s3cret\"", "s3cret", Value},
        // In a value (a template), a key runs to the next parameter or the value's end.
        {"https://tiles.example/{z}/{x}/{y}.png?key=ab s3cret", "s3cret", Value},
        {"https://tiles.example/{z}/{x}/{y}.png?token=ab\"s3cret&lang=zh", "s3cret", Value},
    };
    for (const Case& c : cases) {
        QString masked;
        switch (c.how) {
            case Line:
                masked = platform::Log::mask(c.in);
                break;
            case Value:
                masked = platform::Log::maskValue(c.in);
                break;
            case Body:
                masked = platform::Log::shownBody(c.in.toUtf8());
                break;
            case Url:
                masked = platform::Log::shownUrl(c.in);
                break;
        }
        EXPECT_FALSE(masked.contains(c.secret))
            << c.in.left(200).toStdString() << " -> " << masked.left(200).toStdString();
    }
    // What is not secret stays readable: a safe key's value, the URL's host and path.
    EXPECT_TEXT(platform::Log::shownBody(R"({"state":0,"cityCode":"0371","phone":"138"})"),
                R"({"cityCode":<text, 4>,"phone":<text, 3>,"state":0})");
    EXPECT_TEXT(platform::Log::shownUrl("http://h/code?phone=138&type=0"),
                "http://h/code?phone=<text, 3>&type=0");
    EXPECT_TEXT(platform::Log::mask("GET http://courier:s3cret@h:8080/a@b?c=d#e"),
                "GET http://courier:****@h:8080/a@b?c=d#e");
    EXPECT_TEXT(platform::Log::mask("GET http://h:8080/a@b http://courier@h/ mailto:a@b"),
                "GET http://h:8080/a@b http://courier@h/ mailto:a@b");
    EXPECT_TEXT(platform::Log::mask("GET https://tiles.example/1/2/3@2x.png?key=K&monkey=1#k"),
                "GET https://tiles.example/1/2/3@2x.png?key=***&monkey=1#k");
    EXPECT_TEXT(platform::Log::mask("push: mqtt://courier:pa/ss@broker.example:1883 (refused)"),
                "push: mqtt://courier:****@broker.example:1883 (refused)");
    EXPECT_TEXT(platform::Log::maskValue("courier:pa ss@[::1]:1883"), "courier:****@[::1]:1883");
    EXPECT_TEXT(platform::Log::maskValue("https://[::1]:8080/a@b"), "https://[::1]:8080/a@b");
    EXPECT_TEXT(platform::Log::mask("push: mqtt://courier:Pa:12/ss@broker.example.com (refused)"),
                "push: mqtt://courier:****@broker.example.com (refused)");
    EXPECT_TEXT(platform::Log::mask("GET https://u:p@ss:/word@tiles.example/1.png"),
                "GET https://u:****@tiles.example/1.png");
    EXPECT_TEXT(platform::Log::maskValue("https://t.example/{z}/{x}/{y}.png?key=a b\"c&lang=zh"),
                "https://t.example/{z}/{x}/{y}.png?key=***&lang=zh");
    EXPECT_TEXT(platform::Log::shownBody(
                    QStringLiteral(R"({"sessionId":"%1","x":1})").arg(longSecret).toUtf8()),
                R"({"sessionId":<text, 30000>,<key, 1>:<number>})");
}

TEST_F(LogTest, CapturedLinesAreMasked) {
    platform::Log::line(R"(reply {"msg":"请联系 13812345678, 34.746612,113.625341"})");
    ASSERT_EQ(platform::Log::captured().size(), 1);
    EXPECT_TEXT(platform::Log::captured().first(), R"(reply {"msg":"请联系 <number, 28 digits>"})");
}

// The last net: mobile, identity card and bank card numbers (every run of seven digits or
// more, also in groups) are masked wherever they stand, and fractions are cut to two digits;
// shorter numbers, dates, times and addresses stay as they are.
TEST_F(LogTest, LongNumbersAndFineFractionsAreMaskedWhereverTheyStand) {
    struct Case {
        QString in;
        QString out;
    };
    const QString longName = QString(QLatin1Char('a')).repeated(300);
    const QString n11 = QStringLiteral("<number, 11 digits>");
    const Case cases[] = {
        {R"({"phone":"13812345678"})", R"({"phone":"<number, 11 digits>"})"},
        {R"({"userPhone": "13812345678","name":"王"})",
         R"({"userPhone": "<number, 11 digits>","name":"王"})"},
        {R"({"fromPhone":13812345678})", R"({"fromPhone":<number, 11 digits>})"},
        {R"({"receiverMobile":"+86 138-1234-5678"})",
         R"({"receiverMobile":"+<number, 13 digits>"})"},
        {"GET http://h/code?phone=13812345678&type=1",
         "GET http://h/code?phone=<number, 11 digits>&type=1"},
        {R"({"phone":"138"})", R"({"phone":"138"})"},
        {R"({"phone":null})", R"({"phone":null})"},
        {R"({"postmanPhone":"13812345678"})", R"({"postmanPhone":"<number, 11 digits>"})"},
        // After other keys and parameters, and a name that names a phone twice.
        {R"({"name":"王","id":7,"to":["a"],"phonePhone":"13812345678"})",
         R"({"name":"王","id":7,"to":["a"],"phonePhone":"<number, 11 digits>"})"},
        {"GET http://h/a?type=1&x=&MOBILE=13812345678",
         "GET http://h/a?type=1&x=&MOBILE=<number, 11 digits>"},
        // A name that names a phone far into it.
        {QStringLiteral(R"({"%1Phone":"13812345678"})").arg(longName),
         QStringLiteral(R"({"%1Phone":"<number, 11 digits>"})").arg(longName)},
        {QStringLiteral("GET /a?%1_mobile=13812345678").arg(longName),
         QStringLiteral("GET /a?%1_mobile=<number, 11 digits>").arg(longName)},
        // Telephone addresses, as the dialler and the web view see them, and a number that
        // stands in a word or in free text.
        {"dial: tel://13700000007 (recorded)", "dial: tel://<number, 11 digits> (recorded)"},
        {"load tel:13700000007", "load tel:<number, 11 digits>"},
        {R"({"url":"Tel://010-6552-9988"})", R"({"url":"Tel://<number, 11 digits>"})"},
        {"hotel:13700000007", "hotel:<number, 11 digits>"},
        {QStringLiteral("到了打我电话13912345678，谢谢"),
         QStringLiteral("到了打我电话%1，谢谢").arg(n11)},
        {QStringLiteral("电话 １３９１２３４５６７８"), QStringLiteral("电话 %1").arg(n11)},
        // Identity card and bank card numbers.
        {"idCard 410101199001011234", "idCard <number, 18 digits>"},
        {"idCard 41010119900101123X.", "idCard <number, 18 digits>."},
        {"card 6222 0212 3456 7890 123 ok", "card <number, 19 digits> ok"},
        {"card 6222-0212-3456-7890", "card <number, 16 digits>"},
        // In groups of any width: full-width digits with ideographic spaces, no-break spaces,
        // typographic dashes, a full-width final X.
        {QStringLiteral("电话 １３８　１２３４　５６７８"), QStringLiteral("电话 %1").arg(n11)},
        {QStringLiteral("call 138\u00a01234\u00a05678 or 138\u20131234\u20135678"),
         QStringLiteral("call %1 or %1").arg(n11)},
        {QStringLiteral(
             "卡 6222\u30000212\u30003456\u30007890，身份证 １１０１０５１９４９１２３１００２Ｘ"),
         QStringLiteral("卡 <number, 16 digits>，身份证 <number, 18 digits>")},
        // Positions: fractions cut to two digits (about a kilometre); seven digits or more
        // together are a number.
        {"route 113.654321,34.765432;113.7,34.8", "route <number, 24 digits>"},
        {"lat=34.7466&lon=-113.62531", "lat=34.74&lon=-<number, 8 digits>"},
        // Ten digits, and twelve in pairs, are numbers too.
        {"order 1234567890 state 3, 12.50 yuan", "order <number, 10 digits> state 3, 12.50 yuan"},
        {"+86 12 34 56 78 90", "+<number, 12 digits>"},
        // What stays: short numbers, dates and times, amounts, addresses and versions.
        {"at 2026-12-16 09:16:55", "at 2026-12-16 09:16:55"},
        {"http://192.168.100.200:8080/a Qt 6.4.2", "http://192.168.100.200:8080/a Qt 6.4.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_TEXT(platform::Log::mask(c.in), c.out);
        // Masking twice changes nothing more.
        EXPECT_TEXT(platform::Log::mask(platform::Log::mask(c.in)), c.out);
    }
}

// The last net in the other ways people write what places or reaches them: e-mail addresses,
// telephone numbers grouped by dots, slashes or brackets, landlines with their area code in any
// grouping (after a country code too), positions in degrees and minutes or with a decimal
// comma. What the log needs stays where fewer than seven digits stand together: ids and short
// lists of them, counts, statuses, times, dates, sizes, amounts, addresses and versions,
// temperatures and angles.
TEST_F(LogTest, AddressesTelephonesAndPositionsAreMaskedInAnyWriting) {
    struct Case {
        QString in;
        QString out;
    };
    const QString n11 = QStringLiteral("<number, 11 digits>");
    const QString n12 = QStringLiteral("<number, 12 digits>");
    const Case cases[] = {
        // E-mail addresses, digits-only names and a full-width '＠' too.
        {"mail john.doe+x@mail.example.com.", "mail <e-mail>."},
        {QStringLiteral("邮箱12345678@qq.com，谢谢"), QStringLiteral("邮箱<e-mail>，谢谢")},
        {QStringLiteral("to a_b＠163.com"), "to <e-mail>"},
        {"mailto:a@b.cn x@y.org", "mailto:<e-mail> <e-mail>"},
        // Mobile numbers grouped by dots, brackets or slashes.
        {"call 139.5724.6813 now", QStringLiteral("call %1 now").arg(n11)},
        {"call (139)5724-6813", QStringLiteral("call %1").arg(n11)},
        {"call 139/5724/6813.", QStringLiteral("call %1.").arg(n11)},
        {QStringLiteral("电话（139）5724 6813"), QStringLiteral("电话%1").arg(n11)},
        {"call +86 139.5724.6813", "call +<number, 13 digits>"},
        // Landlines with an area code, in any grouping; a country code is part of the number.
        {"call (010) 8765 4321", QStringLiteral("call %1").arg(n11)},
        {"call 010-87654321 or (0371)6789-1234", QStringLiteral("call %1 or %2").arg(n11, n12)},
        {"call 0371.6789.1234", QStringLiteral("call %1").arg(n12)},
        {"call 010/8765/4321", QStringLiteral("call %1").arg(n11)},
        {"call +86 10 8765 4321", QStringLiteral("call +%1").arg(n12)},
        {"call +86 (10) 8765-4321", QStringLiteral("call +%1").arg(n12)},
        {"call 0086 10 8765 4321", "call <number, 14 digits>"},
        // A telephone number after other dotted numbers.
        {"v 192.139.5724.6813", "v <number, 14 digits>"},
        // Positions in degrees and minutes, with or without seconds and hemisphere.
        {"at 34°44'47.9N 113°37'31.2\"E", "at <position> <position>"},
        {QStringLiteral("at 34°44′47.9″N, 113° 37.5′ E"), "at <position>, <position>"},
        {QStringLiteral("北纬34度44分47.9秒 东经113度37分31秒"),
         QStringLiteral("北纬<position> 东经<position>")},
        {"at 34°44.798N", "at <position>"},
        {R"({"msg":"at 34°44'47.9\"N"})", R"({"msg":"at <position>"})"},
        // Positions with a decimal comma: four digits or more after one to three are cut;
        // seven digits or more together are a number.
        {"pos 34,7466 or 13,6253", "pos 34,74 or 13,62"},
        {"pos 34,7466391 / 113,6253", "pos <number, 16 digits>"},
        {QStringLiteral("位置 -113,625345；34,7466"), "位置 -<number, 15 digits>"},
        // Seven digits or more together are a number whatever joins them: a count in
        // thousands, a list of ids, sizes after a status, brackets (the numbers of people look
        // the same: "8,765,432", "6222/0212/3456/7890", "8765 4321").
        {"12.50 yuan, 12,50 euro, 1,234,567 items, 3,500 m",
         "12.50 yuan, 12,50 euro, <number, 7 digits> items, 3,500 m"},
        {R"({"id":[-7,1002,1003],"ids":"1001,7,1002"})",
         R"({"id":[-<number, 9 digits>],"ids":"<number, 9 digits>"})"},
        {"ids 1001/1002/1003 1001.1002.1003 order 1234567890",
         "ids <number, 24 digits> order <number, 10 digits>"},
        {"HTTP 200, 1048576/2097152 bytes, 1234.56 KB",
         "HTTP <number, 17 digits> bytes, 1234.56 KB"},
        {"(3)1234 5678, +86 12 34 56 78", "<number, 19 digits>"},
        // What stays.
        {"12.50 yuan, 12,50 euro, 1,234 items, 3,500 m",
         "12.50 yuan, 12,50 euro, 1,234 items, 3,500 m"},
        {R"({"id":[-7,1002],"ids":"17,18,19"})", R"({"id":[-7,1002],"ids":"17,18,19"})"},
        {"HTTP 200, 524 bytes, 1234.56 KB", "HTTP 200, 524 bytes, 1234.56 KB"},
        {"at 2026/12/16 2026.12.16 09:16:55", "at 2026/12/16 2026.12.16 09:16:55"},
        {"http://192.168.100.200:8080/a Qt 6.4.2", "http://192.168.100.200:8080/a Qt 6.4.2"},
        {QStringLiteral("25°C, 转角90度, 3'30\""), QStringLiteral("25°C, 转角90度, 3'30\"")},
        {"GET https://t.example/1/2/3@2x.png http://courier@h/ a@b",
         "GET https://t.example/1/2/3@2x.png http://courier@h/ a@b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_TEXT(platform::Log::mask(c.in), c.out);
        EXPECT_TEXT(platform::Log::mask(platform::Log::mask(c.in)), c.out);
    }
}

// The net's rule for numbers is one: seven digits or more with at most three characters that
// are no letters between each two, whatever those characters and digits are, so that a new way
// of writing a number needs no new rule. Dates with their times, addresses and shorter numbers
// stay; so do numbers that letters part.
TEST_F(LogTest, NumbersAreMaskedHoweverTheyAreWritten) {
    struct Case {
        QString in;
        QString out;
    };
    const QString n11 = QStringLiteral("<number, 11 digits>");
    const QString n16 = QStringLiteral("<number, 16 digits>");
    const QString n18 = QStringLiteral("<number, 18 digits>");
    const Case cases[] = {
        // Grouped by whatever stands between the digits: space-dash-space, underscores, middle
        // dots, thin and zero-width spaces (any number of those: they take no room),
        // full-width commas, tildes, an ideographic full stop.
        {"call 138 - 1234 - 5678", QStringLiteral("call %1").arg(n11)},
        // Any run of characters that holds no letter joins digits, however long.
        {"call 139  -  5724  -  6813", QStringLiteral("call %1").arg(n11)},
        {"card 6222----0202----0011----2233 ok", QStringLiteral("card %1 ok").arg(n16)},
        {QStringLiteral("电话 139 ，，，  5724 ……6813"), QStringLiteral("电话 %1").arg(n11)},
        {"call 138_1234_5678", QStringLiteral("call %1").arg(n11)},
        {QStringLiteral("call 138·1234·5678 or 138・1234・5678"),
         QStringLiteral("call %1 or %1").arg(n11)},
        {QStringLiteral("call 138\u20091234\u20095678"), QStringLiteral("call %1").arg(n11)},
        {QStringLiteral("call 138\u200b1234\u200b\u200b\u200b\u200b5678"),
         QStringLiteral("call %1").arg(n11)},
        {QStringLiteral("电话138，1234，5678谢谢"), QStringLiteral("电话%1谢谢").arg(n11)},
        {QStringLiteral("call 138~1234~5678 or 138～1234～5678 or 138。1234。5678"),
         QStringLiteral("call %1 or %1 or %1").arg(n11)},
        // Regrouped, and single digits spaced.
        {"call 13 957 246 813", QStringLiteral("call %1").arg(n11)},
        {"call 1 3 9 5 7 2 4 6 8 1 3 now", QStringLiteral("call %1 now").arg(n11)},
        {"call 1-3-9.5/7 2_4 6 8 1 3", QStringLiteral("call %1").arg(n11)},
        // Chinese numerals, alone and with other digits; digits of other scripts.
        {QStringLiteral("电话一三九五七二四六八一三"), QStringLiteral("电话%1").arg(n11)},
        {QStringLiteral("电话 壹叁玖 伍柒贰肆 陆捌壹叁"), QStringLiteral("电话 %1").arg(n11)},
        {QStringLiteral("电话幺三九〇〇〇〇〇〇〇〇，谢谢"),
         QStringLiteral("电话%1，谢谢").arg(n11)},
        {QStringLiteral("电话139五七二四6813"), QStringLiteral("电话%1").arg(n11)},
        {QStringLiteral("call ١٣٩٥٧٢٤٦٨١٣ or 𝟏𝟑𝟗𝟓𝟕𝟐𝟒𝟔𝟖𝟏𝟑"),
         QStringLiteral("call %1 or %1").arg(n11)},
        // Identity and card numbers grouped by dots, underscores or in pairs, their X too.
        {"id 4101.0119.9001.0112.3X", QStringLiteral("id %1").arg(n18)},
        {"id 410101_19900101_123x.", QStringLiteral("id %1.").arg(n18)},
        {"id 41 01 01 19 90 01 01 12 3X", QStringLiteral("id %1").arg(n18)},
        {"card 62.22.02.12.34.56.78.90", QStringLiteral("card %1").arg(n16)},
        {"card 6222_0212_3456_7890", QStringLiteral("card %1").arg(n16)},
        // Landlines without their area code: eight digits, and seven.
        {"call 8765 4321 or 876-5432", "call <number, 8 digits> or <number, 7 digits>"},
        // E-mail addresses with a full-width or ideographic dot, or a small '@'; with spaces
        // around the at-sign, or the at-sign written as a word in brackets.
        {QStringLiteral("mail a_b@163．com, a_b@163。com。 x﹫y.cn"),
         QStringLiteral("mail <e-mail>, <e-mail>。 <e-mail>")},
        {"mail a @ b.com, min.xiao  @  qq.com or a (at) b.com, a[AT]b.cn, a （at） b.com",
         "mail <e-mail>, <e-mail> or <e-mail>, <e-mail>, <e-mail>"},
        {"sent @ 12:00 to (at) home, icon @2x.png", "sent @ 12:00 to (at) home, icon @2x.png"},
        // Positions: degrees marked with letters, after a hemisphere's word or before its
        // letter; micro-degrees; metres, alone and in pairs.
        {"at 34d44m47s N, 113D 37M 31.2S E", "at <position>, <position>"},
        {QStringLiteral("北纬34.7466度 东经 113.6253°, 34.74°N"),
         QStringLiteral("北纬<position> 东经 <position>, <position>")},
        {"lat 34746612 lng 113625341", "lat <number, 8 digits> lng <number, 9 digits>"},
        {"x=12652345 y=4130987, at (512345, 3845123)",
         "x=<number, 8 digits> y=<number, 7 digits>, at (<number, 13 digits>)"},
        // A date that digits join, and digits after a date.
        {"138-2026-12-16", QStringLiteral("%1").arg(n11)},
        {"at 2026-12-16 13812345678", QStringLiteral("at 2026-12-16 %1").arg(n11)},
        // What stays: dates with their times, a short count, amounts, ids, times, sizes,
        // versions, addresses; digits that letters part.
        {"at 2026-12-16T18:20:00, 2026-12-16 18:20:00, 2026-12-16T18:20:00.123+08:00",
         "at 2026-12-16T18:20:00, 2026-12-16 18:20:00, 2026-12-16T18:20:00.123+08:00"},
        {"3 orders, page 2/10; pay 12.50 yuan, 1234.56 yuan",
         "3 orders, page 2/10; pay 12.50 yuan, 1234.56 yuan"},
        {"ids [7,1002] and 17/18/19, order 1001 then 1002 then 1003",
         "ids [7,1002] and 17/18/19, order 1001 then 1002 then 1003"},
        {"at 09:16:55 in 1920x1080 after 2d3h on v6.4.2 from 192.168.1.10:1883",
         "at 09:16:55 in 1920x1080 after 2d3h on v6.4.2 from 192.168.1.10:1883"},
        {QStringLiteral("霜岚苑7栋2单元1904室, 第一次"),
         QStringLiteral("霜岚苑7栋2单元1904室, 第一次")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_TEXT(platform::Log::mask(c.in), c.out);
        EXPECT_TEXT(platform::Log::mask(platform::Log::mask(c.in)), c.out);
    }
}

// A "msg" is the service's message only at the top of a reply; anywhere below it (a record's,
// a push's) it is anyone's free text, written as its kind. The values a body shows pass the
// last net too, a safe key's as any.
TEST_F(LogTest, FreeTextShowsOnlyAsTheServicesOwnMessage) {
    struct Case {
        QByteArray in;
        QString out;
    };
    const Case cases[] = {
        {R"({"state":1,"msg":"请拨 8765 4321"})", R"({"msg":"请拨 <number, 8 digits>","state":1})"},
        {R"({"state":0,"msg":"成功","order":{"id":5,"msg":"送到 霜岚苑7栋2单元1904室"}})",
         R"({"msg":"成功","order":{"id":#5,"msg":<text, 16>},"state":0})"},
        {R"({"extras":{"msg":"收件人… 门禁#4471"},"data":[{"msg":"x"}]})",
         R"({"data":[{"msg":<text, 1>}],"extras":{"msg":<text, 12>}})"},
        {R"([{"msg":"ok"}])", R"([{"msg":<text, 2>}])"},
        {R"({"msg":"{\"msg\":\"霜岚苑7栋\"}"})", R"({"msg":<JSON text {"msg":<text, 5>}>})"},
        // A safe key's value shows only when it has the key's kind: a grouped number is no
        // record's number, error code or time; a record's number shows as its digest.
        {R"({"id":"8765-4321","error":"139.5724.6813","orderId":13812345678,"createAt":"2026-12-16 18:20:00"})",
         R"({"createAt":"2026-12-16 18:20:00","error":<text, 13>,"id":<text, 9>,"orderId":#13812345678})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_TEXT(platform::Log::shownBody(c.in), withIds(c.out));
    }
    // A push's record and a push message are no reply: no "msg" of theirs shows.
    EXPECT_TEXT(platform::Log::shownRecord(
                    QJsonDocument::fromJson(R"({"id":5,"msg":"收件人… 门禁#4471"})").object()),
                withIds(R"({"id":#5,"msg":<text, 12>})"));
    EXPECT_TEXT(
        platform::Log::shown(QVariantMap{{"msg", QStringLiteral("霜岚苑7栋")}, {"badge", 1}}),
        R"({"badge":1,"msg":<text, 5>})");
    // A reply walked from its parsed value shows its own.
    EXPECT_TEXT(
        platform::Log::shown(QJsonDocument::fromJson(R"({"msg":"成功","state":0})").object()),
        R"({"msg":"成功","state":0})");
    // A safe name's value in a URL and a field, through the net.
    EXPECT_TEXT(platform::Log::shownUrl("http://h/a?id=8765-4321&page=1"),
                "http://h/a?id=<text, 9>&page=1");
    EXPECT_TEXT(platform::Log::shownField("msg", QStringLiteral("请拨 13 957 246 813")),
                QStringLiteral("请拨 <number, 11 digits>"));
}

// What a body shows, decided by its keys: a value only under a key on the safe list, every
// other value as its kind and size at any depth; JSON inside a string walked the same way;
// what is not JSON as its kind and size.
TEST_F(LogTest, ABodyShowsItsKeysAndOnlySafeKeysValues) {
    struct Case {
        QByteArray in;
        QString out;
    };
    const QString longText = QString(QLatin1Char('a')).repeated(201);
    const Case cases[] = {
        // The envelope and a record: state, msg and ids shown, people's data not.
        {R"({"state":0,"msg":"登录成功","data":{"id":42,"name":"王小明","phone":"13812345678","account":"13812345678"}})",
         R"({"data":{"account":<text, 11>,"id":#42,"name":<text, 3>,"phone":<text, 11>},"msg":"登录成功","state":0})"},
        // Keys outside the list, whatever they hold; a key that is none of the app's is its
        // kind too.
        {R"({"smsCode":"123456","verifyCode":1234,"token":"t0k","idNumber":"410101199001011234","vip":true,"icon":null})",
         R"({"icon":null,<key, 8>:<text, 18>,<key, 7>:<text, 6>,<key, 5>:<text, 3>,<key, 10>:<number>,<key, 3>:<flag>})"},
        // JSON inside a string, under any key, safe ones included; one that does not parse is
        // its kind only.
        {R"({"content_type":"status","extras":"{\"sessionId\":\"S3\",\"state\":2}"})",
         R"({"content_type":"status","extras":<JSON text {"sessionId":<text, 2>,"state":2}>})"},
        {R"({"msg":"{\"password\":\"hunter2\"}"})",
         R"({"msg":<JSON text {"password":<text, 7>}>})"},
        {R"({"msg":" [\"13812345678\"] "})", R"({"msg":<JSON text [<text, 11>]>})"},
        {R"({"payload":"{\"sessionId\":\"S3"})", R"({<key, 7>:<text, 16>})"},
        // Arrays and objects under any key: a safe key's object does not make its values
        // safe; an array's elements take its key's meaning; long arrays show three; below a
        // key off the list, a safe key's value is its kind.
        {R"({"state":{"name":"王"},"id":[1,2,{"phone":"138"}],"type":[1,2,3,4,5]})",
         R"({"id":[#1,#2,{"phone":<text, 3>}],"state":{"name":<text, 1>},"type":[1,2,3,…5 in all]})"},
        {R"({"sessionId":["S3",{"v":"S3"}],"token":{"v":"S3","state":1}})",
         R"({"sessionId":[<text, 2>,{<key, 1>:<text, 2>}],<key, 5>:{"state":<number>,<key, 1>:<text, 2>}})"},
        {R"([{"id":7,"name":"王"},"x"])", R"([{"id":#7,"name":<text, 1>},<text, 1>])"},
        // Key names compared as JSON decodes them; a key that is no plain name is its kind.
        {R"({"\u0073tate":3,"\u0070hone":"138","\u59d3\u540d":"王","a\"b":1})",
         R"({<key, 3>:<number>,"phone":<text, 3>,"state":3,<key, 2>:<text, 1>})"},
        // A safe key shows only a value of the kind it holds: no name as an id, no province
        // as a state, no text as a time.
        {R"({"id":"王小明","state":"河南省","createAt":"张三","msg":13812345678,"page":"1","type":"LineString"})",
         R"({"createAt":<text, 2>,"id":<text, 3>,"msg":<number>,"page":"1","state":<text, 3>,"type":"LineString"})"},
        // Nor a name in Latin letters as an id or inside an error's code, a grouped number as
        // a time, in a reply and in a push message's record; a name as a key is its kind.
        {R"({"id":"minxiaoheng","error":"user_minxiaoheng_not_found","createAt":"139  -  5724  -  6813"})",
         R"({"createAt":<text, 21>,"error":<text, 26>,"id":<text, 11>})"},
        {R"({"content_type":"ordernew","extras":{"createAt":"6222----0202----0011----2233","orderId":"0011"}})",
         R"({"content_type":"ordernew","extras":{"createAt":<text, 28>,"orderId":#0011}})"},
        {R"({"minxiaoheng":{"state":1},"error":"user_not_found","action":"login","state":"12"})",
         R"({"action":"login","error":<text, 14>,<key, 11>:{"state":<number>},"state":"12"})"},
        // Letter case counts: "State" is not "state" (nor any key of the app's).
        {R"({"State":3,"MSG":"x"})", R"({<key, 3>:<text, 1>,<key, 5>:<number>})"},
        // A safe key's text that is long, holds quotes or control characters, is its kind.
        {QStringLiteral(R"({"msg":"%1","type":"a\"b","action":"a\nb","state":1.5})")
             .arg(longText)
             .toUtf8(),
         R"({"action":<text, 3>,"msg":<text, 201>,"state":<number>,"type":<text, 3>})"},
        // URLs inside values, their slashes escaped or not.
        {R"({"icon":"http:\/\/u:pw@h\/a.png"})", R"({"icon":<text, 19>})"},
        // Bodies that are not JSON, or are cut short.
        {"<html>13812345678</html>", "<not JSON, bytes, 24>"},
        {R"({"state":0,"sessionId":"S3)", "<not JSON, bytes, 26>"},
        {"", "<empty body, 0>"},
        {"\"13812345678\"", "<not JSON, bytes, 13>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_TEXT(platform::Log::shownBody(c.in), withIds(c.out));
    }
    // A msg's number and a URL's password in it are caught by the last net when the line is
    // written.
    platform::Log::line(QStringLiteral("reply ") +
                        platform::Log::shownBody(R"({"msg":"请联系13812345678","state":1})"));
    EXPECT_TEXT(platform::Log::captured().last(),
                QStringLiteral(R"(reply {"msg":"请联系<number, 11 digits>","state":1})"));
    platform::Log::line(platform::Log::shownBody(R"({"msg":"http:\/\/u:pw@h\/a.png"})"));
    EXPECT_TEXT(platform::Log::captured().last(), R"({"msg":"http://u:****@h/a.png"})");
}

// A record's number shows as a digest under the installation's own key: one order's number
// reads the same in every line, two orders' differ, and the number cannot be read from it. The
// key stays with the app's data: another data folder (another installation) reads it otherwise.
TEST_F(LogTest, ARecordsNumberShowsAsItsDigest) {
    const auto order = [](const char* id) {
        return platform::Log::shownBody(QStringLiteral(R"({"order":{"id":%1}})").arg(id).toUtf8());
    };
    const QString first = order("1000001"), again = order("\"1000001\""), other = order("1000002");
    EXPECT_TEXT(first, again);
    EXPECT_NE(first, other);
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (const QString& shown : {first, other})
        EXPECT_FALSE(shown.contains(digit)) << shown.toStdString();
    // The same number in a URL's query and in a push message's record.
    const QString digest =
        first.mid(first.indexOf(u'<'), first.indexOf(u'>') - first.indexOf(u'<') + 1);
    EXPECT_TEXT(platform::Log::shownUrl("http://h/order/detail?orderId=1000001"),
                "http://h/order/detail?orderId=" + digest);
    EXPECT_TEXT(platform::Log::shown(QVariantMap{{"extras", QVariantMap{{"orderId", 1000001}}}}),
                QStringLiteral(R"({"extras":{"orderId":%1}})").arg(digest));

    // Kept with the app's data, owner-only; another installation's key reads it otherwise.
    const QString home = platform::DataDirectory::path();
    const QFileInfo key(platform::DataDirectory::filePath("log-digest.key"));
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QTemporaryDir elsewhere;
    platform::DataDirectory::set(elsewhere.path());
    EXPECT_NE(order("1000001"), first);
    platform::DataDirectory::set(home);
    EXPECT_TEXT(order("1000001"), first);
}

// A safe key's value is shown only where every key above it is on the list: a safe key, or a
// key that holds the service's records (the courier, orders, jobs, bills, a push message's
// record); below any other key (a session, a card, a customer) it is its kind, at any depth,
// through arrays and JSON inside strings.
TEST_F(LogTest, ASafeKeyShowsItsValueOnlyBelowKeysOnTheList) {
    struct Case {
        QByteArray in;
        QString out;
    };
    const Case cases[] = {
        {R"({"sessionId":{"id":"4f2a9c"},"state":0})",
         R"({"sessionId":{"id":<text, 6>},"state":0})"},
        {R"({"bankCard":{"id":"62220212","type":1,"state":0}})",
         R"({<key, 8>:{"id":<text, 8>,"state":<number>,"type":<number>}})"},
        // Deeper: one key off the list anywhere above closes what is below it.
        {R"({"postman":{"id":7,"state":3,"referee":{"id":"13812","type":1}}})",
         R"({"postman":{"id":#7,<key, 7>:{"id":<text, 5>,"type":<number>},"state":3}})"},
        {R"({"orders":[{"id":1,"state":2,"receiver":{"id":9,"count":1}}],"page":{"total":1}})",
         R"({"orders":[{"id":#1,<key, 8>:{"count":<number>,"id":<number>},"state":2}],"page":{"total":1}})"},
        {R"({"x":[[{"id":1}]],"orders":[[{"id":2}]]})",
         R"({"orders":[[{"id":#2}]],<key, 1>:[[{"id":<number>}]]})"},
        // The service's record containers: the courier, an order, a batch, jobs, bills, the
        // push messages' records.
        {R"({"state":0,"order":{"id":5,"orderState":2,"batch":{"batchId":3,"batchCnt":2}}})",
         R"({"order":{"batch":{"batchCnt":2,"batchId":#3},"id":#5,"orderState":2},"state":0})"},
        {R"({"business":[{"id":8,"state":1}],"bill":[{"id":4,"createAt":"2026-12-16 09:00:00"}]})",
         R"({"bill":[{"createAt":"2026-12-16 09:00:00","id":#4}],"business":[{"id":#8,"state":1}]})"},
        {R"({"aps":{"alert":"新订单","badge":1,"sound":"default"},"data":{"id":5,"phone":"139"}})",
         R"({"aps":{"alert":<text, 3>,"badge":1,"sound":"default"},"data":{"id":#5,"phone":<text, 3>}})"},
        // A container's own value, where it is not a record, is its kind.
        {R"({"orders":12,"postman":"王"})", R"({"orders":<number>,"postman":<text, 1>})"},
        // JSON inside a string is below the string's key.
        {R"({"extras":"{\"id\":5,\"state\":2}","token":"{\"id\":5}","payload":"[{\"id\":5}]"})",
         R"({"extras":<JSON text {"id":#5,"state":2}>,<key, 7>:<JSON text [{"id":<number>}]>,<key, 5>:<JSON text {"id":<number>}>})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_TEXT(platform::Log::shownBody(c.in), withIds(c.out));
    }
    // The same rule for a value walked from a map (a push message's user info).
    EXPECT_TEXT(platform::Log::shown(QVariantMap{{"session", QVariantMap{{"id", "4f2a9c"}}},
                                                 {"extras", QVariantMap{{"id", 5}}}}),
                withIds(R"({"extras":{"id":#5},<key, 7>:{"id":<text, 6>}})"));
}

// A body is walked to the bound of its line and no further, at any nesting.
TEST_F(LogTest, AShownBodyIsBoundedWhateverItsShape) {
    QByteArray many = "[";
    for (int i = 0; i < 100000; ++i) many += R"({"id":1,"name":"王"},)";
    many += "1]";
    QByteArray wide = "{";
    for (int i = 0; i < 100000; ++i) wide += "\"k" + QByteArray::number(i) + "\":1,";
    wide += "\"z\":1}";
    const QByteArray deep = QByteArray(1000, '[') + QByteArray(1000, ']');
    QByteArray strings = "[";
    for (int i = 0; i < 10000; ++i) strings += R"("{\"a\":[1,2,3,4,5,6,7,8,9,10,11,12]}",)";
    strings += "1]";
    for (const QByteArray& body : {many, wide, deep, strings}) {
        const QString shown = platform::Log::shownBody(body, 300);
        EXPECT_LE(shown.size(), 301) << shown.left(100).toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("王")));
    }
    EXPECT_TRUE(platform::Log::shownBody(wide, 300).endsWith(QStringLiteral("…")));
    // The cut falls before a shown text that crosses the bound, so that no part of a number
    // in it reaches the log where the last net would not know it.
    for (int shift = 0; shift < 12; ++shift) {
        const QByteArray body = R"({"msg":"请联系13812345678"})";
        const QString shown = platform::Log::shownBody(body, 8 + shift);
        SCOPED_TRACE(shown.toStdString());
        EXPECT_FALSE(shown.contains(QStringLiteral("138")));
    }
}

// A URL shows its scheme, host, port and path, its query's names and the values of safe
// names; never its user nor its fragment, and a path's coordinates not at all.
TEST_F(LogTest, AUrlShowsWhereItGoesNotWhomFor) {
    struct Case {
        QString in;
        QString out;
        bool withPath = true;
    };
    const Case cases[] = {
        {"http://courier:s3cret@127.0.0.1:9/v2/code?type=0&phone=13812345678",
         "http://127.0.0.1:9/v2/code?type=0&phone=<text, 11>"},
        {"http://h/route/v1/bicycle/113.654321,34.765432;113.7,34.8?steps=true&overview=full",
         "http://h/route/v1/bicycle/<coordinates>?steps=<text, 4>&overview=<text, 4>"},
        {"http://h/reverse?format=jsonv2&lat=34.7654321&lon=113.6543210",
         "http://h/reverse?format=<text, 6>&lat=<text, 10>&lon=<text, 11>"},
        {"https://h/order/list?page=1&limit=10&longitude=113.65&latitude=34.76&id=7",
         "https://h/order/list?page=1&limit=10&longitude=<text, 6>&latitude=<text, 5>&id=#7"},
        {"https://h:8443/a?id=7&%E5%90%8D=1#access_token=S3",
         "https://h:8443/a?id=#7&<name, 1>=<text, 1>"},
        {"https://h/img/%E7%8E%8B.png", "https://h/img/<text, 13>"},
        {"https://[::1]:8080/a@b/1.5", "https://[::1]:8080/a@b/<coordinates>"},
        {"http:\\/\\/u:pw@h\\/x", "<address, 18>"},
        {"mqtt://courier:pw@broker", "mqtt://broker"},
        {"not a url", "<address, 9>"},
        {"https://u:p@tiles.example/17/1234/5678.png", "https://tiles.example/…", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_TEXT(platform::Log::shownUrl(c.in, c.withPath), withIds(c.out));
    }
    EXPECT_TEXT(platform::Log::shownPath("http://h/route/v1/bicycle/1.5,2.5;3.5,4.5?x=1"),
                "/route/v1/bicycle/<coordinates>");
}
