#pragma once
// Unpredictable numbers for what a client must not guess: SMS codes and session ids. They
// come from the kernel's random source through getrandom(2) (the pool behind /dev/urandom,
// seeded before user space starts), never from a seeded generator whose state could be
// recovered from the values it hands out. When the kernel gives nothing the service stops
// rather than hand out a guessable value.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace service::secure {

// Fills `size` bytes.
void fill(void* data, std::size_t size);
// A number in [0, bound), every value equally likely (bound > 0).
std::uint32_t below(std::uint32_t bound);
// `bytes` random bytes as upper-case hex (twice as many characters).
std::string hex(std::size_t bytes);

// Tests replace the source to see that values are drawn from it; nullptr restores the
// kernel's.
using Source = std::function<void(void* data, std::size_t size)>;
void setSourceForTests(Source source);

}  // namespace service::secure
