#pragma once
// Makes the game's ordinary buttons: a control button from a normal and a
// selected picture, greyed while the finger is down on it.
#include <functional>
#include <string>

namespace engine {
class ControlButton;
class Ref;
}  // namespace engine

class QuillHelper {
public:
    QuillHelper() = delete;

    // A new autoreleased button as large as the normal picture. When the
    // normal picture cannot be loaded the button still exists (with no
    // background) and a log line names the file.
    static engine::ControlButton* getButton(const std::string& normalImage, const std::string& selectedImage);

    // The sender and the control event of a button's click.
    using ClickHandler = std::function<void(engine::Ref* sender, int controlEvent)>;
    // The same button as it is used everywhere: no zoom on press, named
    // `name` (handlers and scripts tell buttons apart by it), and `onClick`
    // for a touch that ends inside it, reported on behalf of `owner`.
    static engine::ControlButton* getClickButton(const std::string& normalImage, const std::string& selectedImage,
                                                 const std::string& name, const void* owner,
                                                 const ClickHandler& onClick);
};
