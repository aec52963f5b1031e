#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "support/AppTestEnv.h"

class LogTest : public AppTestEnv {};

TEST_F(LogTest, SecretsAreMaskedWhereverTheyStand) {
    struct Case {
        QString in;
        QString secret;
        // Masked as one value (a setting), whose start may be a user's.
        bool value = false;
    };
    // Values longer than a pattern that backtracks can read (its engine's stack runs out).
    const QString longSecret = QString(QStringLiteral("s3cret")).repeated(5000);
    const QString escapes = QStringLiteral("\\\"").repeated(40000);
    const Case cases[] = {
        {R"(POST /login {"loginInfo":{"code":"123456","phone":"138"}})", "123456"},
        {R"({"sessionId":"A1B2C3"})", "A1B2C3"},
        {R"({"sessionId": "with \"quote\" inside"})", "quote"},
        {R"({"password":"hunter2","identity":"410101199001011234"})", "hunter2"},
        {R"({"password":"hunter2","identity":"410101199001011234"})", "410101199001011234"},
        {R"({"bankNumber":6222020000000000})", "6222020000000000"},
        {"GET http://h/code?phone=138&code=654321&type=0", "654321"},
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
        {"mqtt://courier:Pa:12/s3cret@broker.example.com", "s3cret", true},
        {"deploy:s3cret:/x@api.example.com/v1", "s3cret", true},
        // A JSON value however long, and what follows it; one that a line cut short ends; a
        // line whose text is not valid UTF-16 (half of a surrogate pair).
        {QStringLiteral(R"(reply {"sessionId":"%1","x":1,"password":"hunter2"})").arg(longSecret),
         "s3cret"},
        {QStringLiteral(R"(reply {"sessionId":"%1","x":1,"password":"hunter2"})").arg(longSecret),
         "hunter2"},
        {QStringLiteral(R"(POST {"cookie":"%1s3cret"})").arg(escapes), "s3cret"},
        {R"(reply {"code":"123","sessionId":"s3cret)", "s3cret"},
        {QStringLiteral(R"({"code":"s3cret"} %1)").arg(QChar(0xD800)), "s3cret"},
        // A value: its start may be a user's, and white space is part of it.
        {"courier:s3cret@broker.example.com:1883", "s3cret", true},
        {"mqtt://courier:s3cret pass@broker.example.com:0", "s3cret", true},
        {"mqtt://courier:pa ss/s3cret@broker.example.com", "s3cret", true},
        // Query values named as keys and tokens, in any letter case.
        {"image download failed: https://tiles.example/1/2/3.png?key=s3cret (timeout)", "s3cret"},
        {"image download failed: https://tiles.example/1/2/3.png?lang=zh&ApiKey=s3cret", "s3cret"},
        {"GET https://tiles.example/1/2/3.png?access_token=s3cret&style=x", "s3cret"},
        {"GET https://h/a?TOKEN=s3cret", "s3cret"},
        {"GET https://h/a?api_key=s3cret#x", "s3cret"},
        {"GET https://h/a?secret=s3cret", "s3cret"},
        {"load https://h/back#access_token=s3cret&expires_in=60", "s3cret"},
        {"tileBase \"https://tiles.example/{z}/{x}.png?key=s3cret\"", "s3cret", true},
        // In a value (a template), a key runs to the next parameter or the value's end.
        {"https://tiles.example/{z}/{x}/{y}.png?key=ab s3cret", "s3cret", true},
        {"https://tiles.example/{z}/{x}/{y}.png?token=ab\"s3cret&lang=zh", "s3cret", true},
    };
    for (const Case& c : cases) {
        const QString masked = c.value ? platform::Log::maskValue(c.in) : platform::Log::mask(c.in);
        EXPECT_FALSE(masked.contains(c.secret))
            << c.in.left(200).toStdString() << " -> " << masked.left(200).toStdString();
    }
    // What is not secret stays readable.
    EXPECT_TRUE(platform::Log::mask(R"({"cityCode":"0371","phone":"138"})").contains("0371"));
    EXPECT_TRUE(platform::Log::mask("GET /code?phone=138&type=0").contains("phone=138"));
    EXPECT_EQ(platform::Log::mask("GET http://courier:s3cret@h:8080/a@b?c=d#e"),
              "GET http://courier:****@h:8080/a@b?c=d#e");
    EXPECT_EQ(platform::Log::mask("GET http://h:8080/a@b http://courier@h/ mailto:a@b"),
              "GET http://h:8080/a@b http://courier@h/ mailto:a@b");
    EXPECT_EQ(platform::Log::mask("GET https://tiles.example/1/2/3@2x.png?key=K&monkey=1#k"),
              "GET https://tiles.example/1/2/3@2x.png?key=***&monkey=1#k");
    EXPECT_EQ(platform::Log::mask("push: mqtt://courier:pa/ss@broker.example:1883 (refused)"),
              "push: mqtt://courier:****@broker.example:1883 (refused)");
    EXPECT_EQ(platform::Log::maskValue("courier:pa ss@[::1]:1883"), "courier:****@[::1]:1883");
    EXPECT_EQ(platform::Log::maskValue("https://[::1]:8080/a@b"), "https://[::1]:8080/a@b");
    EXPECT_EQ(platform::Log::mask("push: mqtt://courier:Pa:12/ss@broker.example.com (refused)"),
              "push: mqtt://courier:****@broker.example.com (refused)");
    EXPECT_EQ(platform::Log::mask("GET https://u:p@ss:/word@tiles.example/1.png"),
              "GET https://u:****@tiles.example/1.png");
    EXPECT_EQ(platform::Log::maskValue("https://t.example/{z}/{x}/{y}.png?key=a b\"c&lang=zh"),
              "https://t.example/{z}/{x}/{y}.png?key=***&lang=zh");
    EXPECT_EQ(platform::Log::mask(QStringLiteral(R"({"sessionId":"%1","x":1})").arg(longSecret)),
              R"({"sessionId":"***","x":1})");
}

TEST_F(LogTest, CapturedLinesAreMasked) {
    platform::Log::line(R"(reply {"sessionId":"S3CR3T"})");
    ASSERT_EQ(platform::Log::captured().size(), 1);
    EXPECT_FALSE(platform::Log::captured().first().contains("S3CR3T"));
}

// Phone numbers, the courier's and the customers', keep their last four digits wherever they
// stand; numbers of four digits or fewer stay as they are.
TEST_F(LogTest, PhoneNumbersKeepOnlyTheirLastFourDigits) {
    struct Case {
        QString in;
        QString out;
    };
    const QString longName = QString(QLatin1Char('a')).repeated(300);
    const Case cases[] = {
        {R"({"phone":"13812345678"})", R"({"phone":"*******5678"})"},
        {R"({"userPhone": "13812345678","name":"王"})",
         R"({"userPhone": "*******5678","name":"王"})"},
        {R"({"fromPhone":13812345678})", R"({"fromPhone":*******5678})"},
        {R"({"receiverMobile":"+86 138-1234-5678"})", R"({"receiverMobile":"+** ***-****-5678"})"},
        {"GET http://h/code?phone=13812345678&type=1",
         "GET http://h/code?phone=*******5678&type=1"},
        {R"({"phone":"138"})", R"({"phone":"138"})"},
        {R"({"phone":null})", R"({"phone":null})"},
        {R"({"postmanPhone":"13812345678"})", R"({"postmanPhone":"*******5678"})"},
        // After other keys and parameters, and a name that names a phone twice.
        {R"({"name":"王","id":7,"to":["a"],"phonePhone":"13812345678"})",
         R"({"name":"王","id":7,"to":["a"],"phonePhone":"*******5678"})"},
        {"GET http://h/a?type=1&x=&MOBILE=13812345678",
         "GET http://h/a?type=1&x=&MOBILE=*******5678"},
        // A name that names a phone far into it.
        {QStringLiteral(R"({"%1Phone":"13812345678"})").arg(longName),
         QStringLiteral(R"({"%1Phone":"*******5678"})").arg(longName)},
        {QStringLiteral("GET /a?%1_mobile=13812345678").arg(longName),
         QStringLiteral("GET /a?%1_mobile=*******5678").arg(longName)},
        // Telephone addresses, as the dialler and the web view see them.
        {"dial: tel://13700000007 (recorded)", "dial: tel://*******0007 (recorded)"},
        {"load tel:13700000007", "load tel:*******0007"},
        {R"({"url":"Tel://010-6552-9988"})", R"({"url":"Tel://***-****-9988"})"},
        {"hotel:13700000007", "hotel:13700000007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(platform::Log::mask(c.in), c.out);
        // Masking twice changes nothing more.
        EXPECT_EQ(platform::Log::mask(platform::Log::mask(c.in)), c.out);
    }
}
