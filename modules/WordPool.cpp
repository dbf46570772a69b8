#include "modules/WordPool.h"

#include "modules/Modules.h"

std::string WordPool::draw(const std::vector<std::string>& words) {
    if (pool_.empty()) {
        pool_ = words;
    }
    if (pool_.empty()) {
        return {};
    }
    unsigned i = Modules::rand_interval(0, static_cast<unsigned>(pool_.size() - 1));
    std::string word = std::move(pool_[i]);
    pool_.erase(pool_.begin() + i);
    return word;
}
