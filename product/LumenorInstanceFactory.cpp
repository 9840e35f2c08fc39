/*
 * Supplies the product's model, processor and editor to the plug-in shell. createEditor casts the
 * model to LumenorPlugin, so it needs a model made by createModel.
 */
#include "product/LumenorInstanceFactory.h"

#include "editor/LumenorInterface.h"

#include "product/LumenorPlugin.h"
#include "product/LumenorProcessor.h"

std::unique_ptr<GenericPlugin> LumenorInstanceFactory::createModel() const { return std::make_unique<LumenorPlugin>(); }

std::unique_ptr<GenericPluginProcessor> LumenorInstanceFactory::createProcessor(int layoutIndex) const {
    return GenericPluginProcessor::create<LumenorProcessor>(layoutIndex);
}

std::unique_ptr<EditorView> LumenorInstanceFactory::createEditor(GenericPlugin& model) const {
    return std::make_unique<LumenorInterface>(static_cast<LumenorPlugin&>(model));
}
