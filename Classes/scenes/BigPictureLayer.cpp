#include "scenes/BigPictureLayer.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "event/EventListener.h"
#include "frame/DaxVisibleRect.h"
#include "platform/FileUtils.h"
#include "ui/ControlButton.h"
#include "utils/YpoSystemFunction.h"
#include "widgets/Dialog.h"
#include "widgets/QuillHelper.h"

using namespace engine;

namespace {

const char* const kEmailImage = "favorite/btn_email.png";
const char* const kCloseImage = "favorite/btn_close.png";
const char* const kSubject = "Check out my Slushy";
const char* const kMessage =
    "Check out the Slushy I just made! Download the app from the link below and see if you can make a better "
    "one!\n";

}  // namespace

BigPictureLayer* BigPictureLayer::createLayerWithPicPath(const std::string& path) {
    return createAutoreleased<BigPictureLayer>([&](BigPictureLayer* layer) { return layer->initWithPicPath(path); });
}

std::vector<std::string> BigPictureLayer::pictureFiles() {
    return {FileUtils::getInstance()->fullPathForFilename(kEmailImage),
            FileUtils::getInstance()->fullPathForFilename(kCloseImage)};
}

bool BigPictureLayer::initWithPicPath(const std::string& path) {
    if (!Layer::init()) return false;
    picture = Sprite::create(path);
    if (!picture) {
        logWithTag(LogLevel::Warning, "favorites", "cannot show %s: the picture does not load", path.c_str());
        return false;
    }

    // Modal: every touch is claimed here and goes no further.
    auto* modal = EventListenerTouchOneByOne::create();
    modal->setSwallowTouches(true);
    modal->onTouchBegan = [](Touch*, Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(modal, this);

    picPath = path;
    DaxVisibleRect::setPositionAdapted(picture, DaxVisibleRect::getDesignCenter(), BorderNone, BorderNone);
    addChild(picture, 0);
    // 0.8 as a rule; a picture saved on a larger screen still fits this one.
    const Size real = DaxVisibleRect::getRealDesignSize();
    const Size size = picture->getContentSize();
    float scale = kPictureScale;
    if (size.width > 0 && size.height > 0)
        scale *= std::min({1.0f, real.width / size.width, real.height / size.height});
    picture->setScale(scale);
    const Size shown(size.width * scale, size.height * scale);
    const Vec2 at = picture->getPosition();

    // The wall goes into the same shade as under the game's dialogs: it
    // takes no touches now, and none of it peeks out beside the frame.
    backdrop = Dialog::createShade();
    addChild(backdrop, -2);

    frame = LayerColor::create(Color4B(255, 255, 255, 255), shown.width + 2 * kFrameBorder,
                               shown.height + 2 * kFrameBorder);
    frame->setIgnoreAnchorPointForPosition(false);
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
    frame->setPosition(at);
    addChild(frame, -1);

    struct Spec {
        const char* image;
        const char* name;
        Vec2 at;
    } buttons[] = {
        {kEmailImage, "EmailBtn", at + Vec2(0, -0.5f * shown.height)},
        {kCloseImage, "CloseBtn", at + Vec2(0.5f * shown.width, 0.5f * shown.height)},
    };
    for (const Spec& spec : buttons) {
        ControlButton* button = QuillHelper::getClickButton(
            spec.image, spec.image, spec.name, this, [this](Ref* sender, int event) { btnClicked(sender, event); });
        button->setPosition(spec.at);
        addChild(button, 1);
    }
    return true;
}

void BigPictureLayer::btnClicked(Ref* sender, int) {
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    if (node->getName() == "CloseBtn") {
        log("BigPic Closed......");
        // This can free the layer, so nothing after it in this branch may touch a member.
        removeFromParentAndCleanup(true);
    } else if (node->getName() == "EmailBtn") {
        log("Sending Email......");
        YpoSystemFunction().sendEmailAndFilePic(kSubject, kMessage, picPath);
    }
}
