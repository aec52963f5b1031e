#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "support/AppTestEnv.h"

class LogTest : public AppTestEnv {};

TEST_F(LogTest, SecretsAreMaskedWhereverTheyStand) {
    struct Case {
        const char* in;
        const char* secret;
    };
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
    };
    for (const Case& c : cases) {
        const QString masked = platform::Log::mask(QString::fromUtf8(c.in));
        EXPECT_FALSE(masked.contains(QString::fromUtf8(c.secret)))
            << c.in << " -> " << masked.toStdString();
    }
    // What is not secret stays readable.
    EXPECT_TRUE(platform::Log::mask(R"({"cityCode":"0371","phone":"138"})").contains("0371"));
    EXPECT_TRUE(platform::Log::mask("GET /code?phone=138&type=0").contains("phone=138"));
    EXPECT_EQ(platform::Log::mask("GET http://courier:s3cret@h:8080/a@b?c=d#e"),
              "GET http://courier:****@h:8080/a@b?c=d#e");
    EXPECT_EQ(platform::Log::mask("GET http://h:8080/a@b http://courier@h/ mailto:a@b"),
              "GET http://h:8080/a@b http://courier@h/ mailto:a@b");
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
        const char* in;
        const char* out;
    };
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
        // Telephone addresses, as the dialler and the web view see them.
        {"dial: tel://13700000007 (recorded)", "dial: tel://*******0007 (recorded)"},
        {"load tel:13700000007", "load tel:*******0007"},
        {R"({"url":"Tel://010-6552-9988"})", R"({"url":"Tel://***-****-9988"})"},
        {"hotel:13700000007", "hotel:13700000007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(platform::Log::mask(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
        // Masking twice changes nothing more.
        EXPECT_EQ(platform::Log::mask(platform::Log::mask(QString::fromUtf8(c.in))),
                  QString::fromUtf8(c.out));
    }
}
