// The steps of one render.
#include "tools/render/RenderSession.h"

#include "tools/render/DemoSignal.h"
#include "tools/render/FileReplacement.h"
#include "tools/render/NoteEvents.h"
#include "tools/render/Plot.h"
#include "tools/render/PluginPreset.h"
#include "tools/render/PngFile.h"
#include "tools/render/PortLayout.h"
#include "tools/render/SoundFile.h"
#include "tools/render/SweepSignal.h"

#include <filesystem>

namespace {

// The demo's rate when neither --rate nor a side chain gives one.
constexpr double kDefaultSampleRate = 48000.0;

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string rateText(double rate) {
    // The rate is cut to whole hertz for messages, so 44100.5 prints as "44100 Hz".
    return std::to_string(long(rate)) + " Hz";
}

// Rebuilds an option in command-line form from its parsed parts, so a duplicate error can name
// both options as they were typed.
std::string optionText(const ParameterAssignment& assignment) {
    return "--set \"" + assignment.name + "=" + assignment.text + "\"";
}

std::string optionText(const ParameterRamp& ramp) {
    return "--ramp \"" + ramp.name + "=" + ramp.fromText + ".." + ramp.toText + "\"";
}

} // namespace

RenderSession::RenderSession(RenderOptions options) : options_(std::move(options)) {}

RenderSession::~RenderSession() = default;

bool RenderSession::prepareSidechain(std::string& error) {
    // Without --sidechain, hasSidechain_ stays false and sidechain_ stays empty.
    if (options_.sidechainPath.empty()) return true;
    if (!readSoundFile(options_.sidechainPath, sidechain_, error)) return false;
    hasSidechain_ = true;
    return true;
}

bool RenderSession::prepareInput(std::string& error) {
    // The side chain is read before the input so that its rate can choose the demo's rate.
    if (!prepareSidechain(error)) return false;
    if (options_.inputPath.empty()) {
        // The demo follows the side chain's rate unless told otherwise, so the two fit together.
        const double rate =
            options_.sampleRate.value_or(hasSidechain_ ? sidechain_.sampleRate : kDefaultSampleRate);
        const double seconds = options_.demoSeconds.value_or(RenderOptions::kDefaultDemoSeconds);
        input_ = options_.sweep ? makeSweepSignal(rate, seconds) : makeDemoSignal(rate, seconds);
    } else {
        if (!readSoundFile(options_.inputPath, input_, error)) return false;
        // A file's rate is fixed, so --rate may repeat it but not change it.
        if (options_.sampleRate && *options_.sampleRate != input_.sampleRate) {
            error = "'" + options_.inputPath + "' is at " + rateText(input_.sampleRate) +
                    "; this renderer does not resample, so --rate must match it or be left out";
            return false;
        }
    }
    // This check covers both a file input and a demo whose rate came from --rate.
    if (hasSidechain_ && sidechain_.sampleRate != input_.sampleRate) {
        error = "the side chain '" + options_.sidechainPath + "' is at " + rateText(sidechain_.sampleRate) +
                " but the input is at " + rateText(input_.sampleRate) + "; this renderer does not resample";
        return false;
    }
    // The output path is checked before the plug-in loads or anything renders, so an unwritable
    // output fails before the slow work.
    if (!options_.outputPath.empty() && !canWriteSoundFile(options_.outputPath, input_.sampleRate, error))
        return false;
    // channels_ keeps its default of 2 when this step is skipped, as on the --list-params path.
    channels_ = layoutChannels(options_.layout, input_);
    return true;
}

bool RenderSession::loadPlugin(std::string& error) {
    module_ = claphost::PluginModule::load(options_.pluginPath, error);
    if (!module_) return false;
    // Only the module's first descriptor is used.
    descriptor_ = module_->descriptor(0);
    if (!descriptor_ || !descriptor_->id) {
        error = "'" + module_->path() + "' offers no plug-in";
        return false;
    }
    // The host outlives the instance: members are destroyed in reverse declaration order, so
    // lookup_ and instance_ go before host_ and module_.
    host_ = std::make_unique<claphost::Host>();
    instance_ = claphost::PluginInstance::create(*module_, *host_, descriptor_->id, error);
    if (!instance_) return false;
    if (!instance_->init()) {
        error = "the plug-in '" + std::string(descriptor_->id) + "' failed to initialise";
        return false;
    }
    // The lookup is built only after init succeeds, and setValues, scheduleEvents and the reports
    // read it.
    lookup_ = std::make_unique<ParameterLookup>(*instance_);
    return true;
}

bool RenderSession::applySettings(std::string& error) {
    // The preset comes before the single values, so that --set overrides what the preset holds.
    return chooseLayout(error) && loadPreset(error) && setValues(error) && scheduleEvents(error);
}

bool RenderSession::loadPreset(std::string& error) {
    if (options_.presetPath.empty()) return true;
    const std::optional<std::string> path = findPresetFile(*module_, options_.presetPath, error);
    if (!path) return false;
    const bool loaded = loadPluginPreset(*instance_, *path, error);
    // Main-thread work is pumped whether or not the load succeeded.
    pumpMainThread();
    return loaded;
}

bool RenderSession::savePreset(std::string& error) {
    if (options_.savePresetPath.empty()) return true;
    // Runs after setValues and before render, so the saved values include the preset and --set but
    // no ramp movement.
    std::optional<std::vector<float>> values = currentParameterValues(*instance_, error);
    return values && replaceFileContents(options_.savePresetPath, binaryPresetBytes(*values), error);
}

bool RenderSession::chooseLayout(std::string& error) {
    // The configuration is selected first, then the input is reshaped to the chosen width, so
    // every later step sees the final channels.
    if (!selectLayout(*instance_, channels_, error)) return false;
    input_ = withChannels(input_, channels_);
    if (!hasSidechain_) return true;
    // A side chain needs at least a second audio input port.
    if (instance_->audioPortCount(true) < 2) {
        error = "the plug-in has no side-chain input for '" + options_.sidechainPath + "'";
        return false;
    }
    sidechain_ = withChannels(sidechain_, channels_);
    // The side chain lasts as long as the input: cut, or padded with silence.
    for (std::vector<float>& channel : sidechain_.channels)
        channel.resize(input_.frameCount(), 0.0f);
    return true;
}

bool RenderSession::isGivenOnce(const ParameterInfo* parameter, const std::string& option,
                                std::string& error) const {
    // A second value would silently win over the first, or fight a ramp event by event.
    std::string earlier;
    // changes_ and ramps_ are appended in the same order as options_.assignments and
    // options_.ramps, and a failed resolve stops at once, so index i names the option that
    // produced entry i. The loops stop at the first earlier match.
    for (size_t i = 0; i < changes_.size() && earlier.empty(); ++i)
        if (changes_[i].parameter == parameter) earlier = optionText(options_.assignments[i]);
    for (size_t i = 0; i < ramps_.size() && earlier.empty(); ++i)
        if (ramps_[i].parameter == parameter) earlier = optionText(options_.ramps[i]);
    if (earlier.empty()) return true;
    error = "'" + parameter->name + "' is given twice, by " + earlier + " and by " + option +
            "; each parameter takes one --set or one --ramp";
    return false;
}

bool RenderSession::setValues(std::string& error) {
    for (const ParameterAssignment& assignment : options_.assignments) {
        // Resolving may append warnings, for example for a clamped value, and these stay even if a
        // later check fails.
        std::optional<ParameterChange> change = resolveAssignment(*lookup_, assignment, error, warnings_);
        if (!change || !isGivenOnce(change->parameter, optionText(assignment), error)) return false;
        changes_.push_back(*change);
    }
    // Nothing is sent unless at least one --set resolved, so a plug-in without the parameters
    // extension only fails when --set is used.
    if (!changes_.empty() && !flushChanges(*instance_, changes_)) {
        error = "the plug-in has no parameters extension, so --set cannot reach it";
        return false;
    }
    // Pumps the main thread, as every step that changes the plug-in does.
    pumpMainThread();
    return true;
}

bool RenderSession::scheduleEvents(std::string& error) {
    // Every ramp spans the whole reshaped input, from frame 0 to its frame count.
    const uint64_t frames = input_.frameCount();
    for (const ParameterRamp& ramp : options_.ramps) {
        std::optional<ResolvedRamp> resolved = resolveRamp(*lookup_, ramp, error, warnings_);
        if (!resolved || !isGivenOnce(resolved->parameter, optionText(ramp), error)) return false;
        ramps_.push_back(*resolved);
        // Ramps and notes share one schedule, which the renderer reads block by block.
        scheduleRamp(*resolved, frames, schedule_);
    }
    return scheduleNotes(*instance_, options_.notes, input_.sampleRate, frames, schedule_, error);
}

bool RenderSession::render(std::string& error) {
    Renderer renderer(*instance_, options_.blockSize, Transport(options_.tempo));
    // Each block asks the schedule for the events in the frames [start, start+frames). The lambda
    // captures this, so the session must outlive the renderer, which it does here.
    renderer.setEventSource([this](uint64_t start, uint32_t frames, claphost::InputEventList& events) {
        schedule_.fill(start, frames, events);
    });
    renderer.setBlockTap(tap_);
    // A null side-chain pointer tells the renderer there is none.
    const bool rendered = renderer.render(input_, hasSidechain_ ? &sidechain_ : nullptr, result_, error);
    pumpMainThread();
    return rendered;
}

bool RenderSession::writeResults(std::string& error) {
    // The sound file is written before the picture, so a failing plot still leaves the output file
    // on disk.
    if (!options_.outputPath.empty() && !writeSoundFile(options_.outputPath, result_.output, error))
        return false;
    if (options_.plotPath.empty()) return true;

    const PlotLabels labels = plotLabels();
    // Both plots compare the reshaped input with the output; with --sweep the pair gives a
    // magnitude response instead of spectrograms.
    const Image image = options_.sweep ? drawResponse(input_, result_.output, labels)
                                       : drawSpectrograms(input_, result_.output, labels);
    return writePng(options_.plotPath, image, error);
}

bool RenderSession::run(std::string& error) {
    // Steps run in order and stop at the first false; result_, warnings_ and the other state stay
    // as far as the run got.
    return prepareInput(error) && loadPlugin(error) && applySettings(error) && savePreset(error) &&
           render(error) && writeResults(error);
}

void RenderSession::pumpMainThread() {
    // Work the plug-in handed to the main thread is done before the next step, as a host's idle loop would.
    if (!host_) return;
    host_->pumpMainThread();
    host_->fireTimers();
}

std::string RenderSession::pluginName() const {
    if (!descriptor_) return "plug-in";
    // The descriptor's name is used when present, otherwise its id.
    return descriptor_->name ? descriptor_->name : descriptor_->id;
}

std::string RenderSession::inputLabel() const {
    std::string label;
    if (!options_.inputPath.empty())
        label += fileName(options_.inputPath);
    else if (options_.sweep) {
        // The sweep ends shown come from sweepRange at the input's rate, cut to whole hertz.
        const SweepRange range = sweepRange(input_.sampleRate);
        label += "sine sweep " + std::to_string(long(range.low)) + " Hz to " +
                 std::to_string(long(range.high)) + " Hz";
    } else
        label += "demo signal";
    if (hasSidechain_) label += ", side chain: " + fileName(options_.sidechainPath);
    return label;
}

PlotLabels RenderSession::plotLabels() const {
    PlotLabels labels;
    // The title shows the rate, width and block size actually used, e.g. "... - 48000 Hz stereo,
    // blocks of 512".
    labels.title = pluginName() + " - " + rateText(input_.sampleRate) +
                   (channels_ == 1 ? " mono" : " stereo") + ", blocks of " +
                   std::to_string(options_.blockSize);
    // The preset by the name a preset browser shows.
    if (!options_.presetPath.empty())
        labels.details = "preset: " + std::filesystem::path(options_.presetPath).stem().string();
    // The values used, which a clamp may have changed from the ones asked for.
    for (const ParameterChange& change : changes_)
        labels.details += (labels.details.empty() ? "" : ", ") + change.parameter->name + "=" +
                          lookup_->textOf(*change.parameter, change.value);
    // Ramps follow the --set values in the same comma-separated list, written as from..to.
    for (const ResolvedRamp& ramp : ramps_)
        labels.details += (labels.details.empty() ? "" : ", ") + ramp.parameter->name + "=" +
                          lookup_->textOf(*ramp.parameter, ramp.from) + ".." +
                          lookup_->textOf(*ramp.parameter, ramp.to);
    // With no preset, --set or --ramp, the line still says something.
    if (labels.details.empty()) labels.details = "default settings";
    labels.input = "input: " + inputLabel();
    labels.output = "output: " + outputLabel();
    return labels;
}

std::string RenderSession::outputLabel() const {
    // With no output file, the plug-in's name stands for the output.
    return options_.outputPath.empty() ? pluginName() : fileName(options_.outputPath);
}
