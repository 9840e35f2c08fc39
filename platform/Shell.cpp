/*
 * Checks requests before handing them to openWithSystem. An empty path or address, or a missing
 * file, produces a message without starting anything.
 */
#include "platform/Shell.h"

#include "platform/Files.h"

ShellResult openDocument(const std::string& path) {
    // The quoted form is used only in messages; the path itself is passed on unquoted.
    const std::string what = "\"" + path + "\"";
    if (path.empty()) return {"Cannot open the document: no file was named."};
    if (!fileExists(path)) return {"Cannot open " + what + ": the file does not exist."};
    return openWithSystem(path, what);
}

ShellResult openWebPage(const std::string& url) {
    if (url.empty()) return {"Cannot open the web page: no address was given."};
    return openWithSystem(url, "the web page " + url);
}
