// The values of the renderer's options that carry more than one number: parameter assignments, ramps
// and notes. They are read here, when the command line is parsed, so that a typo is reported before
// anything is loaded; names and texts are checked against the plug-in later.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// --set "NAME=TEXT"
struct ParameterAssignment {
    std::string name;
    std::string text;
};

// --ramp "NAME=FROM..TO": a straight line in the plug-in's value from FROM at the first frame to TO at the
// last.
struct ParameterRamp {
    std::string name;
    std::string fromText;
    std::string toText;
};

// --note TIME:KEY:VELOCITY:LENGTH
struct NoteSpec {
    double seconds = 0.0;
    int key = 60;
    double velocity = 1.0; // 0 to 1
    double lengthSeconds = 0.0;
};

// A whole decimal number (no trailing characters); nothing for anything else.
std::optional<double> parseDecimal(std::string_view text);

// Each answers an error text, empty when the value was read.
std::string parseAssignment(std::string_view text, ParameterAssignment& assignment);
std::string parseRamp(std::string_view text, ParameterRamp& ramp);
// A velocity is 1 to 127 when written as a whole number, or 0 to 1 when written with a decimal point.
std::string parseNote(std::string_view text, NoteSpec& note);
