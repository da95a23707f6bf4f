// The control window: the seven game events as buttons, the online game and its players.
#include "host/gui/host_controls.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>

#include "host/core/game_events.h"
#include "host/core/host_state.h"
#include "host/session/plugin_session.h"

namespace korvel::gui {

namespace {

// presetTeams cycles through these names, so beyond eight players they repeat.
constexpr std::array<const char*, 8> kPresetNames{"Alpha", "Bravo",   "Charlie", "Delta",
                                                  "Echo",  "Foxtrot", "Golf",    "Hotel"};

// An int field whose value is kept within limits the type can hold.
bool editCount(const char* id, int& value, int minimum, int maximum) {
    // A width of -1 fills the table cell.
    ImGui::SetNextItemWidth(-1.0F);
    // Edits a copy, so a typed value out of range never reaches the caller unclamped. Step 0 shows
    // no +/- buttons.
    int edited = value;
    // Unchanged input leaves value as it was and reports false.
    if (!ImGui::InputInt(id, &edited, 0, 0)) return false;
    value = std::clamp(edited, minimum, maximum);
    return true;
}

}  // namespace

// Players alternate between teams 0 and 1, so each side gets playersPerSide; playersPerSide of
// zero or less gives an empty list. Statistics come from the index. For example, i=4 is Echo, team
// 0, goals 1, assists 1, saves 0, shots 2.
std::vector<core::Player> presetTeams(int playersPerSide) {
    std::vector<core::Player> players;
    for (int i = 0; i < playersPerSide * 2; ++i) {
        core::Player player;
        player.name = kPresetNames[static_cast<std::size_t>(i) % kPresetNames.size()];
        player.team = static_cast<std::uint8_t>(i % 2);
        player.goals = i % 3;
        player.assists = (i + 1) % 2;
        player.saves = i % 4 == 1 ? 2 : 0;
        // Shots always exceed goals.
        player.shots = player.goals + i % 2 + 1;
        players.push_back(player);
    }
    return players;
}

// Keeps pointers only: the HostState and PluginSession must outlive these controls.
HostControls::HostControls(core::HostState& host, session::PluginSession& session) : host_(&host), session_(&session) {}

void HostControls::draw() {
    if (hidden_) return;
    // FirstUseEver places the window only the first time, then keeps where the user moved it.
    ImGui::SetNextWindowPos(ImVec2(10.0F, 10.0F), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(560.0F, 380.0F), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Host controls")) {
        drawEvents();
        ImGui::Separator();
        drawPlayers();
    }
    // End is called whether or not Begin returned true.
    ImGui::End();
}

void HostControls::drawEvents() {
    // The checkbox edits a copy; the match changes only on a click.
    bool online = host_->match().online();
    if (ImGui::Checkbox("Online game", &online)) host_->match().setOnline(online);
    ImGui::SameLine();
    ImGui::Text("overlay registrations: %zu", session_->game().drawableCount());
    ImGui::SameLine();
    ImGui::Checkbox("Hide (F1)", &hidden_);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Hide this window; F1 brings it back");
    for (std::size_t i = 0; i < core::kGameEvents.size(); ++i) {
        const auto& event = core::kGameEvents[i];
        const std::string label(event.alias);
        // Four buttons to a row: every fourth starts a new line.
        if (i % 4 != 0) ImGui::SameLine();
        if (ImGui::Button(label.c_str())) {
            session_->fireEvent(event.path);
            lastEvent_ = label;
        }
        // %.*s prints the path by its length, so it needs no terminating NUL.
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%.*s", static_cast<int>(event.path.size()), event.path.data());
    }
    if (!lastEvent_.empty()) ImGui::TextDisabled("last event: %s", lastEvent_.c_str());
}

void HostControls::drawPlayers() {
    // Edits a copy of the list and writes it back at most once a frame, only when something
    // changed.
    std::vector<core::Player> players = host_->match().players();
    bool changed = false;
    for (const int side : {1, 2, 3}) {
        const std::string label = std::to_string(side) + "v" + std::to_string(side);
        if (side > 1) ImGui::SameLine();
        // Each preset button replaces the whole list with n a side.
        if (ImGui::Button(label.c_str())) {
            players = presetTeams(side);
            changed = true;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Add player")) {
        core::Player player;
        player.name = "Player " + std::to_string(players.size() + 1);
        // New players alternate teams by the list's size, as the presets do.
        player.team = static_cast<std::uint8_t>(players.size() % 2);
        players.push_back(player);
        changed = true;
    }

    constexpr int kColumns = 7;
    const ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp;
    // size() stands for none removed. Removal waits until the table is drawn, so row indices stay
    // valid while rows are drawn.
    std::size_t removed = players.size();
    if (ImGui::BeginTable("players", kColumns, flags)) {
        for (const char* heading : {"name", "team", "goals", "assists", "saves", "shots", ""}) {
            // The name column is the only heading starting with 'n' and gets three times the
            // stretch weight.
            ImGui::TableSetupColumn(heading, 0, heading[0] == 'n' ? 3.0F : 1.0F);
        }
        ImGui::TableHeadersRow();
        for (std::size_t i = 0; i < players.size(); ++i) {
            core::Player& player = players[i];
            // Row IDs keep each row's widgets apart, since every row reuses the same ## labels.
            ImGui::PushID(static_cast<int>(i));
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-1.0F);
            changed |= ImGui::InputText("##name", &player.name);
            ImGui::TableNextColumn();
            int team = player.team;
            // Edited as an int clamped to 0..255, so it fits the uint8_t team.
            if (editCount("##team", team, 0, 255)) {
                player.team = static_cast<std::uint8_t>(team);
                changed = true;
            }
            const std::array<int*, 4> counts{&player.goals, &player.assists, &player.saves, &player.shots};
            for (std::size_t column = 0; column < counts.size(); ++column) {
                ImGui::TableNextColumn();
                // The four count fields share the label ##count; the column ID keeps them apart.
                ImGui::PushID(static_cast<int>(column));
                changed |= editCount("##count", *counts[column], 0, 9999);
                ImGui::PopID();
            }
            ImGui::TableNextColumn();
            if (ImGui::SmallButton("remove")) removed = i;
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (removed < players.size()) {
        players.erase(players.begin() + static_cast<std::ptrdiff_t>(removed));
        changed = true;
    }
    // The match sees one update carrying every change of this frame.
    if (changed) host_->match().setPlayers(std::move(players));
}

}  // namespace korvel::gui
