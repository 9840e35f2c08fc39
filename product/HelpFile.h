// The user manual that "Help Topics" opens. The installer names it in the machine-wide "HelpFileName";
// without that value (or when it names no file) the manual installed with the plug-in is used.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kManualFileName = "Lumenor Manual.html";

// Where an installation puts the manual, in the order they are tried: beside the plug-in file; in the
// data folder of the installation prefix the plug-in sits in (<prefix>/lib/clap/Lumenor.clap ->
// <prefix>/share/Quorvane/Lumenor/); in the user's product data folder.
std::vector<std::string> installedManualCandidates(const std::string& pluginPath, const std::string& dataFolder);

// `configured` when it names an existing file, else the first candidate that exists, else `configured`
// (empty when nothing is installed: "Help Topics" then does nothing).
std::string resolveHelpFile(const std::string& configured, const std::vector<std::string>& candidates);
