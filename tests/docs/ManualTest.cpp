// The user manual names every kind of parameter the product has, as the host shows it, with the set
// number written as n and an XLFO step's number as m ("Filter n Freq", "XLFO n Step m Value").
#include "product/LumenorPlugin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// "XLFO 3 Step 12 Value" -> "XLFO n Step m Value"; "EG 2Triggering" -> "EG nTriggering".
std::string kindOf(const std::string& name) {
    static const std::string step = "Step ";
    std::string kind;
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] < '0' || name[i] > '9') {
            kind += name[i++];
            continue;
        }
        const bool isStep = kind.size() >= step.size() && kind.compare(kind.size() - step.size(), step.size(), step) == 0;
        kind += isStep ? 'm' : 'n';
        while (i < name.size() && name[i] >= '0' && name[i] <= '9')
            ++i;
    }
    return kind;
}

std::string manualText() {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(LUMENOR_SOURCE_ROOT "/docs/manual")) {
        if (entry.path().extension() != ".md") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        text += content.str();
    }
    return text;
}

TEST(Manual, NamesEveryKindOfParameter) {
    EXPECT_EQ(kindOf("XLFO 3 Step 12 Value"), "XLFO n Step m Value");
    EXPECT_EQ(kindOf("Num Active XLFO 6 Steps"), "Num Active XLFO n Steps");
    EXPECT_EQ(kindOf("EG 2Triggering"), "EG nTriggering");

    const LumenorPlugin model;
    std::set<std::string> kinds;
    for (int i = 0; i < model.parameterCount(); ++i)
        kinds.insert(kindOf(model.parameter(i)->name()));
    // A layout of several sets per list collapses into far fewer kinds; a broken kindOf would not.
    EXPECT_GT(kinds.size(), 50u);
    EXPECT_LT(kinds.size(), 100u);

    const std::string manual = manualText();
    ASSERT_FALSE(manual.empty());
    for (const std::string& kind : kinds)
        EXPECT_NE(manual.find("`" + kind + "`"), std::string::npos) << "the manual does not name `" << kind << "`";
}

} // namespace
