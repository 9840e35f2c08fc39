// The editor's top bar: the product's name and the current preset's name, faded while the preset is
// modified.
#pragma once

#include "gui/Control.h"

#include <string>

class TopBar : public gui::Control {
public:
    TopBar();
    void setPreset(std::string name, bool modified);
    const std::string& presetName() const { return presetName_; }
    bool presetModified() const { return modified_; }
    // The opacity of a modified preset's name: 160/255 of the normal one, in the integers the editor uses.
    static int modifiedOpacity(int opacity);

    void layout() override;
    void paint(gui::Canvas& canvas) override;
    gui::Rect presetField() const;

private:
    std::string presetName_;
    bool modified_ = false;
};
