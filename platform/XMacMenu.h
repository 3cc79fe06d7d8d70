#pragma once
// The menus of the platform bridge live with the framework, whose menu-bar
// manager, directors and desktop use them (framework/MacMenu.h); this header
// names them here too.
#include "framework/Bartender.h"
#include "framework/MacMenu.h"
#include "framework/MenuTarget.h"
#include "framework/PopupMenu.h"
