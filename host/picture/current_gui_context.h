// Makes a Dear ImGui context current for a scope and puts the previous one back afterwards.
#pragma once

#include <imgui.h>

namespace korvel::picture {

class CurrentGuiContext {
public:
    explicit CurrentGuiContext(ImGuiContext* context);
    ~CurrentGuiContext();
    CurrentGuiContext(const CurrentGuiContext&) = delete;
    CurrentGuiContext& operator=(const CurrentGuiContext&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace korvel::picture
