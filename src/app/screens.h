#pragma once

// Registers the factory of every screen this build has with the ScreenRegistry; the main
// window enables the menu items of registered screens only.
void registerScreens();
