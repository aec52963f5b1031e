#pragma once
// Replies that carry everything a good reply carries except an envelope that says so: no
// "state", a "state" that is no number, or no object at all. Every one of them is a failure,
// never a "state" 0, whatever request it answers. `payload` is what the good reply would
// hold besides its "state" (a job, a list of bills, a courier record).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

struct StatelessReply {
    const char* what;
    std::string body;
    QString msg;  // the reply's own message, if any
};

inline std::vector<StatelessReply> statelessReplies(const QJsonObject& payload = {}) {
    const auto with = [&payload](QJsonObject envelope) {
        for (auto it = payload.begin(); it != payload.end(); ++it)
            envelope.insert(it.key(), it.value());
        return QJsonDocument(envelope).toJson(QJsonDocument::Compact).toStdString();
    };
    const std::string asArray =
        QJsonDocument(QJsonArray{payload}).toJson(QJsonDocument::Compact).toStdString();
    return {
        {"no state", with({}), {}},
        {"a message only", with({{"msg", "系统错误"}}), QStringLiteral("系统错误")},
        {"state null", with({{"state", QJsonValue::Null}}), {}},
        {"state false", with({{"state", false}}), {}},
        {"state a word", with({{"state", "ok"}}), {}},
        {"state an object", with({{"state", QJsonObject{{"state", 0}}}}), {}},
        {"state a list", with({{"state", QJsonArray{0}}}), {}},
        {"an empty list", "[]", {}},
        {"the payload in a list", asArray, {}},
    };
}
