/*
 * Copies four or eight bytes into an unsigned integer, swaps them on a big-endian machine and
 * reinterprets the bits as T.
 */
#pragma once
// Loads little-endian IEEE 754 and two's complement numbers from unaligned bytes.
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace pix {

template <class T>
inline T LoadLittleEndian(const char* bytes) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Bits bits;
    // memcpy works at any alignment, where reading through a cast pointer would be undefined
    // behaviour.
    std::memcpy(&bits, bytes, sizeof bits);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 4)
            bits = __builtin_bswap32(bits);
        else
            bits = __builtin_bswap64(bits);
    }
    return std::bit_cast<T>(bits);
}

}  // namespace pix
