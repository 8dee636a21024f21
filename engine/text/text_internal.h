// What cText needs from the text system: the list of every text, and the bookkeeping that keeps
// default font images alive while glyphs may still show them.
#pragma once

namespace ZYR {

class cImage;
class cText;

namespace TextSystem {

void LinkText(cText* text);
void UnlinkText(cText* text);
// Frees the replaced default fonts that no text shows any more.
void SweepRetiredDefaults();
// `image` is being destroyed: texts that show it as a default font let go of it, and if it is a
// current default the built-in one is loaded in its place. Safe to call more than once.
void DefaultImageGone(cImage* image);

}  // namespace TextSystem
}  // namespace ZYR
