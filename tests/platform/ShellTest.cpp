// What opening a document checks before the system is asked.
#include "platform/Shell.h"

#include "PlatformTestFolder.h"

#include <gtest/gtest.h>

namespace {

// A missing file, an empty document name and an empty web address each get their own message.
TEST(Shell, RequestsWithoutATargetGetAClearMessage) {
    const PlatformTestFolder folder;
    // folder.path() ends with a separator, so this names a file inside the test folder that the
    // test never creates.
    const std::string missing = folder.path() + "Lumenor Manual.html";
    const ShellResult missingFile = openDocument(missing);
    EXPECT_FALSE(missingFile.succeeded());
    // Only the missing-file message quotes the path it was given.
    EXPECT_EQ(missingFile.message, "Cannot open \"" + missing + "\": the file does not exist.");
    EXPECT_EQ(openDocument("").message, "Cannot open the document: no file was named.");
    EXPECT_EQ(openWebPage("").message, "Cannot open the web page: no address was given.");
}

} // namespace
