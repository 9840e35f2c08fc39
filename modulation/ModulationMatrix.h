// ModulationMatrix: turns parameter values plus modulation into the per-sample control signals the DSP
// reads. Every modulatable parameter is a target with a smoothed base value; slots connect one source to
// one target with a level (itself a target), an invert and a bypass switch. Connections that would feed a
// source's output back into that source are refused.
#pragma once

#include "modulation/FloatParameter.h"
#include "modulation/FloatParameterSource.h"
#include "wave/Environment.h"
#include "wave/Source.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// Thread: built and sources registered during setup. Slot and base-value changes arrive through the
// processor's parameter notifications on the audio thread, and rendering runs there too; none of it
// allocates or locks. Display values are read by the main thread as relaxed atomics.
class ModulationMatrix {
public:
    // Stored in the layout's source table.
    enum class SourceKind : int {
        XYController = 0,
        XLFO = 1,
        EnvelopeGenerator = 2,
        EnvelopeFollower = 3,
        MidiSource = 4,
        SnappedXLFO = 5, // an XLFO whose values snap to semitones of a one-octave depth on a frequency
    };
    static constexpr int sourceKindCount = 6;
    // Slots a matrix can hold (the renderer gathers their blocks in fixed arrays).
    static constexpr int maximumSlots = 64;

    // Connection states.
    enum State : int {
        Inactive = 0,
        Global = 1,     // one source producer serves every channel
        PerChannel = 2, // a per-channel source: rendered per voice (no such source in global mode)
    };

    // A target kind's output range and its depth per source kind (in the target's unit value).
    struct TargetScaling {
        float minimum = 0.0f;
        float maximum = 1.0f;
        float defaultDepth = 1.0f;
        std::array<float, sourceKindCount> depthByKind{}; // 0 = the default depth
        float depth(SourceKind kind) const;
    };

    struct SourceDescription {
        SourceKind kind = SourceKind::XYController;
        int firstOwnedTarget = -1; // the source's own parameters: a source never modulates them
        int ownedTargetCount = 0;
    };

    struct Description {
        int parameterTargetCount = 0; // also the target number of slot 1's level
        int slotCount = 0;
        int channelCount = 1;
        std::vector<TargetScaling> targets; // parameter targets, then one per slot level
        std::vector<SourceDescription> sources;
        int targetCount() const { return static_cast<int>(targets.size()); }
    };

    class GlobalModulationProducer;
    class SecondaryTarget;
    class Controller;
    class InternalController;

    struct Target {
        int index = 0;
        TargetScaling scaling;
        std::vector<int> connections; // slots whose target this is, in order of connection
        bool noPerChannelConnections = true;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float scale = 1.0f; // 1 for parameters; a slot level's signed depth
        float baseUnitValue = 0.0f;
        std::unique_ptr<FloatParameter> bus; // base · scale
        std::unique_ptr<FloatParameterForwarder> forwarder;
        std::unique_ptr<GlobalModulationProducer> producer;
        std::vector<FloatParameter*> inputs; // inputs connected through connectInput
        SecondaryTarget* secondary = nullptr; // told when the base value changes
    };

    struct Connection {
        int slot = 0;
        bool bypassed = false;
        bool inverted = false;
        int levelTarget = 0;
        int source = -1;
        int state = Inactive;
        int target = -1;
        float depth = 0.0f; // the signed depth last applied to the level target
    };

    ModulationMatrix(wave::Environment& environment, Description description);
    ~ModulationMatrix();
    ModulationMatrix(const ModulationMatrix&) = delete;
    ModulationMatrix& operator=(const ModulationMatrix&) = delete;

    // Setup: the producer of a source for one channel; channel 0 serves every channel and makes the source
    // global.
    void registerSource(int source, wave::Producer* producer, int channel);
    // Audio thread (parameter notification): an XLFO's snap setting switches its kind; every connection
    // from it takes the new depth.
    void setSourceKind(int source, SourceKind kind);
    SourceKind sourceKind(int source) const;

    // Audio thread (parameter notifications).
    void setBaseValue(int target, float unitValue);
    void setSlotSource(int slot, int source); // −1: none
    void setSlotTarget(int slot, int target); // −1: none
    void setSlotBypassed(int slot, bool bypassed);
    void setSlotInverted(int slot, bool inverted);
    // Changes between beginUpdate and the outermost endUpdate re-evaluate the connections once, at the end
    // (a preset brings dozens of slot changes at once).
    void beginUpdate() { ++updateDepth_; }
    void endUpdate();

    // The producer the DSP pulls for a target; null outside the range.
    wave::Producer* targetProducer(int target);
    // Setup: connects an input to a target's producer. While nothing modulates the target, the input reads
    // the target's base value directly.
    void connectInput(int target, FloatParameter& input);
    // The modulated value of the last rendered sample, clamped; any thread (a relaxed read). A target no slot
    // modulates keeps the value of the last frame its producer ran: inputs connected through connectInput
    // read its base value without it.
    float targetValue(int target) const;

    int targetCount() const { return static_cast<int>(targets_.size()); }
    int sourceCount() const { return static_cast<int>(description_.sources.size()); }
    int slotCount() const { return static_cast<int>(connections_.size()); }
    int levelTarget(int slot) const { return description_.parameterTargetCount + slot; }
    const Target& target(int index) const { return targets_[static_cast<std::size_t>(index)]; }
    Target& target(int index) { return targets_[static_cast<std::size_t>(index)]; }
    const Connection& connection(int slot) const { return connections_[static_cast<std::size_t>(slot)]; }
    const Description& description() const { return description_; }
    wave::Environment& environment() const { return *environment_; }
    // The producer of a source for a channel, or null.
    wave::Producer* sourceProducer(int source, int channel) const;
    bool isGlobalSource(int source) const;
    // Depth of a connection from a source kind into a target, before inversion.
    float depth(int target, SourceKind kind) const;

private:
    friend class GlobalModulationProducer;
    wave::Environment* environment_;
    Description description_;
    std::vector<Target> targets_;
    std::vector<Connection> connections_;
    std::vector<SourceKind> kinds_;
    std::vector<wave::Producer*> sources_; // source · channels + channel
    std::vector<std::uint8_t> global_;
    std::vector<std::atomic<float>> lastValues_;
    // Scratch for the loop test, sized once.
    std::vector<std::uint8_t> visited_;
    std::vector<int> pending_;

    bool validTarget(int target) const { return target >= 0 && target < targetCount(); }
    bool passesLoopTest(const Connection& connection);
    void attach(Connection& connection, int target);
    void reevaluate();
    void reevaluateNow();
    void refreshLinks();
    int updateDepth_ = 0;
    bool reevaluationPending_ = false;
    void applyDepth(Connection& connection, float depth);
};

// Renders one target for every channel: the base value plus level × source for each active connection,
// clamped to the target's range. Constant inputs give a one-sample constant block.
// Thread: audio thread.
class ModulationMatrix::GlobalModulationProducer : public wave::Source {
public:
    GlobalModulationProducer(ModulationMatrix& matrix, int target);
    void produce(wave::BasicBlock<float>* block, int count, int mode) override;

private:
    friend class ModulationMatrix;
    // An active global connection: its level's producer and its source's.
    struct Link {
        wave::Producer* level;
        wave::Producer* source;
    };

    ModulationMatrix& matrix_;
    int target_;
    // The active global connections in order of connection, refreshed whenever connections change
    // (reserved for every slot: refreshing never allocates).
    std::vector<Link> links_;
    // The display value last stored: a target that holds still skips the store.
    float published_;

    void produceModulated(wave::BasicBlock<float>* block, const wave::BasicBlock<float>* base, int count);
    void publish(float value) {
        if (value != published_) {
            published_ = value;
            matrix_.lastValues_[static_cast<std::size_t>(target_)].store(value, std::memory_order_relaxed);
        }
    }
};

// An object built over matrix targets that wants to know when their base values change.
class ModulationMatrix::SecondaryTarget {
public:
    virtual ~SecondaryTarget() = default;
    // Audio thread, inside setBaseValue.
    virtual void baseValueChanged() = 0;
};
