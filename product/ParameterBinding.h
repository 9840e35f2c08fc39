// ParameterBinding: hands a parameter's typed value to a piece of the graph whenever it changes, which is
// how the processor's parameter copy drives settings that are not modulation targets.
#pragma once

#include "parameters/TypedPluginParameter.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Thread: created during setup; called where the processor applies parameters (the audio thread), so the
// callable must not allocate or lock.
template <typename T> class ParameterBinding : public IParameterValueListener<T> {
public:
    explicit ParameterBinding(std::function<void(T)> apply) : apply_(std::move(apply)) {}
    void parameterValueChanged(T value, AbstractPluginParameter&) override { apply_(value); }

private:
    std::function<void(T)> apply_;
};

// Owns the bindings of one object; each is registered with its parameter as it is made.
class ParameterBindings {
public:
    template <typename T, typename F> void bind(TypedPluginParameter<T>& parameter, F&& apply) {
        auto binding = std::make_unique<Holder<T>>(std::function<void(T)>(std::forward<F>(apply)));
        parameter.addValueListener(binding->binding);
        bindings_.push_back(std::move(binding));
    }

private:
    struct Base {
        virtual ~Base() = default;
    };
    template <typename T> struct Holder : Base {
        explicit Holder(std::function<void(T)> apply) : binding(std::move(apply)) {}
        ParameterBinding<T> binding;
    };
    std::vector<std::unique_ptr<Base>> bindings_;
};
