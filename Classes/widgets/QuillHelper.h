#pragma once
// Makes the game's ordinary buttons: a control button from a normal and a
// selected picture, greyed while the finger is down on it.
#include <string>

namespace engine {
class ControlButton;
}

class QuillHelper {
public:
    QuillHelper() = delete;

    // A new autoreleased button as large as the normal picture. When the
    // normal picture cannot be loaded the button still exists (with no
    // background) and a log line names the file.
    static engine::ControlButton* getButton(const std::string& normalImage, const std::string& selectedImage);
};
