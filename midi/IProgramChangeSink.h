// Where MIDI program changes leave the processor: the plug-in shell provides the sink and hands the
// request to the main thread, which picks the preset.
#pragma once

class IProgramChangeSink {
public:
    virtual ~IProgramChangeSink() = default;
    // Audio thread: `bank` is the 14-bit bank number (MSB * 128 + LSB) of the message's channel, `program`
    // 0..127. Must not allocate, lock or load anything.
    virtual void programChange(int bank, int program) = 0;

    // The preset a program change selects, counted in browsing order from 0.
    static constexpr int presetNumber(int bank, int program) { return bank * 128 + program; }
};
