/*
 * Hands out random bytes from a test source when one is set and from getrandom(2) otherwise.
 * below() and hex() draw through fill(), so a test source reaches them too. g_mutex guards
 * g_source, and a test source is called while that lock is held.
 */
#include "SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace service::secure {

namespace {

std::mutex g_mutex;
Source g_source;

// Loops because getrandom may return fewer bytes than asked. EINTR retries, and any other error
// stops the process.
void kernel(void* data, std::size_t size) {
    auto* out = static_cast<unsigned char*>(data);
    while (size > 0) {
        ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::perror("courier-service: getrandom");
            std::abort();
        }
        out += got;
        size -= std::size_t(got);
    }
}

}  // namespace

void fill(void* data, std::size_t size) {
    {
        std::lock_guard lock(g_mutex);
        if (g_source) return g_source(data, size);
    }
    kernel(data, size);
}

std::uint32_t below(std::uint32_t bound) {
    // Values from the top partial range would favour small results: draw again.
    const std::uint32_t limit = std::uint32_t(-bound) % bound;  // 2^32 mod bound
    for (;;) {
        std::uint32_t value = 0;
        fill(&value, sizeof value);
        if (value >= limit) return value % bound;
    }
}

std::string hex(std::size_t bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string raw(bytes, '\0');
    fill(raw.data(), raw.size());
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char c : raw) {
        // High nibble first, so byte 0x3A becomes "3A".
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

void setSourceForTests(Source source) {
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

}  // namespace service::secure
