/*
 * Two fixed word tables and the choice between them by device language. Each table is built on the
 * first call that needs it and then shared, so callers get a reference that stays valid until the
 * process exits and can copy the words from it, as WordPool does when it refills.
 */
#include "modules/WordLists.h"

#include "modules/GlyphMetrics.h"

const std::vector<std::string>& WordLists::french() {
    // Accents are left out, as in "elephant" and "etoile", because only the letters a to z have
    // glyphs. No word appears twice; a repeated one would be drawn twice per round by WordPool.
    static const std::vector<std::string> words = {
        "ananas", "avion",  "alligator",  "bateau", "bouteille", "baleine",   "cactus", "canard",
        "chat",   "chien",  "dauphin",    "dragon", "domino",    "elephant",  "etoile", "fleur",
        "fil",    "girafe", "grenouille", "hache",  "hibou",     "igloo",     "iris",   "judo",
        "koala",  "kiwi",   "limace",     "lampe",  "lion",      "maison",    "moto",   "narval",
        "nid",    "ours",   "or",         "panda",  "piano",     "pirate",    "pomme",  "quad",
        "quille", "requin", "renard",     "sac",    "serpent",   "tapis",     "tortue", "timbre",
        "usine",  "urubu",  "voiture",    "wapiti", "wallaby",   "xylophone", "yak",    "yoyo",
        "zoo",
    };
    return words;
}

const std::vector<std::string>& WordLists::english() {
    static const std::vector<std::string> words = {
        "alligator", "apple", "boat",    "bottle",  "bike",    "bear",      "bag",       "cactus",
        "cat",       "car",   "dolphin", "dragon",  "domino",  "duck",      "dog",       "elephant",
        "flower",    "frog",  "fox",     "factory", "giraffe", "gold",      "house",     "igloo",
        "iris",      "judo",  "koala",   "kiwi",    "lamp",    "lion",      "mat",       "narwhal",
        "nest",      "owl",   "panda",   "piano",   "pirate",  "pineapple", "plane",     "quad",
        "red",       "radio", "snake",   "star",    "slug",    "shark",     "stamp",     "turtle",
        "thread",    "ufo",   "vulture", "wapiti",  "wallaby", "whale",     "xylophone", "yak",
        "yoyo",      "zoo",
    };
    return words;
}

// The language is asked on each call and not remembered here.
const std::vector<std::string>& WordLists::forDevice() {
    return GlyphMetrics::isFrenchDevice() ? french() : english();
}
