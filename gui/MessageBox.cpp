/*
 * A modal box of text and buttons drawn over the whole editor. show pushes it onto the root's
 * modal stack with focus; box and buttonRect derive its layout from its bounds on every call, and
 * mouse, keys and answer all end in choose. choose acts once, removes the box and posts the Done
 * callback with the answer. showMessage uses a native box when asked and a native window exists,
 * and otherwise this one.
 */
#include "gui/MessageBox.h"

#include "gui/RootControl.h"
#include "gui/TextLayout.h"
#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

constexpr float kBoxWidth = 340.0f;
constexpr float kButtonWidth = 76.0f;
constexpr float kButtonHeight = 24.0f;
constexpr float kButtonGap = 8.0f;
constexpr float kLineHeight = 16.0f;
constexpr float kMargin = 16.0f;

TextStyle bodyStyle() {
    TextStyle s;
    s.size = theme::valueSize;
    s.color = theme::text;
    return s;
}

const char* label(MessageBox::Answer answer) {
    switch (answer) {
    case MessageBox::Answer::Ok:
        return "OK";
    case MessageBox::Answer::Cancel:
        return "Cancel";
    case MessageBox::Answer::Yes:
        return "Yes";
    case MessageBox::Answer::No:
        return "No";
    }
    return "";
}

// Ok and Yes are the primary answers: drawn filled, and the only ones that reach an onOk callback.
bool affirmative(MessageBox::Answer answer) {
    return answer == MessageBox::Answer::Ok || answer == MessageBox::Answer::Yes;
}

} // namespace

MessageBox::MessageBox(std::string title, std::string text, Buttons buttons, Done done)
    : title_(std::move(title)), text_(std::move(text)), buttons_(buttons), done_(std::move(done)) {
    // The affirmative answer is the rightmost button and the one Enter chooses.
    highlight_ = int(answers().size()) - 1;
}

// The box covers the whole root, so its paint dims the editor and it catches every click; taking
// focus sends keys to onKey. The constructor is private, hence new.
MessageBox& MessageBox::show(RootControl& root, std::string title, std::string text, Buttons buttons, Done done) {
    auto box = std::unique_ptr<MessageBox>(new MessageBox(std::move(title), std::move(text), buttons, std::move(done)));
    box->setBounds(root.localBounds());
    MessageBox& shown = static_cast<MessageBox&>(root.pushModal(std::move(box)));
    shown.takeFocus();
    return shown;
}

// An empty onOk gives an empty Done, so choose posts nothing.
MessageBox& MessageBox::show(RootControl& root, std::string title, std::string text, Buttons buttons,
                             std::function<void()> onOk) {
    Done done;
    if (onOk)
        done = [onOk = std::move(onOk)](Answer answer) {
            if (affirmative(answer)) onOk();
        };
    return show(root, std::move(title), std::move(text), buttons, std::move(done));
}

// Left to right: the negative answer first, the affirmative one last.
std::vector<MessageBox::Answer> MessageBox::answers() const {
    switch (buttons_) {
    case Buttons::Ok:
        return {Answer::Ok};
    case Buttons::OkCancel:
        return {Answer::Cancel, Answer::Ok};
    case Buttons::YesNo:
        return {Answer::No, Answer::Yes};
    }
    return {Answer::Ok};
}

std::vector<std::string> MessageBox::lines(float width) const {
    return wrapText(text_, bodyStyle(), width);
}

// Width is 340, or the root's width less 24 when that is narrower. Height stacks the margins, a
// 22-pixel title, 16 per wrapped line and the buttons: three lines give 16 + 22 + 48 + 16 + 24 +
// 16 = 142. The box is centred and rounded to whole pixels.
Rect MessageBox::box() const {
    const float width = std::min(kBoxWidth, bounds().width - 24.0f);
    const float height = kMargin + 22.0f + float(lines(width - 2 * kMargin).size()) * kLineHeight + kMargin +
                         kButtonHeight + kMargin;
    return {std::round((bounds().width - width) * 0.5f), std::round((bounds().height - height) * 0.5f), width, height};
}

// Buttons align right, each placed by how many follow it. In a 340-wide box at x 0, Ok sits at 340
// − 16 − 76 = 248 and Cancel 84 further left at 164. An answer not in the set gives an empty
// rectangle.
Rect MessageBox::buttonRect(Answer answer) const {
    const Rect b = box();
    const std::vector<Answer> all = answers();
    const auto at = std::find(all.begin(), all.end(), answer);
    if (at == all.end()) return {};
    const float fromRight = float(all.end() - at - 1);
    return {b.right() - kMargin - kButtonWidth - fromRight * (kButtonWidth + kButtonGap),
            b.bottom() - kMargin - kButtonHeight, kButtonWidth, kButtonHeight};
}

// Layout is recomputed from the bounds at each paint, so a resize needs only a repaint.
void MessageBox::layout() {
    invalidate();
}

void MessageBox::paint(Canvas& canvas) {
    canvas.fillRect(localBounds(), Color{0, 0, 0, 140});
    const Rect b = box();
    canvas.fillRoundedRect(b, 6.0f, theme::panel);
    StrokeStyle outline;
    canvas.strokeRoundedRect(b.inset(0.5f), 6.0f, outline, theme::hairline);
    TextStyle header;
    header.size = theme::headerSize;
    header.face = Font::Face::SemiBold;
    header.color = theme::text;
    canvas.drawText(title_, {b.x + kMargin, b.y + 12.0f, b.width - 2 * kMargin, 20.0f}, header, HAlign::Left);
    float y = b.y + kMargin + 22.0f + 11.0f;
    for (const std::string& line : lines(b.width - 2 * kMargin)) {
        canvas.drawText(line, {b.x + kMargin, y}, bodyStyle());
        y += kLineHeight;
    }
    TextStyle text = bodyStyle();
    text.face = Font::Face::SemiBold;
    const std::vector<Answer> all = answers();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Rect button = buttonRect(all[i]);
        const bool primary = affirmative(all[i]);
        // The primary button is filled in the text colour, with its caption in the background
        // colour.
        canvas.fillRoundedRect(button, 4.0f, primary ? theme::text : theme::raised);
        TextStyle buttonText = text;
        if (primary) buttonText.color = theme::background;
        canvas.drawText(label(all[i]), button, buttonText, HAlign::Center);
        if (int(i) == highlight_ && all.size() > 1) {
            // The keyboard's place: a ring just outside the button.
            StrokeStyle ring;
            ring.width = 1.5f;
            canvas.strokeRoundedRect(button.inset(-2.5f), 6.0f, ring, theme::filterColors[1]);
        }
    }
}

// Clicks beside the buttons do nothing: the box stays until it is answered.
bool MessageBox::onMouseDown(const MouseEvent& event) {
    for (Answer a : answers())
        if (buttonRect(a).contains(event.position)) {
            choose(a);
            break;
        }
    return false;
}

bool MessageBox::onKey(const KeyEvent& event) {
    const std::vector<Answer> all = answers();
    const int count = int(all.size());
    // Moves wrap: with two buttons, 1 + 1 gives 0 and 0 − 1 gives 1.
    const auto move = [&](int step) {
        highlight_ = (highlight_ + step + count) % count;
        invalidate();
    };
    switch (event.key) {
    // Escape picks the leftmost answer, Cancel or No; with a single button that is Ok.
    case Key::Escape:
        choose(buttons_ == Buttons::Ok ? Answer::Ok : all.front());
        return true;
    case Key::Left:
        move(-1);
        return true;
    case Key::Right:
        move(1);
        return true;
    case Key::Character:
        break;
    // Other keys are consumed, so nothing behind the box sees them.
    default:
        return true;
    }
    const char32_t c = event.character;
    // Enter or Space takes the highlighted button, Tab moves like the arrows (Shift-Tab
    // backwards), and y or n answers a Yes/No box directly.
    if (c == '\r' || c == '\n' || c == ' ')
        choose(all[std::size_t(highlight_)]);
    else if (c == '\t')
        move((event.modifiers & Modifier::Shift) ? -1 : 1);
    else if (buttons_ == Buttons::YesNo && (c == 'y' || c == 'Y'))
        choose(Answer::Yes);
    else if (buttons_ == Buttons::YesNo && (c == 'n' || c == 'N'))
        choose(Answer::No);
    return true;
}

// yes takes the last (affirmative) answer, no the first.
void MessageBox::answer(bool yes) {
    const std::vector<Answer> all = answers();
    choose(yes ? all.back() : all.front());
}

// The callback is moved out so it runs at most once; a box with no root returns without calling
// it. Focus is cleared before removal, and the callback with its answer is posted, so it runs
// after the current event without reading the box.
void MessageBox::choose(Answer answer) {
    if (answered_) return;
    answered_ = true;
    Done done = std::move(done_);
    RootControl* r = root();
    if (!r) return;
    if (r->focus() == this) r->setFocus(nullptr);
    r->removeModal(*this);
    if (done) r->post([done = std::move(done), answer] { done(answer); });
}

// The in-editor box is used unless native is preferred and the host reports a native window; owner
// 0 also covers a missing host.
void showMessage(RootControl& root, std::string title, std::string text, MessageBox::Buttons buttons,
                 MessageBox::Done done, bool preferNative) {
    ViewHost* host = root.host();
    const std::uintptr_t owner = host ? host->nativeWindow() : 0;
    if (!preferNative || owner == 0) {
        MessageBox::show(root, std::move(title), std::move(text), buttons, std::move(done));
        return;
    }
    // A native box waits for its answer in a loop of its own: never inside the caller's event.
    root.post([&root, owner, title = std::move(title), text = std::move(text), buttons, done = std::move(done)] {
        // An empty answer from the native box falls back to the in-editor box with the same texts
        // and callback.
        if (const std::optional<MessageBox::Answer> answer = showNativeMessageBox(owner, title, text, buttons)) {
            if (done) done(*answer);
            return;
        }
        MessageBox::show(root, title, text, buttons, done);
    });
}

} // namespace gui
