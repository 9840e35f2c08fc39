// Builders of factory archives for the tests: records, files deflated with zlib, folders sized by their
// content, and whole archives. Built independently of the packer, so the reader is checked against the
// layout rather than against the packer's reading of it.
#pragma once

#include "persistence/FactoryArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace factory_archive_test {

using Bytes = std::vector<std::uint8_t>;

inline void append(Bytes& target, const Bytes& part) {
    target.insert(target.end(), part.begin(), part.end());
}

inline void appendInt32(Bytes& target, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        target.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The name field's unused bytes are filled with garbage: readers must ignore them.
inline Bytes record(std::string_view name, std::int32_t size, std::int32_t unpackedSize) {
    Bytes bytes;
    bytes.push_back(static_cast<std::uint8_t>(name.size()));
    Bytes field(FactoryArchive::kNameFieldSize, 0xCC);
    std::memcpy(field.data(), name.data(), std::min(name.size(), field.size()));
    append(bytes, field);
    appendInt32(bytes, size);
    appendInt32(bytes, unpackedSize);
    return bytes;
}

inline Bytes endRecord() {
    Bytes bytes = record("", 0, -1);
    bytes[0] = 0;
    return bytes;
}

inline Bytes deflated(std::string_view content) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    Bytes packed(size);
    compress(packed.data(), &size, reinterpret_cast<const Bytef*>(content.data()),
             static_cast<uLong>(content.size()));
    packed.resize(size);
    return packed;
}

// A file record with the given packed bytes and U, for damaged entries.
inline Bytes rawFile(std::string_view name, const Bytes& packed, std::int32_t unpackedSize) {
    Bytes bytes = record(name, static_cast<std::int32_t>(packed.size()), unpackedSize);
    append(bytes, packed);
    return bytes;
}

inline Bytes file(std::string_view name, std::string_view content) {
    return rawFile(name, deflated(content), static_cast<std::int32_t>(content.size()));
}

inline Bytes folder(std::string_view name, std::initializer_list<Bytes> entries) {
    Bytes content;
    for (const Bytes& entry : entries)
        append(content, entry);
    append(content, endRecord());
    Bytes bytes = record(name, static_cast<std::int32_t>(content.size()), -1);
    append(bytes, content);
    return bytes;
}

inline Bytes archive(std::initializer_list<Bytes> topLevel) {
    Bytes bytes(FactoryArchive::kMagic.begin(), FactoryArchive::kMagic.end());
    bytes.resize(FactoryArchive::kHeaderSize, 0);
    for (const Bytes& entry : topLevel)
        append(bytes, entry);
    append(bytes, endRecord());
    return bytes;
}

} // namespace factory_archive_test
