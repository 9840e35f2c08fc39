// What the fuzz targets share. Each target defines LLVMFuzzerTestOneInput and writeFuzzSeeds; this file
// adds the check that stops a run on a broken invariant, and the option "-write_seeds=<folder>", which
// writes the target's starting corpus with the product's own writers (so the seeds follow the formats as
// they change) instead of fuzzing. The folder is an absolute path; it is created when missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

using FuzzBytes = std::span<const std::uint8_t>;

// Aborts with `what` when `condition` is false: libFuzzer then keeps the input as a crash artifact.
void fuzzRequire(bool condition, const char* what);

class FuzzSeeds {
public:
    explicit FuzzSeeds(std::string folder) : folder_(std::move(folder)) {}
    // Writes the seed file `name` into the folder; a write that fails fails the whole seeding.
    void add(std::string_view name, FuzzBytes bytes);
    void add(std::string_view name, std::string_view text);
    bool good() const { return good_; }

private:
    std::string folder_;
    bool good_ = true;
};

// Defined by each target: its starting corpus.
void writeFuzzSeeds(FuzzSeeds& seeds);

inline std::string_view asText(FuzzBytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline FuzzBytes asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
