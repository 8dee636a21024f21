// The commands that make images from outside the program's files: a grab of the frame being
// drawn, a picture the user chooses, and printing an image (engine/commands/image_acquire.cpp).
#pragma once

namespace ZYR {

void GetImage(int id, float x, float y, float width, float height);
int GetImage(float x, float y, float width, float height);
void PrintImage(int id, float size);
int ShowChooseImageScreen();
int IsChoosingImage();
int GetChosenImage();

}  // namespace ZYR
