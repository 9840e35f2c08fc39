// ModulationMatrixProcessor and ModulationMatrixPlugin: the processor and the model of a plug-in whose
// parameters drive a modulation matrix. The processor owns the matrix, feeds it base values and slot
// settings from its own parameter copy, and reports modulation offsets and source values for displays;
// the model reads them back and edits slots through their parameters.
#pragma once

#include "core/GenericPlugin.h"
#include "core/GenericPluginProcessor.h"
#include "modulation/ModMatrixParamController.h"
#include "modulation/ModulationMatrix.h"
#include "parameters/IModulationTargetOwner.h"
#include "parameters/TypedPluginParameter.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// What the processor and the model share: the matrix description.
// Thread: set at construction, read-only afterwards.
class ModulationMatrixOwner {
public:
    explicit ModulationMatrixOwner(ModulationMatrix::Description description)
        : matrixDescription_(std::move(description)) {}
    virtual ~ModulationMatrixOwner() = default;
    const ModulationMatrix::Description& matrixDescription() const { return matrixDescription_; }

private:
    ModulationMatrix::Description matrixDescription_;
};

// Thread: built on the main thread; parameter notifications and rendering on the audio thread;
// writeDisplayData on the main thread under the adapter lock (it copies relaxed atomics).
class ModulationMatrixProcessor : public GenericPluginProcessor,
                                  public ModulationMatrixOwner,
                                  public IModulationTargetOwner {
public:
    // Display values are computed at most this often, and only while somebody asks for them.
    static constexpr double displayRate = 60.0;
    static constexpr double displayTimeout = 0.25; // seconds without a request before computing stops

    ModulationMatrixProcessor(const GenericPluginInfo& info, int layoutIndex,
                              ModulationMatrix::Description description);
    ~ModulationMatrixProcessor() override;

    ModulationMatrix& matrix() { return *matrix_; }
    void setTargetBaseValue(int target, float unitValue) override {
        matrix_->setBaseValue(target, unitValue);
    }
    // Setup: the processor's own slot parameters drive the matrix's connections from now on.
    void attachSlotParameters(const std::vector<ModMatrixParamController::SlotParameters>& slots);
    void writeDisplayData(BinaryDataWriter& writer) override;

    // The value a source shows in the editor; by default its producer's current value.
    virtual float sourceDisplayValue(int source);
    // Two more numbers a source's panel shows moving (a cycle position, an envelope stage); none by default.
    virtual std::array<float, 2> sourceDisplayDetail(int source) {
        (void)source;
        return {0.0f, 0.0f};
    }
    float targetOffset(int target) const;
    float sourceValue(int source) const;

protected:
    // Slot changes applied together re-evaluate the matrix once.
    void beginAppliedChanges() override;
    void endAppliedChanges() override;

private:
    class SlotListener;
    class DisplayMonitor;

    std::unique_ptr<ModulationMatrix> matrix_;
    std::vector<std::unique_ptr<SlotListener>> slotListeners_;
    std::unique_ptr<DisplayMonitor> monitor_;
    std::vector<std::atomic<float>> targetOffsets_;
    std::vector<std::atomic<float>> sourceValues_;
    std::vector<std::atomic<float>> sourceDetails_; // two per source
    std::atomic<int> samplesSinceRequest_{1 << 30};

    void computeDisplayValues(int count);
    void clearDisplayValues();
};

// Thread: main thread.
class ModulationMatrixPlugin : public GenericPlugin, public ModulationMatrixOwner {
public:
    ModulationMatrixPlugin(const GenericPluginInfo& info, ModulationMatrix::Description description);

    void readDisplayData(BinaryDataReader& reader) override;
    // The modulation of a target, (modulated − base)/scale, and a source's display value, as last read.
    float targetOffset(int target) const;
    float sourceValue(int source) const;
    // The source's display detail `which` (0 or 1), as last read.
    float sourceDetail(int source, int which) const;

    // Setup: the slot parameters the controller edits; the controller is created on first use.
    void setMatrixSlots(AbstractParameterSetList& slotList,
                        std::vector<ModMatrixParamController::SlotParameters> slots);
    ModMatrixParamController& matrixController();

private:
    std::vector<float> targetOffsets_;
    std::vector<float> sourceValues_;
    std::vector<float> sourceDetails_;
    AbstractParameterSetList* slotList_ = nullptr;
    std::vector<ModMatrixParamController::SlotParameters> slots_;
    std::unique_ptr<ModMatrixParamController> controller_;
};
