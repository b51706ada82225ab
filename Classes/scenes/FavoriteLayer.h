#pragma once
// The favourites wall, pushed over home: every saved drink's thumbnail in a
// two-column scrolling grid. A tap opens the big picture (on the frame its
// picture, decoded on a worker, is in); the edit button
// shows a delete mark on every thumbnail, and a tapped mark asks before the
// picture and its thumbnail are deleted. Back (button or key) pops to home.
#include <memory>
#include <string>
#include <vector>

#include "2d/Scene.h"
#include "base/Ref.h"
#include "event/KeyCode.h"
#include "widgets/Dialog.h"
#include "widgets/PicturesAhead.h"

namespace engine {
class ControlButton;
class ImageLoadJob;
class MenuItem;
}  // namespace engine

class FavoriteAdapter;
class VelGridView;

class FavoriteLayer : public engine::Layer, public DialogDelegate {
public:
    static constexpr const char* kFolder = "RoDoroza";
    static constexpr float kGridHeight = 700;
    static constexpr float kColumnGap = 80;
    static constexpr float kRowGap = 40;
    static constexpr float kMarginTopBottom = 30;
    static constexpr int kGridZOrder = 1;
    static constexpr int kDialogZOrder = 10;
    static constexpr int kBigPictureZOrder = 20;

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(FavoriteLayer);
    ~FavoriteLayer() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    // Its pictures held ahead are its own as much as those it shows.
    void addOwnTextures(std::vector<engine::Texture2D*>& out) const override;

    void btnClicked(engine::Ref* sender, int event);
    void menuItemClickedCallBack(int gridTag, engine::MenuItem* item, int index);
    void onDeleteClicked(int index);

    void btnYesClicked(int tag, engine::Ref* sender) override;
    void btnNoClicked(int tag, engine::Ref* sender) override;
    void btnOkClicked(int tag, engine::Ref* sender) override;

    bool getIsEditing() const { return isEditing; }
    VelGridView* getGridView() const { return gridView; }
    Dialog* getDeleteDialog() const { return deleteDialog; }
    engine::ControlButton* getEditButton() const { return editButton; }
    const std::vector<std::string>& getPicturePaths() const { return picturePaths; }
    const std::vector<std::string>& getThumbnailPaths() const { return thumbnailPaths; }
    // A tapped thumbnail's picture is still decoding: its viewer is not open yet.
    bool isOpeningViewer() const { return viewerJob != nullptr; }

protected:
    FavoriteLayer() = default;
    void addPictures();
    void addButtons();
    void addGrid();
    // Drops the drinks whose thumbnail does not load, so no cell is empty.
    void keepLoadableThumbnails();
    void showDeleteMarks(bool shown);
    void showEditImage(const char* image);
    void closeDeleteDialog();
    void onKeyReleased(engine::KeyCode key);
    void openViewerWhenLoaded();
    void openViewer(const std::string& path);

    Dialog* deleteDialog = nullptr;
    FavoriteAdapter* favoriteAdapter = nullptr;  // retained
    VelGridView* gridView = nullptr;
    std::vector<std::string> picturePaths;
    std::vector<std::string> thumbnailPaths;
    engine::ControlButton* backButton = nullptr;
    engine::ControlButton* editButton = nullptr;
    bool isEditing = false;
    // The delete question's and the viewer's frames and buttons.
    PicturesAhead picturesAhead;
    // The picture of the thumbnail tapped last, decoding on a worker (a
    // whole drink: decoding it on the tap cost that frame 5 ms).
    std::shared_ptr<engine::ImageLoadJob> viewerJob;
    std::string viewerPath;
};
