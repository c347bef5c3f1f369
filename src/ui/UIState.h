#pragma once

// Whether the home scene or a ride is open.
enum class UIState { Home = 0, Game = 1 };
