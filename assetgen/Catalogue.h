// Every picture the app loads by name, gathered from the drawing areas.
#pragma once

#include "assetgen/Fonts.h"
#include "assetgen/Picture.h"

namespace assetgen {

Catalogue buildCatalogue(const Fonts& fonts);

void addBoardPictures(Catalogue& out);
void addToolPictures(Catalogue& out, const Fonts& fonts);
void addBrushPictures(Catalogue& out);
void addGlyphPictures(Catalogue& out, const Fonts& fonts);
void addMathPictures(Catalogue& out, const Fonts& fonts);
void addSettingsPictures(Catalogue& out, const Fonts& fonts);

} // namespace assetgen
