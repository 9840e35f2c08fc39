// The shared part of every fuzz target: libFuzzer's initialisation hook, which answers "-write_seeds=" before
// libFuzzer parses its own flags, and the invariant check.
#include "fuzz/FuzzSupport.h"

#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>

void fuzzRequire(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "Invariant broken: %s\n", what);
    std::abort();
}

void FuzzSeeds::add(std::string_view name, FuzzBytes bytes) {
    // The write comes before the &&, so every seed is still written after one fails, and good_
    // stays false once any write has failed.
    good_ = writeFileAtomically(joinPath(folder_, name), asText(bytes)) && good_;
}

void FuzzSeeds::add(std::string_view name, std::string_view text) {
    add(name, asBytes(text));
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    constexpr std::string_view option = "-write_seeds=";
    for (int i = 1; i < *argc; ++i) {
        const std::string_view argument = (*argv)[i];
        if (!argument.starts_with(option)) continue;
        // Only the first such argument counts: the process exits here either way, with 0 when the
        // folder was made and every seed written, else with 1 and a message.
        const std::string folder(argument.substr(option.size()));
        FuzzSeeds seeds(folder);
        const bool created = createFolder(folder);
        if (created) writeFuzzSeeds(seeds);
        if (created && seeds.good()) std::exit(0);
        std::fprintf(stderr, "Could not write the seeds into %s\n", folder.c_str());
        std::exit(1);
    }
    // Without the option, fuzzing goes on as usual.
    return 0;
}
