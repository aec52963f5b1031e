// The log's last net on long lines of the shapes that cost it most: words that name a phone
// many times, runs of '@', ':' and "//" (also escaped, "\/\/"), schemes without end, query
// parameters, JSON keys, long secret-keyed values, digits in groups and fractions; e-mail
// names and domains, numbers in dotted, slashed and bracketed groups, country codes, degree
// marks with and without minutes, decimal commas; digits joined by every kind of character
// (spaces, dashes, underscores, dots, zero-width spaces, full-width commas, tildes), Chinese
// numerals, digits outside the BMP, identity numbers' X, dates and addresses (which a run of
// digits may start, and which stay), e-mail addresses with other dots, degrees marked with
// letters or after a hemisphere's word. Each runs
// on 100 KB, 1 MB and 2 MB: the time grows as the length does, whatever the shape.
//
// And a reply of 1 MB as the request manager handles it: parsed, then written for the log
// from the parsed value and through the last net. A list of orders (what the API sends: an
// array shows its first elements) to the line's bound: a small fraction of the parse; and an
// object of some 60 000 keys written whole with no bound (what the walk costs at most, which
// the log never pays: it stops at its bound): a few times the parse (about 4x here), growing as
// the body does. (Below some 250 KB,
// the regular expression engine rejects a line that lacks a character a pattern needs without
// reading it all, which makes 100 KB cheaper than a tenth of 1 MB for some shapes; 1 MB to 2 MB
// shows the growth.)

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "platform/log/Log.h"
#include "BenchSmoke.h"

namespace {

struct Shape {
    const char* name;
    const char* before;  // what the line starts with
    const char* unit;    // repeated to the line's length
};

const Shape kShapes[] = {
    {"phone", "", "phone"},
    {"mobile", "", "mobile"},
    {"phone_query", "GET /a?", "phone"},
    {"phone_json_key", "{\"", "phone"},
    {"phone_json_keys", "{", "\"phone\":"},
    {"at", "", "@"},
    {"colon", "", ":"},
    {"slashes", "", "//"},
    {"schemes", "", "a://"},
    {"url_password", "", "http://a:b/@"},
    {"escaped_slashes", "", "a:\\/\\/"},
    {"escaped_password", "", "http:\\/\\/a:b\\/@"},
    {"query_parameters", "GET /a?", "a=1&"},
    {"tel", "", "tel:1 "},
    {"json_pairs", "", "{\"ab\":1,"},
    {"secret_value", "{\"sessionId\":\"", "s3cret"},
    {"secret_escapes", "{\"password\":\"", "\\\""},
    {"digit_groups", "", "1234 "},
    {"digits_dashes", "", "138-"},
    {"fractions", "", "113.654321,"},
    {"dotted", "", "1.2"},
    {"emails", "", "a.b@c.de "},
    {"mail_names", "", "ab@"},
    {"mail_domains", "@", "a."},
    {"dotted_phones", "", "139.5724.6813 "},
    {"dotted_groups", "", "1234."},
    {"slash_groups", "", "139/"},
    {"brackets", "", "(010)8765 "},
    {"country_codes", "", "+86 "},
    {"degrees", "", "34\u00b0"},
    {"degree_minutes", "", "34\u00b044'47.9N "},
    {"degree_digits", "\u00b0", "1"},
    {"comma_fractions", "", "34,7466391 "},
    // Digits joined by whatever stands between them, and what parts or ends them.
    {"digits_spaced", "", "1 "},
    {"digits_apart", "", "1    "},
    {"space_dash_space", "", "138 - "},
    {"underscores", "", "138_"},
    {"middle_dots", "", "138\u00b7"},
    {"zero_width", "", "1\u200b"},
    {"invisible", "1", "\u200b"},
    {"fullwidth_commas", "", "138\uff0c"},
    {"tildes", "", "1~"},
    {"chinese_numerals", "", "\u4e00\u4e09\u516b\u58f9"},
    {"wide_digits", "", "\U0001d7cf"},
    {"id_x", "", "1234567X "},
    {"x_digits", "", "1X"},
    {"dates", "", "2026-12-16T18:20:00 "},
    {"date_starts", "", "2026-12-1x"},
    {"addresses", "", "192.168.1.1 "},
    {"address_starts", "", "1.1."},
    {"mail_any_dots", "", "a\uff0eb@c\u3002de "},
    {"letter_degrees", "", "34d44m47s N "},
    {"degree_letters", "", "1d"},
    {"hemisphere_words", "", "\u5317\u7eac3\u5ea6"},
};

QString line(const Shape& shape, qsizetype length) {
    QString text = QString::fromUtf8(shape.before);
    const QString unit = QString::fromUtf8(shape.unit);
    text.reserve(length);
    while (text.size() < length) text += unit;
    text.truncate(length);
    return text;
}

void BM_Mask(benchmark::State& state, const Shape& shape) {
    const QString text = line(shape, state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(platform::Log::mask(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// A reply of about `bytes`: the envelope and a list of orders with people's data, or (`wide`)
// one object of many keys.
QByteArray reply(qsizetype bytes, bool wide) {
    QByteArray out = wide ? R"({"state":0,"msg":"成功")" : R"({"state":0,"msg":"成功","orders":[)";
    const QByteArray order =
        R"({"id":"1001","state":2,"type":1,"name":"张三","phone":"13912345678",)"
        R"("startLatitude":34.7476123,"startLongitude":113.6253456,"start":"郑州市金水区花园路",)"
        R"("remark":"到了打我电话","pics":["a.png","b.png"],"extra":"{\"k\":[1,2,3]}"},)";
    for (int i = 0; out.size() < bytes; ++i)
        out += wide ? ",\"name" + QByteArray::number(i) + "\":\"张三\"" : order;
    if (!wide) out.chop(1);
    out += wide ? "}" : "]}";
    return out;
}

QJsonValue parsed(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

void BM_ParseReply(benchmark::State& state, bool wide) {
    const QByteArray body = reply(state.range(0), wide);
    for (auto _ : state) benchmark::DoNotOptimize(parsed(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}

void BM_LogReply(benchmark::State& state, bool wide) {
    platform::Log::setSink([](const QString&) {});
    const QByteArray body = reply(state.range(0), wide);
    const QJsonValue value = parsed(body);
    const qsizetype limit = wide ? body.size() * 2 : platform::Log::kShownChars;
    for (auto _ : state) platform::Log::line(platform::Log::shown(value, limit));
    state.SetBytesProcessed(state.iterations() * body.size());
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const Shape& shape : kShapes)
        benchmark::RegisterBenchmark((std::string("BM_Mask/") + shape.name).c_str(), BM_Mask, shape)
            ->Args({benchSize(100 * 1000, 10 * 1000)})
            ->Args({benchSize(1000 * 1000, 20 * 1000)})
            ->Args({benchSize(2000 * 1000, 40 * 1000)})
            ->Unit(benchmark::kMillisecond);
    for (const bool wide : {false, true}) {
        const std::string shape = wide ? "wide" : "list";
        benchmark::RegisterBenchmark(("BM_ParseReply/" + shape).c_str(), BM_ParseReply, wide)
            ->Arg(benchSize(1000 * 1000, 10 * 1000))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_LogReply/" + shape).c_str(), BM_LogReply, wide)
            ->Arg(benchSize(1000 * 1000, 10 * 1000))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
