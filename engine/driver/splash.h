// The start-up splash: a picture the application ships as "/ZYRSplash.png", shown while the
// engine starts and kept on screen until the second front pass of the frame.
#pragma once

namespace ZYR {

// When the file exists: fixes the display aspect to 1, sets the virtual resolution to the
// picture's size, allows only the orientations of its shape, reports "Displayed Splash Screen",
// shows it for two presents and a second, and leaves it in the sprite manager. Without the file
// it only presents twice. False when no splash is shown.
bool ShowSplashScreen();
// Deletes the splash sprite and its picture, if shown.
void RemoveSplashScreen();

}  // namespace ZYR
