/*
 * Writes and reads the instance's state chunk, tagged with the plug-in code: preset name, instance
 * number, automatic-name flag, instance name and modified flag, followed by the custom settings
 * block. Reading follows the chunk's version: the modified flag exists from version 2 and the
 * settings block from version 3. isCompleteHostState checks that a byte buffer holds a parameter
 * snapshot followed by a readable state chunk, and it decodes into a scratch settings target so no
 * instance changes.
 */
#include "persistence/PluginStateBlock.h"

#include "persistence/BinaryDataReader.h"
#include "persistence/BinaryDataWriter.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/CustomSettingsBlock.h"
#include "persistence/ParameterSnapshot.h"

#include <map>

bool writePluginStateBlock(BinaryDataWriter& writer, const std::string& code, const PluginStateRecord& record,
                           ICustomSettingsTarget& settings) {
    writer.writeChunkHeader(code, kPluginStateVersion);
    writer.writeString(record.presetName);
    writer.writeInt32(record.instanceNumber);
    writer.writeInt32(record.automaticName ? 1 : 0);
    writer.writeString(record.instanceName);
    writer.writeInt32(record.modified ? 1 : 0);
    // The answer is true only when the settings block was written and the stream is still good.
    return writeCustomSettingsBlock(settings, writer, false) && writer.good();
}

bool readPluginStateBlock(BinaryDataReader& reader, const std::string& code, PluginStateRecord& record,
                          ICustomSettingsTarget& settings) {
    if (!reader.readChunkHeader(code)) return false;
    record.version = reader.lastChunkVersion();
    record.presetName = reader.readString();
    record.instanceNumber = reader.readInt32();
    record.automaticName = reader.readInt32() != 0;
    record.instanceName = reader.readString();
    // Below version 2, record.modified keeps whatever value the caller gave it.
    if (record.version >= 2) record.modified = reader.readInt32() != 0;
    // A truncated header fails here, before the instance's settings are touched.
    if (!reader.good()) return false;
    if (record.version >= 3) return readCustomSettingsBlock(settings, reader) && reader.good();
    // A chunk older than version 3 carries no settings, so the instance's map is emptied and its
    // listener told, rather than keeping settings from an earlier state.
    settings.settingsMap().clear();
    settings.settingsChanged();
    return true;
}

namespace {

// Takes a settings block apart without touching any instance.
class ScratchSettings : public ICustomSettingsTarget {
public:
    std::map<std::string, std::string>& settingsMap() override { return map_; }
    int perTrackIndex() const override { return -1; }
    void setPerTrackIndex(int) override {}
    void settingsChanged() override {}

private:
    std::map<std::string, std::string> map_;
};

} // namespace

bool isCompleteHostState(std::span<const std::uint8_t> bytes, const std::string& code) {
    BinaryMemoryReader reader(bytes);
    if (!reader.readChunkHeader(kParameterSnapshotTag)) return false;
    const std::int32_t count = reader.readInt32();
    if (!reader.good() || count < 0) return false;
    // The values are skipped rather than parsed; the 64-bit product keeps count times 4 from
    // overflowing even at the largest int32 count.
    reader.skipBytes(std::int64_t(count) * 4);
    if (!reader.good()) return false;
    PluginStateRecord record;
    ScratchSettings settings;
    // The scratch target absorbs the settings block and the record is discarded, so only the
    // chunk's completeness decides the answer.
    return readPluginStateBlock(reader, code, record, settings);
}
