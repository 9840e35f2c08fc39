// LevelPanTarget: a level target and a pan target combined into per-channel values, additively (a cut-off
// in octaves spread by a pan in octaves) or as gains (a gain shared out by a pan). The voice controller
// has one output per channel, which the channels' DSP pulls.
#pragma once

#include "modulation/FloatParameter.h"
#include "modulation/ModulationMatrix.h"
#include "wave/MultiProducer.h"

// Thread: built during setup; base values change in parameter notifications on the audio thread, where
// the outputs are rendered.
class LevelPanTarget : public ModulationMatrix::SecondaryTarget {
public:
    // Stored as constructed; not a parameter.
    enum class Mode : int {
        Additive = 0, // left = level + pan, right = level − pan
        Gain = 1,     // left = level·(1 − max(pan, 0)), right = level·(1 + min(pan, 0))
    };

    class VoiceController : public wave::MultiProducer {
    public:
        explicit VoiceController(LevelPanTarget& owner);
        void process(wave::BasicBlock<float>* const* outputs, int count, int mode) override;

    private:
        LevelPanTarget& owner_;
    };

    static constexpr int channels = 2;

    LevelPanTarget(ModulationMatrix& matrix, int levelTarget, int panTarget, Mode mode);
    ~LevelPanTarget() override;

    VoiceController& voices() { return voices_; }
    Mode mode() const { return mode_; }
    // The law applied to one level and pan value.
    void apply(float level, float pan, float& left, float& right) const;
    void baseValueChanged() override;

private:
    ModulationMatrix& matrix_;
    int level_;
    int pan_;
    Mode mode_;
    // Used while neither target is modulated: the law applied to the base values, then smoothed.
    FloatParameter left_;
    FloatParameter right_;
    VoiceController voices_;

    bool modulated() const;
};
