#pragma once
// The demo generator's random numbers: SplitMix64, a small, fast 64-bit generator whose sequence
// depends only on its seed, on every platform and compiler (unlike std::rand or the
// distributions of <random>). Values only; no errors.

#include <cstdint>
#include <vector>

namespace varnelo::schema {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}

    // A seed for an independent stream, mixed from several keys (seed, centre, order index...).
    static std::uint64_t mix(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0) {
        SplitMix64 g(a ^ (b * 0x9E3779B97F4A7C15ull) ^ (c * 0xC2B2AE3D27D4EB4Full));
        g.next();
        return g.next();
    }

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= value < n (n > 0), by the multiply-high method.
    std::uint64_t below(std::uint64_t n) {
        return static_cast<std::uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
    }

    // lo <= value <= hi.
    int range(int lo, int hi) {
        return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo) + 1));
    }

    // true with probability percent / 100.
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(items.size()))];
    }

private:
    std::uint64_t m_state;
};

} // namespace varnelo::schema
