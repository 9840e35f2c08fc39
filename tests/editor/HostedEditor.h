// An editor in a fake window host, as the size tests need it: opened in a chosen layout without the
// modulation section, idled under its lock as the host's timer would. The layout settings are shared by
// every instance, so they go back to the normal width afterwards.
#pragma once

#include "editor/LumenorInterface.h"
#include "product/LumenorPlugin.h"
#include "tests/editor/FakeViewHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace editortest {

class HostedEditorTest : public ::testing::Test {
protected:
    explicit HostedEditorTest(int layout) : layout_(layout) {}

    void SetUp() override {
        model.settings().layout.assign(layout_);
        model.settings().showModulation.assign(false);
        editor = std::make_unique<LumenorInterface>(model);
        editor->setHost(&host);
        editor->setHostRequests(&host);
    }
    void TearDown() override {
        editor->setHost(nullptr);
        editor.reset();
        model.settings().layout.assign(0);
        model.settings().showModulation.assign(false);
    }
    void idle(double now) {
        std::lock_guard guard(editor->lock());
        editor->idle(now);
    }

    LumenorPlugin model;
    FakeViewHost host;
    std::unique_ptr<LumenorInterface> editor;

private:
    int layout_;
};

} // namespace editortest
