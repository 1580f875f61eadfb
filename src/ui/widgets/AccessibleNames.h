#pragma once
// Names for the screen reader: every control of a window that takes the
// focus and that Qt cannot name from its own caption (a button's or check
// box's text, a label's buddy) is named after what the customer sees
// beside it: its hint, its placeholder text, the label just before it in
// its row, or the group it sits in.
//
// Throws: nothing but std::bad_alloc.

class QWidget;

namespace tonvel {

// Names the unnamed focusable controls of `window` that can be named so.
void NameUnnamedControls(QWidget& window);

} // namespace tonvel
