// Draws words at random so that every word of the list is shown once before any word
// comes back; the pool refills from the list, in list order, once it is empty.
#pragma once

#include <string>
#include <vector>

class WordPool {
public:
    // Empty only when the list is.
    std::string draw(const std::vector<std::string>& words);
    // Takes a given word out of the pool as if it had been drawn, refilling an empty
    // pool first; a word no longer in the pool leaves it as it is.
    void take(const std::vector<std::string>& words, const std::string& word);
    // Puts a drawn word back, as one that was never shown.
    void giveBack(std::string word);
    // Words not yet drawn since the pool was last filled.
    size_t remaining() const { return pool_.size(); }

private:
    std::vector<std::string> pool_;
};
