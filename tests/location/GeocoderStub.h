#pragma once
// A tiny Nominatim stand-in on a free loopback port: answers /reverse from a table of
// three cities (Beijing named as a municipality, in "state" only) or with a reply a
// test sets, keeps the path and query of every request, and can hold an answer back.

#include <httplib.h>

#include <QString>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class GeocoderStub {
  public:
    struct Reply {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
    };

    GeocoderStub() {
        server_.Get("/reverse", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            requests_.push_back(req.target);
            // A held answer waits until the test releases it.
            const double lat = std::atof(req.get_param_value("lat").c_str());
            released_.wait(lock, [&] { return !(holdNear_ && std::abs(lat - *holdNear_) < 0.5); });
            const Reply reply = fixed_ ? *fixed_ : table(req.get_param_value("lat"));
            res.status = reply.status;
            res.set_content(reply.body, reply.contentType.c_str());
        });
        server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~GeocoderStub() {
        release();
        server_.stop();
        thread_.join();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    bool running() { return server_.is_running(); }

    // Every later request gets this reply.
    void answerAlways(Reply reply) {
        std::lock_guard lock(mutex_);
        fixed_ = std::make_unique<Reply>(std::move(reply));
    }
    void answerFromTable() {
        std::lock_guard lock(mutex_);
        fixed_.reset();
    }
    // Answers for points within half a degree of latitude wait until release().
    void holdNear(double latitude) {
        std::lock_guard lock(mutex_);
        holdNear_ = latitude;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            holdNear_.reset();
        }
        released_.notify_all();
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    static Reply table(const std::string& latText) {
        const double lat = std::atof(latText.c_str());
        auto place = [](const std::string& address) {
            return Reply{200, "application/json; charset=utf-8",
                         R"({"place_id":1,"display_name":"x","address":)" + address + "}"};
        };
        if (std::abs(lat - 34.75) < 0.5)
            return place(
                R"({"city":"郑州市","state":"河南省","country":"中国","country_code":"cn"})");
        if (std::abs(lat - 39.90) < 0.5)
            return place(
                R"({"suburb":"东城区","state":"北京市","country":"中国","country_code":"cn"})");
        if (std::abs(lat - 31.23) < 0.5)
            return place(R"({"city":"上海市","country":"中国","country_code":"cn"})");
        return {200, "application/json", R"({"error":"Unable to geocode"})"};
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::unique_ptr<Reply> fixed_;
    std::optional<double> holdNear_;
    std::condition_variable released_;
};
