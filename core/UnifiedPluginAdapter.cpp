/*
 * Creating the halves builds the model, gives it this adapter, then builds a processor for the
 * model's channel layout and binds it. Binding sets the sample rate, copies every parameter value
 * and the controller bindings, queues all values so the graph starts from them, and then tells the
 * model the processor is ready. A layout change does the same under the adapter lock.
 */
#include "core/UnifiedPluginAdapter.h"

#include "editor/EditorView.h"

#include "midi/ControllerMapStore.h"

UnifiedPluginAdapter::~UnifiedPluginAdapter() {
    destroyHalves();
}

void UnifiedPluginAdapter::createHalves() {
    model_ = factory_.createModel();
    model_->setAdapter(this);
    processor_ = factory_.createProcessor(model_->channelLayout());
    bindProcessor();
}

void UnifiedPluginAdapter::bindProcessor() {
    processor_->setProcessorAdapter(this);
    processor_->environment().setSampleRate(model_->sampleRate());
    copyParametersToProcessor(-1);
    copyControllerMapToProcessor();
    // Values equal to the processor's own do not queue: the graph must still start from every one.
    processor_->queueAllParameters();
    model_->processorReady();
}

void UnifiedPluginAdapter::replaceProcessor(int layoutIndex) {
    std::lock_guard<std::recursive_mutex> guard(adapterLock_);
    model_->setChannelLayout(layoutIndex);
    std::unique_ptr<GenericPluginProcessor> old = std::move(processor_);
    processor_ = factory_.createProcessor(layoutIndex);
    bindProcessor();
    // The old processor lives on until the new one is fully bound.
    old.reset();
}

void UnifiedPluginAdapter::copyParametersToProcessor(int scope) {
    processor_->beginParameterBatch();
    const int count = model_->parameterCount();
    for (int i = 0; i < count; ++i)
        processor_->setParameterValue(i, model_->parameterValue(i), 1);
    // Jump and reset records are queued inside the batch, so the processor applies them together
    // with the values once the batch depth is back to zero.
    if (scope == -2) processor_->requestParameterJump();
    if (scope == -3) processor_->requestReset();
    processor_->endParameterBatch();
}

void UnifiedPluginAdapter::copyControllerMapToProcessor() {
    ControllerMapping* shared = model_->controllerMap();
    ControllerMapping* own = processor_->controllerMap();
    if (shared && own) ControllerMapStore::copy(*shared, *own);
}

void UnifiedPluginAdapter::destroyHalves() {
    if (model_) model_->setAdapter(nullptr);
    model_.reset();
    processor_.reset();
}

std::unique_ptr<EditorView> PluginInstanceFactory::createEditor(GenericPlugin&) const {
    return nullptr;
}
