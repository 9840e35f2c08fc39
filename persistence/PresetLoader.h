// The preset loaders: objects that map the values of a stored preset onto parameters. The common load
// algorithm (PresetLoading.h) reads the stream and drives a loader through its virtual operations, whose
// order is the loader table's slot order: 0 destructor, 1 end load, 2 value count, 3 signature, 4 begin
// load, 5 accepts signature, 6 accepts version, 7 set default, 8 set by name, 9 set by index.
// A loader is an ErrorReporter: the first error of a load is the one kept.
#pragma once

#include "persistence/ErrorReporter.h"

#include <cstdint>
#include <string>

class IPresetInstance;

// What the header of a text preset said (the "Preset" section).
struct PresetHeader {
    std::string name;
    std::string author;
    std::string description;
    std::string tags;
    std::int32_t version = 0;
    // Only a "Modified" key reading as the integer 0 clears it.
    bool modified = true;
};

// Main thread, like every loader.
class PresetLoader : public ErrorReporter {
public:
    static constexpr char kDefaultSectionName[] = "Preset";

    // `signature`: what slot 3 answers. `batchOwner` brackets the load with its parameter batch (null:
    // nothing does). `instance`, when given, receives the settings of the preset (the settings block of a
    // binary preset, the "Settings" section and header of a text preset) and the name of a text preset.
    PresetLoader(std::string signature, IPresetInstance* batchOwner, IPresetInstance* instance);

    // Slots 0 … 9.
    virtual ~PresetLoader();
    // After the last value (and the settings), inside the batch. Does nothing here.
    virtual void endLoad(std::int32_t version);
    // The number of values the loader takes (P).
    virtual int valueCount() const = 0;
    virtual std::string signature() const;
    // Before the first value, inside the batch. Does nothing here.
    virtual void beginLoad(std::int32_t version);
    // Asked when the caller expects no particular signature: here, signature equals slot 3.
    virtual bool acceptsSignature(const std::string& signature, std::int32_t version) const;
    // Asked when the caller expects no particular version: here, always.
    virtual bool acceptsVersion(std::int32_t version) const;
    // Value `index` (below valueCount) takes its default.
    virtual void setDefault(int index) = 0;
    // The value stored under `name` in a text preset: the index it went to, or -1 (then "Unknown
    // parameter: " + name is reported and the load goes on).
    virtual int setByName(const std::string& name, float value) = 0;
    // Value `index` (below valueCount) of a binary preset.
    virtual void setByIndex(int index, float value) = 0;

    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // The signature read from the stream by the last load (the header's in text form).
    const std::string& loadedSignature() const { return loadedSignature_; }
    void setLoadedSignature(std::string signature) { loadedSignature_ = std::move(signature); }
    // Set while the text form is being read.
    bool textMode() const { return textMode_; }
    void setTextMode(bool on) { textMode_ = on; }
    IPresetInstance* batchOwner() const { return batchOwner_; }
    IPresetInstance* instance() const { return instance_; }
    // The header of the last text preset read.
    const PresetHeader& header() const { return header_; }
    PresetHeader& header() { return header_; }
    // The name of the header section of the text form, "Preset" unless a collection names another.
    const std::string& sectionName() const { return sectionName_; }
    void setSectionName(std::string name) { sectionName_ = std::move(name); }

private:
    std::string signature_;
    std::string loadedSignature_;
    bool textMode_ = false;
    IPresetInstance* batchOwner_;
    IPresetInstance* instance_;
    PresetHeader header_;
    std::string sectionName_ = kDefaultSectionName;
};
