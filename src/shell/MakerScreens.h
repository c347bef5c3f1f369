#pragma once

#include "ui/UIViewPath.h"

// The templates of the maker edition's sign-in screens, which the screen table does not hold.
struct MakerScreens {
    static inline const UIViewPath LoginUI{"LobbyUI", "LoginUI"};
    static inline const UIViewPath RegisterUI{"LobbyUI", "RegisterUI"};
    static inline const UIViewPath AgreeUI{"LobbyUI", "AgreeUI"};
    static inline const UIViewPath RoleUI{"LobbyUI", "RoleUI"};
};
