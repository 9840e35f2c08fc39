// The transport record for a block.
#include "tools/render/Transport.h"

#include <cmath>

clap_event_transport_t Transport::at(uint64_t frame, double sampleRate) const {
    clap_event_transport_t transport{};
    transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                      CLAP_TRANSPORT_HAS_SECONDS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE |
                      CLAP_TRANSPORT_IS_PLAYING;
    // Everything is worked out from the frame alone: at 48 kHz and 120 BPM, frame 120000 is 2.5 s
    // and 5 beats. That is bar 1 (floor of 5/4), which starts at beat 4.
    const double seconds = double(frame) / sampleRate;
    const double beats = beatsAt(frame, sampleRate);
    const double bar = std::floor(beats / beatsPerBar_);
    // Positions are converted to CLAP's fixed-point beat and second units and rounded to the
    // nearest step, not truncated.
    transport.song_pos_beats = clap_beattime(std::llround(beats * double(CLAP_BEATTIME_FACTOR)));
    transport.song_pos_seconds = clap_sectime(std::llround(seconds * double(CLAP_SECTIME_FACTOR)));
    transport.tempo = tempo_;
    // Zero tells the plugin that the tempo does not ramp within the block.
    transport.tempo_inc = 0.0;
    transport.bar_start = clap_beattime(std::llround(bar * beatsPerBar_ * double(CLAP_BEATTIME_FACTOR)));
    transport.bar_number = int32_t(bar);
    transport.tsig_num = beatsPerBar_;
    transport.tsig_denom = 4;
    return transport;
}
