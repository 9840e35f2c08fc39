// The message box drawn in the editor: every kind of box answered by each key and by the mouse, the answer
// arriving after the box closed, and the box chosen by showMessage when no native one is wanted or possible.
#include "gui/MessageBox.h"
#include "gui/RootControl.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace gui;
using namespace guitest;
using Answer = MessageBox::Answer;
using Buttons = MessageBox::Buttons;

// Each case opens a fresh box on a new root, so focus and answers never carry over, and feeds its
// keys in order; the expected answer follows the focus, which starts on Ok in an OkCancel box and
// on Yes in a YesNo box.
TEST(MessageBox, KeysAnswerEveryKindOfBox) {
    struct Case {
        Buttons buttons;
        std::vector<KeyEvent> keys;
        Answer answer;
    };
    // Letter keys are matched without regard to case: 'Y' and 'n' both act. Back-tab is the tab
    // character with Modifier::Shift, not a separate key.
    const KeyEvent enter{Key::Character, '\r', 0}, space{Key::Character, ' ', 0}, escape{Key::Escape, 0, 0},
        left{Key::Left, 0, 0}, right{Key::Right, 0, 0}, tab{Key::Character, '\t', 0},
        backTab{Key::Character, '\t', Modifier::Shift}, yes{Key::Character, 'Y', 0}, no{Key::Character, 'n', 0},
        other{Key::Character, 'q', 0};
    // Left, tab and back-tab move focus off the affirmative, a second tab wraps back to it, and
    // right returns to it. In a YesNo box a letter answers at once whatever has focus; in an
    // OkCancel box 'Y' and 'q' do nothing, and the final Enter gives Ok.
    const Case cases[] = {
        {Buttons::Ok, {enter}, Answer::Ok},
        {Buttons::Ok, {escape}, Answer::Ok},
        {Buttons::OkCancel, {enter}, Answer::Ok},
        {Buttons::OkCancel, {space}, Answer::Ok},
        {Buttons::OkCancel, {escape}, Answer::Cancel},
        {Buttons::OkCancel, {left, enter}, Answer::Cancel},
        {Buttons::OkCancel, {tab, enter}, Answer::Cancel},
        {Buttons::OkCancel, {tab, tab, enter}, Answer::Ok},
        {Buttons::OkCancel, {yes, other, enter}, Answer::Ok},
        {Buttons::YesNo, {enter}, Answer::Yes},
        {Buttons::YesNo, {escape}, Answer::No},
        {Buttons::YesNo, {no}, Answer::No},
        {Buttons::YesNo, {left, yes}, Answer::Yes},
        {Buttons::YesNo, {backTab, right, enter}, Answer::Yes},
        {Buttons::YesNo, {left, space}, Answer::No},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        RootControl root({400.0f, 300.0f});
        std::vector<Answer> answers;
        MessageBox::show(root, "Save", "Are you sure?", c.buttons, [&](Answer a) { answers.push_back(a); });
        for (const KeyEvent& k : c.keys) {
            // Checked before every key, so any key that is not the last must leave the box
            // unanswered; this is what proves 'Y' and 'q' inert in an OkCancel box.
            EXPECT_TRUE(answers.empty()) << "case " << i;
            root.key(k);
        }
        // Exactly one answer: the callback runs once, and not again for keys after it.
        EXPECT_EQ(answers, std::vector<Answer>{c.answer}) << "case " << i;
        // Answering also closes the box.
        EXPECT_FALSE(root.hasModal()) << "case " << i;
    }
}

TEST(MessageBox, ButtonsAnswerWhenClickedAndTheBoxTakesEveryOtherClick) {
    RootControl root({640.0f, 317.0f});
    int underneath = 0;
    // Claims every mouse-down it receives and counts it, so a count of 0 shows the box took the
    // clicks.
    struct Below : Control {
        int& clicks;
        explicit Below(int& c) : clicks(c) {}
        bool onMouseDown(const MouseEvent&) override {
            ++clicks;
            return true;
        }
    };
    root.make<Below>(underneath).setBounds(root.localBounds());
    for (Answer chosen : {Answer::Yes, Answer::No}) {
        std::vector<Answer> answers;
        MessageBox& box = MessageBox::show(root, "Restore Factory Presets", "Are you sure?", Buttons::YesNo,
                                           [&](Answer a) { answers.push_back(a); });
        // Buttons are listed left to right, so No comes before Yes.
        EXPECT_EQ(box.answers(), (std::vector<Answer>{Answer::No, Answer::Yes}));
        EXPECT_LT(box.buttonRect(Answer::No).x, box.buttonRect(Answer::Yes).x) << "the affirmative is rightmost";
        // A button the box does not have gives an empty rectangle.
        EXPECT_TRUE(box.buttonRect(Answer::Ok).isEmpty());
        // A click at the corner lies outside the box: it must neither answer nor reach the control
        // underneath.
        click(root, {5.0f, 5.0f});
        EXPECT_TRUE(answers.empty());
        click(root, box.buttonRect(chosen).center());
        EXPECT_EQ(answers, std::vector<Answer>{chosen});
    }
    // Two boxes were each clicked twice, and the control underneath saw none of those clicks.
    EXPECT_EQ(underneath, 0) << "nothing under a box is reachable";
    click(root, {5.0f, 5.0f});
    EXPECT_EQ(underneath, 1);
}

TEST(MessageBox, TheOkOnlyActionRunsAfterTheBoxClosed) {
    RootControl root({400.0f, 300.0f});
    int oks = 0;
    // Starts true, so the last check fails unless the action ran and found no modal open.
    bool modalDuringAction = true;
    MessageBox::show(root, "Save", "Are you sure?", Buttons::OkCancel, [&] {
        ++oks;
        modalDuringAction = root.hasModal();
    });
    // Escape answers Cancel, so the no-argument action does not run.
    key(root, Key::Escape);
    EXPECT_EQ(oks, 0);
    MessageBox::show(root, "Save", "Are you sure?", Buttons::OkCancel, [&] {
        ++oks;
        modalDuringAction = root.hasModal();
    });
    type(root, "\r");
    EXPECT_EQ(oks, 1);
    EXPECT_FALSE(modalDuringAction);
}

TEST(MessageBox, ShowMessageDrawsTheBoxWithoutANativeWindow) {
    RootControl root({400.0f, 300.0f});
    std::vector<Answer> answers;
    showMessage(root, "Information", "The preset file could not be opened.", Buttons::Ok,
                [&](Answer a) { answers.push_back(a); });
    MessageBox* box = nullptr;
    // The box is found among the root's children by type; if several match, the last one is kept.
    for (const auto& child : root.children())
        if (auto* b = dynamic_cast<MessageBox*>(child.get())) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "The preset file could not be opened.");
    type(root, "\r");
    EXPECT_EQ(answers, std::vector<Answer>{Answer::Ok});
}

} // namespace
