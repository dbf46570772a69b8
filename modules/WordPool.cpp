/*
 * Holds a shrinking copy of a word list: draw and take remove words from it, giveBack appends one.
 */
#include "modules/WordPool.h"

#include "modules/Modules.h"

#include <algorithm>

std::string WordPool::draw(const std::vector<std::string>& words) {
    if (pool_.empty()) {
        pool_ = words;
    }
    // Still empty after the refill means an empty list; going on would make size() - 1 wrap
    // around.
    if (pool_.empty()) {
        return {};
    }
    unsigned i = Modules::rand_interval(0, static_cast<unsigned>(pool_.size() - 1));
    std::string word = std::move(pool_[i]);
    pool_.erase(pool_.begin() + i);
    return word;
}

void WordPool::take(const std::vector<std::string>& words, const std::string& word) {
    if (pool_.empty()) {
        pool_ = words;
    }
    auto at = std::find(pool_.begin(), pool_.end(), word);
    if (at != pool_.end()) {
        pool_.erase(at);
    }
}

// After the last draw this leaves a pool of one, so that word comes next, before any refill.
void WordPool::giveBack(std::string word) {
    if (!word.empty() && std::find(pool_.begin(), pool_.end(), word) == pool_.end()) {
        pool_.push_back(std::move(word));
    }
}
