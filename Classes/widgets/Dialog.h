#pragma once
// The game's message box: a full-screen layer that darkens the scene, takes
// every touch beneath it and shows a framed text with OK, or Yes and No. It
// never closes itself: it reports the pressed button with its own tag to its
// delegate, and the delegate removes it.
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "base/Ref.h"

namespace engine {
class ControlButton;
class Label;
class Ref;
}  // namespace engine

enum DialogType : int {
    DialogTypeOk = 0,
    DialogTypeYesNo = 1,  // any value other than DialogTypeOk shows Yes and No
};

// Answers a dialog. `tag` is the dialog's tag when the button was pressed,
// `sender` the button.
class DialogDelegate {
public:
    virtual ~DialogDelegate() = default;
    virtual void btnYesClicked(int tag, engine::Ref* sender) = 0;
    virtual void btnNoClicked(int tag, engine::Ref* sender) = 0;
    virtual void btnOkClicked(int tag, engine::Ref* sender) = 0;
};

class Dialog : public engine::Layer {
public:
    static Dialog* createDialogWithText(const std::string& text, DialogType type, int fontSize);
    // How the scenes show one: font size 40, answering `delegate` with
    // `tag`, added to `parent` at `z`. Null when it cannot be made.
    static Dialog* open(engine::Node* parent, DialogDelegate* delegate, const std::string& text, DialogType type,
                        int tag, int z);
    // Removes `dialog` from its parent (with clean-up) and forgets it.
    static void close(Dialog*& dialog);
    // The pictures every dialog shows (its frame and buttons), full paths:
    // a scene that opens one on a later tap can load them ahead.
    static std::vector<std::string> pictureFiles();
    // The shade a dialog lays over the whole screen (at the origin); other
    // modal layers use it too.
    static engine::LayerColor* createShade();
    bool initWithText(const std::string& text, DialogType type, int fontSize);

    void setDelegate(DialogDelegate* d) { delegate = d; }
    DialogDelegate* getDelegate() const { return delegate; }

    engine::Label* getTextLabel() const { return textLabel; }
    engine::ControlButton* getYesButton() const { return yesButton; }
    engine::ControlButton* getNoButton() const { return noButton; }
    engine::ControlButton* getOkButton() const { return okButton; }

    static constexpr uint8_t kOverlayAlpha = 150;
    static constexpr float kTextWidth = 400;
    static constexpr float kTextHeight = 180;

protected:
    ENGINE_CREATE_ACCESS;
    Dialog() = default;
    void btnClicked(engine::Ref* sender);

    engine::Label* textLabel = nullptr;
    engine::ControlButton* yesButton = nullptr;
    engine::ControlButton* noButton = nullptr;
    engine::ControlButton* okButton = nullptr;
    DialogDelegate* delegate = nullptr;
};
