#ifndef QUORVANE_TYPEDPHRASE_H
#define QUORVANE_TYPEDPHRASE_H

#include <QString>

// What a typed or pasted text is searched for, read before the matching rule reads it as a
// pattern. Readers type a phrase in keyboard quotation marks, as every search box they know
// reads it, and paste passages with their line breaks:
//
// - a text that begins and ends with a keyboard double quotation mark (") and holds none
//   between them is the phrase inside ("my shepherd" is my shepherd); spaces outside the marks
//   are no part of it. An escaped mark (\") inside stays the character it names; a lone or an
//   inner mark keeps its meaning as a character of the text ("Let there be light).
// - a run of white space that holds a line break or a tab stands for one space, as typed; at
//   either end of the text, where a pasted line ends, it is dropped. Runs of spaces alone (a
//   no-break space among them), and an escaped white-space character, stay as they are.
//
// The result is still a pattern in the search's own syntax.
QString typedPhrase(const QString& p_Typed);

#endif // QUORVANE_TYPEDPHRASE_H
