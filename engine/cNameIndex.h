#pragma once
// A read-mostly index from element name to a value, for the lookups that the name resolution
// makes at every evaluation. Element names are at most 15 bytes, so a name packs into two
// 64-bit words and a probe compares two words instead of strings. Open addressing with linear
// probing, kept at most half full; changes happen while editing, lookups only read, so they
// may run on several threads.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

template <class V> class cNameIndex
{
    static_assert(std::endian::native == std::endian::little,
                  "the name packing reads bytes in little-endian order");

public:
    static constexpr std::size_t MaxName = 15;

    void Clear()
    {
        m_slots.clear();
        m_count = 0;
    }

    // Adds or replaces the entry; names longer than MaxName are left out, since no element
    // can have them.
    void Insert(std::string_view name, V *value)
    {
        tKey key;
        if (!value || !Pack(name, key))
            return;
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        tSlot &slot = m_slots[Locate(key)];
        if (!slot.value)
            ++m_count;
        slot = tSlot{key, value};
    }

    void Erase(std::string_view name)
    {
        tKey key;
        if (m_slots.empty() || !Pack(name, key))
            return;
        std::size_t hole = Locate(key);
        if (!m_slots[hole].value)
            return;
        m_slots[hole] = tSlot{};
        --m_count;
        // Backward shift: entries after the hole that probed past it move into it.
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = (hole + 1) & mask; m_slots[i].value; i = (i + 1) & mask) {
            const std::size_t home = Hash(m_slots[i].key) & mask;
            if (((i - home) & mask) >= ((i - hole) & mask)) {
                m_slots[hole] = m_slots[i];
                m_slots[i] = tSlot{};
                hole = i;
            }
        }
    }

    V *Find(std::string_view name) const
    {
        tKey key;
        if (m_slots.empty() || !Pack(name, key))
            return nullptr;
        return m_slots[Locate(key)].value;
    }

private:
    // The name's bytes, zero-padded, with its length in the last byte.
    struct tKey
    {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        bool operator==(const tKey &) const = default;
    };
    struct tSlot
    {
        tKey key;
        V *value = nullptr;
    };

    // The slot holding the key, or the empty slot where it would go.
    std::size_t Locate(const tKey &key) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = Hash(key) & mask;
        while (m_slots[i].value && !(m_slots[i].key == key))
            i = (i + 1) & mask;
        return i;
    }

    void Grow()
    {
        std::vector<tSlot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 16 : old.size() * 2, tSlot{});
        for (const tSlot &slot : old)
            if (slot.value)
                m_slots[Locate(slot.key)] = slot;
    }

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
        const std::uint64_t h =
            (key.low * 0x9E3779B97F4A7C15ull) ^ (key.high * 0xC2B2AE3D27D4EB4Full);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    std::vector<tSlot> m_slots;
    std::size_t m_count = 0;
};
