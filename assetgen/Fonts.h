// The three faces the pictures are drawn with: the label font (the one every label of
// the app uses), a joined script for cursive models and a print face for beginners.
#pragma once

#include "assetgen/Typeface.h"

namespace assetgen {

struct Fonts {
    const Typeface& label;
    const Typeface& cursive;
    const Typeface& print;
};

} // namespace assetgen
