// Scripted replies and the request log of the local service.
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

class ScriptingTest : public ::testing::Test {
  protected:
    LocalServiceFixture local;
    ServiceClient client{local.baseUrl()};
};

TEST_F(ScriptingTest, ScriptedOnceAnswersOnceThenTheServiceAnswers) {
    local.scriptStatus("/code", 500, R"({"oops":1})");
    Reply scripted = client.get("/code?phone=13812345678&type=0");
    EXPECT_EQ(scripted.status, 500);
    EXPECT_EQ(scripted.body, R"({"oops":1})");
    EXPECT_EQ(local.codeFor("13812345678"), "");  // the service itself did nothing

    Reply real = client.get("/code?phone=13812345678&type=0");
    EXPECT_EQ(real.status, 200);
    EXPECT_EQ(real.json().value("state").toInt(), 0);
}

TEST_F(ScriptingTest, ScriptedUntilClearedKeepsAnsweringAndMatchesThePathOnly) {
    local.script("/profile", {200, "text/html", "<html/>", 0, false, false});
    for (const char* target : {"/profile?id=1&type=2", "/profile?id=2&type=2", "/profile"}) {
        Reply reply = client.get(target);
        EXPECT_EQ(reply.status, 200) << target;
        EXPECT_EQ(reply.contentType, "text/html") << target;
        EXPECT_EQ(reply.body, "<html/>") << target;
    }
    EXPECT_EQ(client.get("/profiles").status, 404);  // another path
    local.clearScripts();
    EXPECT_EQ(client.get("/profile?id=1&type=2").json().value("state").toInt(), 3);
}

TEST_F(ScriptingTest, DelayedReplyComesAfterTheDelay) {
    local.scriptDelay("/postman/position", 300, R"({"state":0})");
    auto before = std::chrono::steady_clock::now();
    Reply reply = client.post("/postman/position", "{}");
    auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, R"({"state":0})");
    EXPECT_GE(waited, std::chrono::milliseconds(300));
}

// A client on a busy machine may write its request a while after its connection opened: the
// service still reads and answers it, rather than closing a connection the client is about
// to use (a client would then not know whether its request was carried out).
TEST_F(ScriptingTest, ARequestWrittenAWhileAfterItsConnectionOpenedIsAnswered) {
    local.scriptJson("/postman/position", R"({"state":0})");
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    const timeval patience{60, 0};  // bounds the read below
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(local.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string request =
        "POST /postman/position HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    ASSERT_EQ(::send(sock, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(sock, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, size_t(n));
    ::close(sock);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find(R"({"state":0})"), std::string::npos) << answer;
    EXPECT_EQ(local.requestsTo("/postman/position").size(), 1u);
}

TEST_F(ScriptingTest, NoAnswerHoldsTheRequestUntilTheClientGivesUp) {
    local.scriptNoAnswer("/login");
    ServiceClient impatient(local.baseUrl(), 300);
    Reply reply = impatient.post("/login", "{}");
    EXPECT_EQ(reply.status, 0);  // no reply at all
    // But the service got the request (on a loaded machine it may see it only after the
    // client has given up).
    for (int i = 0; i < 24000 && local.requestsTo("/login").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(local.requestsTo("/login").size(), 1u);
    // The script was used up: the next sign-in is answered.
    EXPECT_EQ(client.post("/login", "{}").status, 200);
}

TEST_F(ScriptingTest, StoppingReleasesAHeldRequest) {
    auto held = std::make_unique<LocalServiceFixture>();
    held->scriptNoAnswer("/code");
    std::thread waiting([url = held->baseUrl()] {
        ServiceClient patient(url, 20000);
        patient.get("/code?phone=13812345678&type=0");
    });
    for (int i = 0; i < 24000 && held->requestsTo("/code").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto before = std::chrono::steady_clock::now();
    held.reset();  // must not wait for the client's 20 s
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    waiting.join();
}

TEST_F(ScriptingTest, RequestLogKeepsMethodTargetHeadersAndBody) {
    client.get("/code?phone=13812345678&type=0", {{"Accept-Language", "zh-Hans-CN;q=1"}});
    client.post("/postman/order/catch", R"({"id":"42"})",
                {{"User-Agent", "courier/1.0 (iPhone; iOS 9.0; Scale/2.00)"}});
    client.get("/admin/requests");  // admin traffic is not logged

    auto all = local.requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].method, "GET");
    EXPECT_EQ(all[0].path, "/code");
    EXPECT_EQ(all[0].target, "/code?phone=13812345678&type=0");
    EXPECT_EQ(all[0].query("phone"), "13812345678");
    EXPECT_EQ(all[0].header("accept-language"), "zh-Hans-CN;q=1");
    EXPECT_EQ(all[0].header("REMOTE_ADDR"), "");  // the server's own fields are not headers

    EXPECT_EQ(all[1].method, "POST");
    EXPECT_EQ(all[1].path, "/postman/order/catch");
    EXPECT_EQ(all[1].body, R"({"id":"42"})");
    EXPECT_EQ(all[1].header("Content-Type"), "application/json");
    EXPECT_EQ(all[1].header("User-Agent"), "courier/1.0 (iPhone; iOS 9.0; Scale/2.00)");
    EXPECT_EQ(all[1].header("Cookie"), "JSESSIONID=" + client.session);

    // The same over the admin route, filtered by path.
    QJsonArray listed =
        client.get("/admin/requests?path=/postman/order/catch").json().value("requests").toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toObject().value("body").toString(), R"({"id":"42"})");

    local.clearRequests();
    EXPECT_TRUE(local.requests().empty());
}

TEST_F(ScriptingTest, MultipartRequestLogsFieldsAndFiles) {
    client.session = local.signIn(local.addAdmittedCourier("13812345678"));
    Reply reply = client.upload("/img/upload", {{"path", "410100/icon/user", "", ""},
                                                {"file0", "PNGDATA", "7_0.png", "image/png"}});
    EXPECT_EQ(reply.json().value("state").toInt(), 0);
    auto logged = local.requestsTo("/img/upload");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].form.at("path"), "410100/icon/user");
    ASSERT_EQ(logged[0].files.size(), 1u);
    EXPECT_EQ(logged[0].files[0].name, "file0");
    EXPECT_EQ(logged[0].files[0].filename, "7_0.png");
    EXPECT_EQ(logged[0].files[0].contentType, "image/png");
    EXPECT_EQ(logged[0].files[0].size, 7u);
}

// A script that lets the request be carried out: the courier goes on duty either way; the
// answer comes as the service gives it, late, or not at all (the connection closes with no
// status line), set through the C++ API or the admin route.
TEST_F(ScriptingTest, CarriedOutRequestsAreAnsweredLateOrLoseTheirAnswer) {
    const std::string id = local.addAdmittedCourier("13812345678", 2);
    client.session = local.signIn(id);
    struct Case {
        const char* name;
        const char* script;  // the admin route's body, or nullptr: the C++ API
        bool loseAnswer;
        int delayMs;
    };
    const Case cases[] = {
        {"carried out, answered", R"({"path":"/postman/setup","carryOut":true})", false, 0},
        {"carried out, answered late", nullptr, false, 300},
        {"answer lost", R"({"path":"/postman/setup","loseAnswer":true,"body":{"state":7}})", true,
         0},
        {"answer lost, C++", nullptr, true, 0},
    };
    int work = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.script) {
            ASSERT_EQ(client.post("/admin/script", c.script).status, 200);
        } else {
            service::ScriptedReply script;
            script.carryOut = true;
            script.loseAnswer = c.loseAnswer;
            script.delayMs = c.delayMs;
            local.script("/postman/setup", script);
        }
        const auto before = std::chrono::steady_clock::now();
        Reply reply = client.post("/postman/setup", "{\"work\":" + std::to_string(work) + "}");
        EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(c.delayMs));
        // Carried out whatever the answer: on duty (3) or off duty (2).
        EXPECT_EQ(local.courier(id).state, work == 1 ? 3 : 2);
        if (c.loseAnswer) {
            EXPECT_EQ(reply.status, 0);  // no answer at all
        } else {
            EXPECT_EQ(reply.status, 200);
            EXPECT_EQ(reply.json().value("state").toInt(), 0);  // the service's own answer
        }
        work = work == 1 ? 2 : 1;
    }
    // Each script was used once: the next request is answered.
    EXPECT_EQ(client.post("/postman/setup", R"({"work":1})").json().value("state").toInt(), 0);
    EXPECT_EQ(local.requestsTo("/postman/setup").size(), 5u);
}

TEST_F(ScriptingTest, AdminRouteScriptsAReply) {
    Reply set = client.post("/admin/script",
                            R"({"path":"/login","status":200,"body":{"state":5,"msg":"维护中"}})");
    ASSERT_EQ(set.status, 200);
    QJsonObject reply = client.post("/login", "{}").json();
    EXPECT_EQ(reply.value("state").toInt(), 5);
    EXPECT_EQ(reply.value("msg").toString(), QString::fromUtf8("维护中"));
    // Scripting an admin path, or no path, is refused.
    EXPECT_EQ(client.post("/admin/script", R"({"path":"/admin/requests"})").status, 400);
    EXPECT_EQ(client.post("/admin/script", R"({"status":500})").status, 400);
}

}  // namespace

TEST_F(ScriptingTest, AdminRequestLogMasksPasswords) {
    client.session = local.signIn(local.addAdmittedCourier("13812345678", 0));
    client.post("/postman/modify",
                R"({"name":"李四","passWord":"abc123","info":{"oncePassWord":"abc123"}})");
    QJsonArray listed =
        client.get("/admin/requests?path=/postman/modify").json().value("requests").toArray();
    ASSERT_EQ(listed.size(), 1);
    const QString body = listed[0].toObject().value("body").toString();
    EXPECT_FALSE(body.contains("abc123")) << body.toStdString();
    EXPECT_TRUE(body.contains(QString::fromUtf8("李四")));
    // The in-process log keeps what was sent, for tests that check bodies.
    EXPECT_NE(local.requestsTo("/postman/modify").front().body.find("abc123"), std::string::npos);
}
