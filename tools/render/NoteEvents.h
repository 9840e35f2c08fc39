// --note as events on the plug-in's first note input: CLAP note-on/off events when the port takes the
// CLAP dialect, MIDI note messages when it takes only MIDI.
#pragma once

#include "tools/claphost/PluginInstance.h"
#include "tools/render/EventSchedule.h"
#include "tools/render/OptionValues.h"

#include <span>
#include <string>

// Schedules every note of a file of frameCount frames at this rate. A note that would end after the file
// is released at its last frame, so none is left hanging. False with an error when the plug-in has no
// note input or a note starts after the file ends.
bool scheduleNotes(const claphost::PluginInstance& instance, std::span<const NoteSpec> notes,
                   double sampleRate, uint64_t frameCount, EventSchedule& schedule, std::string& error);
