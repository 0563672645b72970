// SPDX-License-Identifier: MIT
// How a set's bytes fall into its parts, in one place for the split that
// cuts them, the readers that measure them and the join that copies them.
//
// A file of L bytes cut into parts of P data bytes gives ceil(L / P)
// parts: part i (from 0) holds bytes i * P .. min((i + 1) * P, L) - 1.
// Part 1 of one of our sets begins with the header, which is no data;
// another program's parts hold data only.
#pragma once

#include <fonctions/partset.h>

#include <cstddef>
#include <cstdint>

namespace Fonctions {

class PartLengths {
public:
    // header: the bytes before part 1's data (PartSet::kHeaderSize for
    // our sets, 0 for plain ones).
    explicit constexpr PartLengths(std::uint64_t header) noexcept
        : header_(header)
    {
    }

    // Our sets' parts, and other programs' plain ones.
    static constexpr PartLengths Ours() noexcept { return PartLengths(PartSet::kHeaderSize); }
    static constexpr PartLengths Plain() noexcept { return PartLengths(0); }

    constexpr std::uint64_t header() const noexcept { return header_; }
    // Bytes of part index (from 0) before its data: the header, on part 1.
    constexpr std::uint64_t Skip(std::size_t index) const noexcept { return index == 0 ? header_ : 0; }
    // The data bytes of part index when its file holds size bytes; none
    // for a part 1 too short for its header.
    constexpr std::uint64_t Data(std::size_t index, std::uint64_t size) const noexcept
    {
        return size - (Skip(index) < size ? Skip(index) : size);
    }
    // The file size of part index holding data bytes.
    constexpr std::uint64_t Size(std::size_t index, std::uint64_t data) const noexcept { return Skip(index) + data; }

    // The cut of length bytes into parts of partBytes data bytes each
    // (partBytes > 0): how many, where part index's data starts in the
    // file, and how many bytes it holds.
    static constexpr std::uint64_t Count(std::uint64_t length, std::uint64_t partBytes) noexcept
    {
        return (length + partBytes - 1) / partBytes;
    }
    static constexpr std::uint64_t Offset(std::size_t index, std::uint64_t partBytes) noexcept
    {
        return static_cast<std::uint64_t>(index) * partBytes;
    }
    static constexpr std::uint64_t Share(std::size_t index, std::uint64_t length, std::uint64_t partBytes) noexcept
    {
        const std::uint64_t offset = Offset(index, partBytes);
        return offset >= length ? 0 : (length - offset < partBytes ? length - offset : partBytes);
    }

private:
    std::uint64_t header_;
};

} // namespace Fonctions
