// The catalogue in contact-sheet order.
#include "assetgen/Catalogue.h"

namespace assetgen {

Catalogue buildCatalogue(const Fonts& fonts) {
    Catalogue out;
    addBoardPictures(out);
    addToolPictures(out, fonts);
    addBrushPictures(out);
    addMathPictures(out, fonts);
    addSettingsPictures(out, fonts);
    addGlyphPictures(out, fonts);
    return out;
}

} // namespace assetgen
