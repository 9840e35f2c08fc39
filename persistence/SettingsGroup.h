// The base of every settings object: properties that are loaded from the product key and, whenever one of
// them changes, written back there all together. Changes inside an update bracket are written once, when
// the outermost bracket closes. Main thread.
#pragma once

#include "core/property/PropertyOwner.h"
#include "core/property/UpdatedObject.h"

#include <cstddef>
#include <string>

class SettingSerializer;

class SettingsGroup : public UpdatedObject, public PropertyOwner {
public:
    explicit SettingsGroup(std::string productKey);

    // Every value of the group in both directions: each item hands its name and current value to the
    // serializer and takes the value it returns.
    virtual void serialize(SettingSerializer& serializer) = 0;

    // Reads the group's values from the product key. Listeners hear of the changes; nothing is written.
    virtual void load();
    // Writes all of the group's values to the product key.
    void save();

    void beginUpdate() { ++m_updateDepth; }
    // Closing the outermost bracket writes and announces what changed inside it.
    void endUpdate();

    // Writes the group if a change asked for it, then fires `changed`.
    void update() override;

    const std::string& productKey() const { return m_productKey; }

    // Fired (argument: this group) after the group's values changed and were written.
    NotifyEvent changed;

protected:
    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

    // Applies what `reader` holds: like a change, but not written back.
    void readFrom(SettingSerializer& reader);

private:
    std::string m_productKey;
    std::size_t m_changedRecord;
    int m_updateDepth = 0;
    bool m_loading = false;
    bool m_saveWanted = false;
};
