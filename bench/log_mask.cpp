// The log's mask on long lines of the shapes that cost it most: words that name a phone many
// times, runs of '@', ':' and "//", schemes without end, query parameters, JSON keys and
// long secret-keyed values. Each runs on 100 KB, 1 MB and 2 MB: the time grows as the length
// does, whatever the shape. (Below some 250 KB, the regular expression engine rejects a line
// that lacks a character a pattern needs without reading it all, which makes 100 KB cheaper
// than a tenth of 1 MB for some shapes; 1 MB to 2 MB shows the growth.)

#include <benchmark/benchmark.h>

#include <QString>

#include "platform/log/Log.h"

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
    {"query_parameters", "GET /a?", "a=1&"},
    {"tel", "", "tel:1 "},
    {"json_pairs", "", "{\"ab\":1,"},
    {"secret_value", "{\"sessionId\":\"", "s3cret"},
    {"secret_escapes", "{\"password\":\"", "\\\""},
};

QString line(const Shape& shape, qsizetype length) {
    QString text = QString::fromLatin1(shape.before);
    const QString unit = QString::fromLatin1(shape.unit);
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

[[maybe_unused]] const bool kRegistered = [] {
    for (const Shape& shape : kShapes)
        benchmark::RegisterBenchmark((std::string("BM_Mask/") + shape.name).c_str(), BM_Mask, shape)
            ->Arg(100 * 1000)
            ->Arg(1000 * 1000)
            ->Arg(2000 * 1000)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
