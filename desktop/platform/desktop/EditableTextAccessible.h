#pragma once
// The text field's editor as a screen reader meets it: an editable text
// with the Text and EditableText interfaces, so that a screen reader (or a
// braille display) can read, select and change the text. Qt Quick 6.4 gives
// a TextEdit the Text interface only. A change made this way sets the
// editor's text, which the field takes as typing.
//
//   installEditableTextAccessible();   // once, before the window loads
//
// It stands in for Qt Quick's own interface for every plain TextEdit (the
// one-line field's editor is the app's only one): role, name and states as
// Qt gives them, from the item and its Accessible attached properties.

namespace platform {

void installEditableTextAccessible();

} // namespace platform
