// Who may read a local-service job through "/business/details": its provider, and while it
// is open the providers it is offered to; nobody else, whatever ids they ask for.
#include "ServiceTestSupport.h"
#include "support/LocalServiceFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <map>
#include <set>
#include <tuple>

namespace {

const char* const kCustomerPhone = "13766665555";
const char* const kPrivateWords = "师傅迟到了半小时";

class JobPrivacyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        provider = local.addAdmittedCourier("13811110001", 3, 1);
        clients.emplace("its provider", ServiceClient(local.baseUrl()));
        clients.at("its provider").session = local.signIn(provider);
        for (auto [who, phone, state, type] :
             {std::tuple{"another provider", "13811110002", 2, 1},
              std::tuple{"an errand courier", "13811110003", 3, 0},
              std::tuple{"a provider under review", "13811110004", 1, 1}}) {
            clients.emplace(who, ServiceClient(local.baseUrl()));
            clients.at(who).session = local.signIn(local.addAdmittedCourier(phone, state, type));
        }
    }

    // A job with the customer's details, in the given state, held by `holder` ("" none).
    std::string addJob(int state, const std::string& holder) {
        QJsonObject fields{{"state", state},
                           {"phone", kCustomerPhone},
                           {"name", QString::fromUtf8("孙女士")},
                           {"addr", QString::fromUtf8("郑州市金水区黄河路")}};
        if (!holder.empty()) fields.insert("postmanId", QString::fromStdString(holder));
        if (state == 5) {
            fields.insert("evaluation", 2);
            fields.insert("evaluationContent", QString::fromUtf8(kPrivateWords));
        }
        return local.service().addJob(fields).value("id").toString().toStdString();
    }

    // The ids of the jobs in the reply to "/business/details?id=<ids>".
    std::set<std::string> read(const std::string& who, const std::string& ids,
                               Reply* raw = nullptr) {
        const Reply reply = clients.at(who).get("/business/details?id=" + ids);
        if (raw) *raw = reply;
        EXPECT_EQ(reply.json().value("state").toInt(), 0) << who;
        std::set<std::string> found;
        for (const QJsonValue& job : reply.json().value("business").toArray())
            found.insert(job.toObject().value("id").toString().toStdString());
        return found;
    }

    LocalServiceFixture local;
    std::string provider;
    std::map<std::string, ServiceClient> clients;
};

TEST_F(JobPrivacyTest, AJobGoesToItsProviderAndWhileOpenToTheProvidersItIsOfferedTo) {
    // A job re-matched by its customer is open again and offered like a new one.
    const std::string changed = addJob(3, provider);
    ASSERT_EQ(local.service().moveJob(changed, "change", {}, false, false), "");

    struct Case {
        const char* state;
        std::string id;
        std::set<std::string> allowed;  // who reads it
    };
    const std::set<std::string> providers{"its provider", "another provider"};
    const std::set<std::string> holder{"its provider"};
    const Case cases[] = {
        {"open", addJob(2, ""), providers},
        {"open again after a change", changed, providers},
        {"grabbed", addJob(3, provider), holder},
        {"confirmed", addJob(4, provider), holder},
        {"finished and evaluated", addJob(5, provider), holder},
        {"cancelled", addJob(-1, provider), holder},
        {"cancelled while open", addJob(-1, ""), {}},
    };

    std::map<std::string, std::set<std::string>> readableBy;
    std::string allIds;
    for (const Case& c : cases) {
        allIds += c.id + ",";
        for (const auto& [who, client] : clients) {
            const bool allowed = c.allowed.count(who) > 0;
            if (allowed) readableBy[who].insert(c.id);
            Reply reply;
            const std::set<std::string> found = read(who, c.id, &reply);
            EXPECT_EQ(found.count(c.id), allowed ? 1u : 0u) << who << " reads a job " << c.state;
            if (!allowed) {
                for (const char* secret : {kCustomerPhone, kPrivateWords, "黄河路"})
                    EXPECT_EQ(reply.body.find(secret), std::string::npos)
                        << who << " sees " << secret << " of a job " << c.state;
            }
        }
    }
    // Asked all at once, with ids that name nothing: each gets just the jobs they may read.
    for (const auto& [who, client] : clients)
        EXPECT_EQ(read(who, allIds + "999999,(null)"), readableBy[who]) << who;
}

}  // namespace
