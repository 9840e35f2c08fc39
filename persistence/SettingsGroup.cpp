// Change-driven saving of a settings group.
#include "persistence/SettingsGroup.h"

#include "platform/RegistryReader.h"
#include "platform/RegistryWriter.h"

#include <utility>

SettingsGroup::SettingsGroup(std::string productKey)
    : m_productKey(std::move(productKey)), m_changedRecord(addRecord(changed, this)) {}

void SettingsGroup::load() {
    RegistryReader reader(SettingSerializer::Root::CurrentUser, m_productKey);
    readFrom(reader);
}

void SettingsGroup::save() {
    RegistryWriter writer(SettingSerializer::Root::CurrentUser, m_productKey);
    serialize(writer);
}

void SettingsGroup::endUpdate() {
    // The depth check makes an unmatched endUpdate do nothing. Only going from 1 to 0 runs update,
    // so begin, begin, end, end writes and announces once.
    if (m_updateDepth > 0 && --m_updateDepth == 0) update();
}

void SettingsGroup::update() {
    // Reading and clearing the flag in one step means a later update with no new change writes
    // nothing.
    if (std::exchange(m_saveWanted, false)) save();
    UpdatedObject::update();
}

void SettingsGroup::propertyChanged(const AbstractProperty*, std::intptr_t, std::intptr_t) {
    markPending(m_changedRecord);
    // During readFrom a change is still announced but asks for no save, so values just read are
    // not written back.
    if (!m_loading) m_saveWanted = true;
    if (m_updateDepth == 0) update();
}

void SettingsGroup::readFrom(SettingSerializer& reader) {
    beginUpdate();
    // Restoring the previous flag instead of false keeps a nested read from ending an outer read's
    // loading state.
    const bool wasLoading = std::exchange(m_loading, true);
    serialize(reader);
    m_loading = wasLoading;
    endUpdate();
}
