#pragma once
// A read-mostly index from element name to a value, for the lookups that the name resolution
// makes at every evaluation. Element names are at most 15 bytes, so a name packs into two
// 64-bit words and a probe compares two words instead of strings. Rebuilt whole when the set
// of names changes (editing time); lookups only read, so they may run on several threads.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

template <class V> class cNameIndex
{
    static_assert(std::endian::native == std::endian::little,
        "the name packing reads bytes "
        "in little-endian order");

public:
    static constexpr std::size_t MaxName = 15;

    void Clear()
    {
        m_slots.clear();
        m_mask = 0;
    }

    // Replaces the contents with the given (name, value) pairs; names longer than MaxName
    // are left out, since no element can have them.
    template <class It, class Get> void Rebuild(It first, It last, Get get)
    {
        std::size_t count = 0;
        for (It it = first; it != last; ++it)
            ++count;
        std::size_t capacity = 8;
        while (capacity < count * 2)
            capacity *= 2;
        m_slots.assign(capacity, tSlot {});
        m_mask = capacity - 1;
        for (It it = first; it != last; ++it) {
            tKey key;
            if (!Pack(it->first, key))
                continue;
            std::size_t i = Hash(key) & m_mask;
            while (m_slots[i].value)
                i = (i + 1) & m_mask;
            m_slots[i] = tSlot {key, get(*it)};
        }
    }

    V *Find(std::string_view name) const
    {
        tKey key;
        if (m_slots.empty() || !Pack(name, key))
            return nullptr;
        for (std::size_t i = Hash(key) & m_mask;; i = (i + 1) & m_mask) {
            const tSlot &slot = m_slots[i];
            if (!slot.value)
                return nullptr;
            if (slot.key.low == key.low && slot.key.high == key.high)
                return slot.value;
        }
    }

private:
    // The name's bytes, zero-padded, with its length in the last byte.
    struct tKey
    {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
    };
    struct tSlot
    {
        tKey key;
        V *value = nullptr;
    };

    static bool Pack(std::string_view name, tKey &key)
    {
        const std::size_t size = name.size();
        if (size > MaxName)
            return false;
        const char *data = name.data();
        std::uint64_t low = 0, high = 0;
        if (size >= 8) {
            // Two loads inside the name: the first 8 bytes and the last 8, shifted into place.
            std::memcpy(&low, data, 8);
            std::memcpy(&high, data + size - 8, 8);
            const unsigned shift = static_cast<unsigned>(16 - size) * 8;
            high = shift >= 64 ? 0 : high >> shift;
        } else {
            for (std::size_t i = 0; i < size; ++i)
                low |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])) << (8 * i);
        }
        key.low = low;
        key.high = high | (static_cast<std::uint64_t>(size) << 56);
        return true;
    }

    static std::size_t Hash(const tKey &key)
    {
        const std::uint64_t h
            = (key.low * 0x9E3779B97F4A7C15ull) ^ (key.high * 0xC2B2AE3D27D4EB4Full);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    std::vector<tSlot> m_slots;
    std::size_t m_mask = 0;
};
