// The process's MIDI controller map and where it is kept: the user's map file in the product data folder,
// the optional map embedded in the library as the default, and the copies handed to the processors.
#pragma once

#include "midi/ControllerMapping.h"

#include <string>
#include <string_view>

// Thread: main thread.
class ControllerMapStore {
public:
    static constexpr std::string_view kFileName = "MidiControllerMap.qvm";
    static constexpr std::string_view kResourceName = "MidiControllerMap";

    // The product's own places: the product data folder and the embedded default map.
    ControllerMapStore();
    // `folder` ends with the platform's separator.
    ControllerMapStore(std::string folder, std::string resourceName);
    ControllerMapStore(const ControllerMapStore&) = delete;
    ControllerMapStore& operator=(const ControllerMapStore&) = delete;

    ControllerMapping& map() { return map_; }
    const ControllerMapping& map() const { return map_; }
    // The user's map file.
    std::string userMapPath() const;

    // Clears the map, then applies the embedded default map if the library holds one. Unmodified after.
    void loadDefaultMap();
    // Reads the user's map file. False when it is missing, not a map or cut short; entries read before the
    // end of a short file stay, and the map counts as modified then.
    bool loadUserMap();
    // Creates the folder when needed and replaces the file as a whole, so a failed save leaves the previous
    // file intact. Unmodified after a successful save.
    bool saveUserMap();
    // The user's map, or the default map when the user's cannot be read.
    void loadAtStartUp();

    // Refreshes a processor's copy by value, through the stored form. `target` may be read by the audio
    // thread meanwhile. False only when the stored form could not be built or read back.
    static bool copy(const ControllerMapping& source, ControllerMapping& target);

private:
    std::string folder_;
    std::string resourceName_;
    ControllerMapping map_;
};
