#pragma once
// Makes the favourites wall's cells: each saved drink's thumbnail in a
// 5-point white frame, with a hidden delete mark (tag 666) at its top-right
// corner that reports the cell's index when tapped. A cell is one thumbnail
// of the real design size x the store's thumbnail scale. Cell i is named
// "Favorite<i>", its mark "DeleteMark<i>".
#include <functional>
#include <string>
#include <vector>

#include "widgets/VelAdapter.h"

class FavoriteAdapter : public VelAdapter {
public:
    static constexpr int kDeleteMarkTag = 666;
    static constexpr float kFrameBorder = 5;

    static FavoriteAdapter* create(const std::vector<std::string>& thumbnailPaths);

    void setDeleteCallback(std::function<void(int index)> callback) { deleteCallback = std::move(callback); }
    void setNewData(const std::vector<std::string>& thumbnailPaths) { thumbPaths = thumbnailPaths; }
    const std::vector<std::string>& getThumbPaths() const { return thumbPaths; }

    int getCount() override { return int(thumbPaths.size()); }
    bool isEmpty() override { return thumbPaths.empty(); }
    float getItemWidth() override;
    float getItemHeight() override;
    engine::MenuItem* getView(int index, engine::MenuItem* recycled, engine::Node* parent) override;

protected:
    ENGINE_CREATE_ACCESS;
    FavoriteAdapter() = default;

    std::vector<std::string> thumbPaths;
    std::function<void(int index)> deleteCallback;
};
