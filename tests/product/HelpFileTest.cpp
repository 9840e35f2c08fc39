// Which manual "Help Topics" opens: the installer's value, else the manual installed with the plug-in.
#include "platform/Files.h"
#include "platform/VersionInfo.h"
#include "product/HelpFile.h"

#include "../platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpFile, CandidatesFollowTheInstallationLayout) {
    // A plug-in at root/lib/clap/Lumenor.clap; folderPart gives its folder, from which the other
    // candidates are derived.
    const std::string clap = joinPath(joinPath(joinPath("root", "lib"), "clap"), "Lumenor.clap");
    const std::string pluginFolder = folderPart(clap);
    const std::string product = productName();
    std::string shared = pluginFolder;
    // Goes up two folders from the plug-in folder, then into share, a vendor folder and the
    // product name, adding a separator after each step so the manual name can be appended
    // directly.
    for (const std::string& part : {std::string(".."), std::string(".."), std::string("share"),
                                    std::string("Quorvane"), product})
        shared = joinPath(shared, part) + kPathSeparator;
    const std::vector<std::string> expected{joinPath(pluginFolder, kManualFileName), shared + kManualFileName,
                                            joinPath("data", kManualFileName)};
    // Order of candidates: beside the plug-in, the shared install prefix, then the data folder.
    EXPECT_EQ(installedManualCandidates(clap, "data"), expected);
    // A plug-in path without a folder gives no place beside it.
    EXPECT_EQ(installedManualCandidates("Lumenor.clap", "data"),
              std::vector<std::string>{joinPath("data", kManualFileName)});
    // With neither a plug-in path nor a data folder there is nothing to look for.
    EXPECT_TRUE(installedManualCandidates("", "").empty());
}

TEST(HelpFile, TheInstallersValueWinsWhileItNamesAFile) {
    const PlatformTestFolder folder;
    const std::string configured = folder.path() + "configured.html";
    const std::string missing = folder.path() + "missing.html";
    const std::string beside = folder.path() + "beside.html";
    const std::string prefix = folder.path() + "prefix.html";
    const std::string data = folder.path() + "data.html";
    const std::vector<std::string> candidates{beside, prefix, data};
    struct Case {
        std::string configured;
        std::vector<std::string> existing;
        std::string expected;
    };
    // When the configured file exists it wins; otherwise the first existing candidate in list
    // order wins; a configured path that exists nowhere is still returned when no candidate exists
    // either, and with nothing configured and nothing present the result is empty.
    const Case cases[] = {
        {configured, {configured, beside, prefix, data}, configured},
        {"", {beside, prefix, data}, beside},
        {"", {prefix, data}, prefix},
        {"", {data}, data},
        {missing, {data}, data},
        {missing, {}, missing},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty folder; missing.html is never written, so it never
        // exists.
        for (const std::string& path : {configured, beside, prefix, data})
            removeFile(path);
        for (const std::string& path : c.existing)
            ASSERT_TRUE(writeFileAtomically(path, "<html></html>"));
        EXPECT_EQ(resolveHelpFile(c.configured, candidates), c.expected)
            << "configured \"" << c.configured << "\", " << c.existing.size() << " files";
    }
}

} // namespace
