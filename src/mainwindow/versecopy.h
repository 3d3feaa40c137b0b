#ifndef QUORVANE_VERSECOPY_H
#define QUORVANE_VERSECOPY_H

#include <QList>
#include <QString>

class BibleElement;

// The plain text that goes to the clipboard when a reader copies from the text: the words, then
// the reference and the translation they come from, so that a verse sent on says where it is.
// Every copy, a verse, a passage or a chapter, ends with its reference, as a quotation is cited
// after it: the words come first where it is pasted, and the last line is always the place.
namespace VerseCopy {

// The translation's short name, as readers cite it.
QString translation();

// "For God so loved ...\nJohn 3:16 (WEB)"
QString verse(const BibleElement* p_Verse);
// Each verse on a line of its own, led by its number, then "John 3 (WEB)".
QString chapter(const BibleElement* p_Chapter);
// Each verse led by its number (chapter and verse where the passage crosses a chapter), then
// the passage's reference: "4 Love is patient ...\n...\n1 Corinthians 13:4-7 (WEB)".
QString passage(const QList<BibleElement*>& p_Verses, const QString& p_Reference);

} // namespace VerseCopy

#endif // QUORVANE_VERSECOPY_H
