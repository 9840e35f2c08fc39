// ModulationMatrix::Controller: the slot operations shared by every realisation.
#include "modulation/ModulationMatrixController.h"

#include <algorithm>

// Two passes: a slot with neither source nor target wins; failing that, the first slot whose
// connection is inactive (half set, or refused by the loop test) is returned, so the caller may
// overwrite a slot that still holds a source or a target.
int ModulationMatrix::Controller::findFreeSlot() const {
    const int n = slotCount();
    for (int k = 0; k < n; ++k)
        if (source(k) < 0 && target(k) < 0) return k;
    for (int k = 0; k < n; ++k)
        if (!isActive(k)) return k;
    return -1;
}

// The output vector is cleared first, so callers can reuse one vector; asking for −1 lists the
// slots with no target.
void ModulationMatrix::Controller::slotsWithTarget(int number, std::vector<int>& slots) const {
    slots.clear();
    for (int k = 0; k < slotCount(); ++k)
        if (target(k) == number) slots.push_back(k);
}

void ModulationMatrix::Controller::slotsWithSource(int number, std::vector<int>& slots) const {
    slots.clear();
    for (int k = 0; k < slotCount(); ++k)
        if (source(k) == number) slots.push_back(k);
}

// The five edits sit inside one beginChange/endChange pair, so a realisation that groups edits
// sees a single change.
void ModulationMatrix::Controller::clearSlot(int slot) {
    beginChange();
    setSource(slot, -1);
    setTarget(slot, -1);
    setInverted(slot, false);
    setBypassed(slot, false);
    setLevel(slot, 0.0f);
    endChange();
}

void ModulationMatrix::Controller::swapSlots(int a, int b) {
    if (a == b) return;
    beginChange();
    // Slot a's values are saved before b's are copied over them.
    const int sourceA = source(a), targetA = target(a);
    const bool bypassA = bypassed(a), invertA = inverted(a);
    const float levelA = level(a);
    setSource(a, source(b));
    setTarget(a, target(b));
    setBypassed(a, bypassed(b));
    setInverted(a, inverted(b));
    setLevel(a, level(b));
    setSource(b, sourceA);
    setTarget(b, targetA);
    setBypassed(b, bypassA);
    setInverted(b, invertA);
    setLevel(b, levelA);
    // Slots that modulated a level follow it to its new slot.
    const int levelOfA = levelTargetBase() + a, levelOfB = levelTargetBase() + b;
    for (int k = 0; k < slotCount(); ++k) {
        const int t = target(k);
        if (t == levelOfA)
            setTarget(k, levelOfB);
        else if (t == levelOfB)
            setTarget(k, levelOfA);
    }
    endChange();
}

// An insertion sort built on swapSlots, so level references follow their slots. The strict
// comparison keeps equal keys in place. Example: sources (−1, 3, 1) become (1, 3, −1).
void ModulationMatrix::Controller::sortSlots(int n) {
    n = std::min(n, slotCount());
    // No source (no target) sorts after every number.
    auto key = [](int number) { return number < 0 ? 1 << 30 : number; };
    auto before = [&](int x, int y) {
        if (key(source(x)) != key(source(y))) return key(source(x)) < key(source(y));
        return key(target(x)) < key(target(y));
    };
    beginChange();
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && before(j, j - 1); --j)
            swapSlots(j, j - 1);
    endChange();
}
