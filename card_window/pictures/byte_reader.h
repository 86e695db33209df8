// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pictures {

using Bytes = std::span<const std::uint8_t>;

enum class Endian { Little, Big };

// Reads values from a byte span. A read past the end fails, and the failure
// sticks: every later read fails too and yields 0 or no bytes, and the
// position stays where the first failure left it. A decoder reads a whole
// header and checks ok() once; a value read after a failed one is never
// mistaken for data.
class ByteReader {
public:
    explicit ByteReader(Bytes bytes, Endian endian = Endian::Little) : m_bytes(bytes), m_endian(endian) {}

    // No read has failed so far.
    bool ok() const { return !m_failed; }
    // After a failure, how many bytes the span would have needed for the
    // first failed read to succeed.
    std::uint64_t needed() const { return m_needed; }
    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_failed ? 0 : m_bytes.size() - m_position; }
    bool atEnd() const { return remaining() == 0; }

    void seek(std::uint64_t position)
    {
        if (position > m_bytes.size())
            fail(position);
        else if (!m_failed)
            m_position = std::size_t(position);
    }

    void skip(std::uint64_t count) { take(count); }

    std::uint8_t u8() { return std::uint8_t(number(1)); }
    std::uint16_t u16() { return std::uint16_t(number(2)); }
    std::uint32_t u32() { return std::uint32_t(number(4)); }
    std::int32_t i32() { return std::int32_t(u32()); }

    // The next count bytes, consumed; none once a read has failed.
    Bytes take(std::uint64_t count)
    {
        if (count > remaining()) {
            fail(std::uint64_t(m_position) + count);
            return {};
        }
        const Bytes span = m_bytes.subspan(m_position, std::size_t(count));
        m_position += std::size_t(count);
        return span;
    }

    // The count bytes at offset, counted from the start of the span, without
    // moving; a range past the end fails like any read. Offsets and counts
    // come straight from file headers, so offset + count is never formed
    // where it could wrap around.
    Bytes at(std::uint64_t offset, std::uint64_t count)
    {
        if (m_failed || offset > m_bytes.size() || count > m_bytes.size() - offset) {
            fail(offset + count);
            return {};
        }
        return m_bytes.subspan(std::size_t(offset), std::size_t(count));
    }

private:
    void fail(std::uint64_t needed)
    {
        if (!m_failed)
            m_needed = needed;
        m_failed = true;
    }

    std::uint32_t number(std::size_t size)
    {
        const Bytes bytes = take(size);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::size_t shift = 8 * (m_endian == Endian::Little ? i : bytes.size() - 1 - i);
            value |= std::uint32_t(bytes[i]) << shift;
        }
        return value;
    }

    Bytes m_bytes;
    Endian m_endian;
    std::size_t m_position = 0;
    bool m_failed = false;
    std::uint64_t m_needed = 0;
};

} // namespace pictures
