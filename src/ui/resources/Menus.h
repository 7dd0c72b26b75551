// SPDX-License-Identifier: MIT
// Menus 128 (no program window open) and 129 (a program window open), the accelerator
// table 128 and the order of toolbar 128.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace tarnek::res {

inline constexpr int kMenuNoDocument = 128;
inline constexpr int kMenuDocument = 129;

struct MenuItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    int id = 0;
    std::string_view text;
    std::vector<MenuItem> items;  // a popup's entries
};

// The top-level popups of a menu resource; empty for an unknown number.
const std::vector<MenuItem>& Menu(int resourceId);

// The menu text a command carries in menu 129 (or 128), empty when it has no menu item.
std::string_view MenuTextOf(int commandId);

struct Accelerator {
    std::string_view keys;  // "Ctrl+Shift+C", "F10", "Ctrl+Break"
    int commandId;
};
std::span<const Accelerator> Accelerators();

// Toolbar 128 from left to right; 0 is a separator.
std::span<const int> ToolbarButtons();

}  // namespace tarnek::res
