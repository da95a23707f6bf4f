// The online game as the host stands it in: whether one is under way, and its players.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvel::core {

struct Player {
    std::string name;       // narrow text, bytes as the game delivers them
    std::uint8_t team = 0;  // 0 and 1 play; anything else is on neither team
    int goals = 0;
    int assists = 0;
    int saves = 0;
    int shots = 0;
};

struct PlayerArray {
    std::vector<Player> players;
};

class Match {
public:
    Match();

    bool online() const { return online_; }
    void setOnline(bool online) { online_ = online; }

    void setPlayers(std::vector<Player> players);
    // Arrays handed to modules stay as they were; changes go to a fresh copy.
    std::vector<Player>& editPlayers();
    const std::vector<Player>& players() const { return array_->players; }
    std::shared_ptr<const PlayerArray> share() const { return array_; }
    // The array as modules already hold it, changed under them as the game's own array can change
    // between two reads of one frame. Only while no player handle is alive: those point into it.
    std::vector<Player>& editHeldPlayers() { return array_->players; }

private:
    bool online_ = false;
    std::shared_ptr<PlayerArray> array_;
};

}  // namespace korvel::core
