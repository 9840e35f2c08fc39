/*
 * Builds the manual's candidate paths and picks the one to open, preferring the configured path
 * whenever that file exists.
 */
#include "product/HelpFile.h"

#include "platform/Files.h"
#include "platform/VersionInfo.h"

std::vector<std::string> installedManualCandidates(const std::string& pluginPath, const std::string& dataFolder) {
    std::vector<std::string> candidates;
    const std::string pluginFolder = folderPart(pluginPath);
    if (!pluginFolder.empty()) {
        candidates.push_back(joinPath(pluginFolder, kManualFileName));
        std::string prefixData = pluginFolder;
        // The two ".." steps climb from the plug-in's folder to the prefix: <prefix>/lib/clap
        // becomes <prefix>/lib/clap/../../share/Quorvane/<product>/. A separator ends each step,
        // so the manual's name is appended directly.
        for (const std::string& part : {std::string(".."), std::string(".."), std::string("share"),
                                        std::string("Quorvane"), productName()})
            prefixData = joinPath(prefixData, part) + kPathSeparator;
        candidates.push_back(prefixData + kManualFileName);
    }
    if (!dataFolder.empty()) candidates.push_back(joinPath(dataFolder, kManualFileName));
    return candidates;
}

std::string resolveHelpFile(const std::string& configured, const std::vector<std::string>& candidates) {
    // An empty configured path is skipped rather than tested as a file.
    if (!configured.empty() && fileExists(configured)) return configured;
    for (const std::string& candidate : candidates)
        if (fileExists(candidate)) return candidate;
    return configured;
}
