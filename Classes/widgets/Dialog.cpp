#include "Dialog.h"

#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "frame/DaxVisibleRect.h"
#include "ui/ControlButton.h"
#include "ui/Label.h"
#include "widgets/PicturesAhead.h"
#include "widgets/QuillHelper.h"

using namespace engine;

namespace {

const char* const kFrameImage = "dialog/frame.png";
const char* const kYesImage = "dialog/yes.png";
const char* const kNoImage = "dialog/no.png";
const char* const kOkImage = "dialog/ok.png";
const char* const kFont = "fonts/BRLNSDB.TTF";
// Stand-in frame size when the frame picture is missing, so the text and
// the buttons still have their places and the dialog can be answered.
const Size kFallbackFrameSize(520, 400);

}  // namespace

std::vector<std::string> Dialog::pictureFiles() {
    return PicturesAhead::fullPaths({kFrameImage, kYesImage, kNoImage, kOkImage});
}

Dialog* Dialog::createDialogWithText(const std::string& text, DialogType type, int fontSize) {
    return engine::createAutoreleased<Dialog>(
        [&](Dialog* dialog) { return dialog->initWithText(text, type, fontSize); });
}

Dialog* Dialog::open(Node* parent, DialogDelegate* delegate, const std::string& text, DialogType type, int tag, int z) {
    Dialog* dialog = createDialogWithText(text, type, 40);
    if (!dialog) return nullptr;
    dialog->setTag(tag);
    dialog->setDelegate(delegate);
    parent->addChild(dialog, z);
    return dialog;
}

void Dialog::close(Dialog*& dialog) {
    if (dialog) dialog->removeFromParentAndCleanup(true);
    dialog = nullptr;
}

LayerColor* Dialog::createShade() {
    Size size = DaxVisibleRect::getRealDesignSize();
    if (size.width <= 0 || size.height <= 0) size = Director::getInstance()->getWinSize();
    auto* shade = LayerColor::create(Color4B(0, 0, 0, kOverlayAlpha), size.width, size.height);
    shade->setPosition(Vec2::ZERO);
    return shade;
}

bool Dialog::initWithText(const std::string& text, DialogType type, int fontSize) {
    if (!Layer::init()) return false;

    // Claims every touch and swallows it: nothing under the dialog can be
    // touched while it exists. Its own buttons are drawn above this layer,
    // so they still see touches first.
    auto* blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, this);

    addChild(createShade());

    Sprite* frame = Sprite::create(kFrameImage);
    if (!frame) {  // named by the sprite's loader; the dialog shows without its frame
        frame = Sprite::create();
        frame->setContentSize(kFallbackFrameSize);
    }
    DaxVisibleRect::setPositionAdapted(frame, DaxVisibleRect::getDesignCenter(), BorderNone, BorderNone);
    addChild(frame);
    const float midX = frame->getContentSize().width * 0.5f;

    textLabel = Label::createWithTTF(text, kFont, static_cast<float>(fontSize));
    if (textLabel) {
        textLabel->setWidth(kTextWidth);
        textLabel->setAlignment(TextHAlignment::CENTER);
        textLabel->setPosition(midX, 265);
        // A text taller than the room between the buttons and the frame's
        // top shrinks to fit instead of running over the frame.
        const float height = textLabel->getContentSize().height;
        if (height > kTextHeight) textLabel->setScale(kTextHeight / height);
        frame->addChild(textLabel);
    }  // without the font (named by the label's loader) the message is not shown

    struct ButtonSpec {
        ControlButton** slot;
        const char* image;
        const char* name;
        float dx;
    };
    const ButtonSpec specs[] = {
        {&yesButton, kYesImage, "BtnYes", 90},
        {&noButton, kNoImage, "BtnNo", -90},
        {&okButton, kOkImage, "BtnOk", 0},
    };
    for (const ButtonSpec& spec : specs) {
        ControlButton* button = QuillHelper::getClickButton(spec.image, spec.image, spec.name, this,
                                                            [this](Ref* sender, int) { btnClicked(sender); });
        button->setPosition(midX + spec.dx, 100);
        frame->addChild(button);
        *spec.slot = button;
    }

    const bool okOnly = type == DialogTypeOk;
    yesButton->setVisible(!okOnly);
    noButton->setVisible(!okOnly);
    okButton->setVisible(okOnly);
    return true;
}

void Dialog::btnClicked(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node || !delegate) return;
    // The tag is read at press time, so a creator may retag the dialog.
    const std::string& name = node->getName();
    if (name == "BtnYes") delegate->btnYesClicked(getTag(), sender);
    else if (name == "BtnNo") delegate->btnNoClicked(getTag(), sender);
    else if (name == "BtnOk") delegate->btnOkClicked(getTag(), sender);
}
