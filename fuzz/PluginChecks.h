// What the fuzz targets that load into the product's model share: a model that starts every input fresh,
// the preset interface the loaders talk to, and checks of the values a load leaves behind.
#pragma once

#include "tests/persistence/FakePresetInstance.h"

#include <cstdint>
#include <memory>
#include <vector>

class LumenorPlugin;

// A model that meets every input as if just built. Building one costs milliseconds, far more than a load, so
// the model is reset instead: the state it had when built is loaded, which sets every value exactly. A reset
// whose saved state differs from the built one in any byte rebuilds the model, so no input ever depends on
// the inputs before it.
class FreshModel {
public:
    FreshModel();
    ~FreshModel();
    LumenorPlugin& reset();
    // The host state of a freshly built model.
    const std::vector<std::uint8_t>& freshState() const { return freshState_; }

private:
    void build();

    std::unique_ptr<LumenorPlugin> plugin_;
    std::vector<std::uint8_t> freshState_;
};

// The preset interface of the model, as the plug-in gives it to the loaders: the model's batch around
// every load, and the settings and name a preset carries.
class PluginPresetInstance : public FakePresetInstance {
public:
    explicit PluginPresetInstance(LumenorPlugin& plugin);
};

std::vector<std::uint8_t> savedHostState(LumenorPlugin& plugin);

// Every parameter holds a finite value within its range, whatever a load did to it.
void requireValuesInRange(const LumenorPlugin& plugin);

// `actual` holds exactly the values of `expected`.
void requireSameValues(const LumenorPlugin& expected, const LumenorPlugin& actual, const char* what);

// Every parameter somewhere inside its range, away from its default, the same every time.
void setVariedValues(LumenorPlugin& plugin);
