// One run of the renderer, step by step as a host would do it: prepare the audio, load and initialise
// the plug-in, choose the layout and apply the settings while it is inactive, render, then write the
// file and the picture. main() runs every step; tests run them and look at the plug-in in between.
#pragma once

#include "tools/claphost/Host.h"
#include "tools/claphost/PluginInstance.h"
#include "tools/claphost/PluginModule.h"
#include "tools/render/AudioData.h"
#include "tools/render/EventSchedule.h"
#include "tools/render/ParameterEvents.h"
#include "tools/render/ParameterLookup.h"
#include "tools/render/Plot.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

class RenderSession {
public:
    explicit RenderSession(RenderOptions options);
    ~RenderSession();
    RenderSession(const RenderSession&) = delete;
    RenderSession& operator=(const RenderSession&) = delete;

    // Each step answers false with a readable error; run() stops at the first that fails.
    bool prepareInput(std::string& error);  // the input file, demo or sweep, and the side chain
    bool loadPlugin(std::string& error);    // module, instance, init
    bool applySettings(std::string& error); // layout, --preset, --set, --ramp and --note
    bool savePreset(std::string& error);    // --save-preset: the values the render starts from
    bool render(std::string& error);
    bool writeResults(std::string& error); // --output and --plot
    bool run(std::string& error);

    // Sees every block just before the plug-in processes it; set before render().
    void setBlockTap(Renderer::BlockTap tap) { tap_ = std::move(tap); }

    const RenderOptions& options() const { return options_; }
    const AudioData& input() const { return input_; }
    const Renderer::Result& result() const { return result_; }
    uint32_t channels() const { return channels_; }
    // After loadPlugin.
    claphost::PluginInstance* instance() const { return instance_.get(); }
    const clap_plugin_descriptor_t* descriptor() const { return descriptor_; }
    const ParameterLookup* parameters() const { return lookup_.get(); }
    // After applySettings.
    const std::vector<ParameterChange>& changes() const { return changes_; }
    const std::vector<ResolvedRamp>& ramps() const { return ramps_; }
    // What the render changed from what it was asked, e.g. a value clamped to its parameter's range; kept
    // when a later step fails.
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Names for the report and the picture: "demo signal", "drums.wav, side chain: kick.wav", …
    std::string pluginName() const;
    std::string inputLabel() const;
    std::string outputLabel() const;
    // The lines of the --plot picture, after applySettings.
    PlotLabels plotLabels() const;

private:
    bool prepareSidechain(std::string& error);
    // The parts of applySettings, in order.
    bool chooseLayout(std::string& error);
    bool loadPreset(std::string& error);
    bool setValues(std::string& error);
    bool scheduleEvents(std::string& error);
    // False, with an error naming both options, when an earlier --set or --ramp gives the parameter.
    bool isGivenOnce(const ParameterInfo* parameter, const std::string& option, std::string& error) const;
    void pumpMainThread();

    RenderOptions options_;
    AudioData input_, sidechain_;
    bool hasSidechain_ = false;
    uint32_t channels_ = 2;

    std::unique_ptr<claphost::PluginModule> module_;
    std::unique_ptr<claphost::Host> host_;
    std::unique_ptr<claphost::PluginInstance> instance_; // destroyed before host and module
    const clap_plugin_descriptor_t* descriptor_ = nullptr;
    std::unique_ptr<ParameterLookup> lookup_;

    std::vector<ParameterChange> changes_;
    std::vector<ResolvedRamp> ramps_;
    std::vector<std::string> warnings_;
    EventSchedule schedule_;
    Renderer::BlockTap tap_;
    Renderer::Result result_;
};
