// The letter scroller: the first scene of the show.
#pragma once

#include <string_view>

// Runs the scene until StopRequested is set or PlayerTicks passes 25000.
void RunScrollerScene(std::string_view text);
