// The online game and its player array.
#include "host/core/match.h"

namespace korvel::core {

Match::Match() : array_(std::make_shared<PlayerArray>()) {}

void Match::setPlayers(std::vector<Player> players) {
    array_ = std::make_shared<PlayerArray>(PlayerArray{std::move(players)});
}

std::vector<Player>& Match::editPlayers() {
    if (array_.use_count() > 1) array_ = std::make_shared<PlayerArray>(*array_);
    return array_->players;
}

}  // namespace korvel::core
