#pragma once
// An off-screen picture: a framebuffer with an RGBA8 colour texture and an
// optional combined depth 24 / stencil 8 buffer (needed by clipping nodes
// drawn into it). Between begin() and end() every node visited draws into
// it, in its w x h point space with the origin at the lower-left corner;
// end() renders at once, so the picture is complete when it returns.
// On screen the render texture shows its picture through a display sprite
// centred on its own origin.
#include <functional>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "platform/Image.h"
#include "platform/PictureWriter.h"

namespace engine {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    enum class PixelFormat { RGBA8888 };
    // Pass as depthStencilFormat for a depth 24 / stencil 8 buffer
    // (the value of GL_DEPTH24_STENCIL8_OES).
    static constexpr unsigned DEPTH24_STENCIL8 = 0x88F0;

    // Null with a log line when the size is empty or the framebuffer cannot be made.
    static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                 unsigned depthStencilFormat = 0);
    ~RenderTexture() override;

    virtual bool initWithWidthAndHeight(int width, int height, PixelFormat format, unsigned depthStencilFormat);

    // Draws what was queued so far, then sends later draws here.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    // Renders everything queued since begin() into the texture now, then
    // restores the previous target.
    void end();
    bool isDrawing() const { return _drawing; }

    // Inside begin/end: clears in queue order. Outside: clears at once.
    void clear(float r, float g, float b, float a);
    void clearDepth(float depth);
    void clearStencil(int stencil);

    Sprite* getSprite() const { return _sprite; }
    Texture2D* getTexture() const;
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    bool hasDepthStencil() const { return _depthStencil != 0; }
    // Frees the depth / stencil buffer once the draws that needed it are in
    // (after end()): the colour stays, later draws go on without depth or
    // stencil. Ignored while drawing.
    void dropDepthStencil();
    // Gives a target made without one a cleared depth / stencil buffer, for
    // a target made ahead that needs it only while it is drawn into. False
    // (with a log line) when the framebuffer cannot take it; ignored while drawing.
    bool addDepthStencil();
    // Bytes of every render texture's depth / stencil buffer that exists now
    // (the colour textures count in Texture2D::liveTextureBytes), for memory figures.
    static size_t liveDepthStencilBytes();

    // The picture read back, rows top-down, premultiplied alpha. The caller
    // owns the image (release it). Null when nothing can be read.
    Image* newImage(bool flipImage = true);
    // The picture's rows bottom-up, as GL reads them, into `out` (width x
    // height x 4 bytes, premultiplied RGBA): no image, no turning. False when
    // there is nothing to read.
    bool readPixelsInto(uint8_t* out);
    // Rows `firstRow` (0 the bottom one) to firstRow + rows - 1, bottom-up,
    // into `out` (width x rows x 4 bytes): a picture counted a band at a
    // time needs no buffer of its whole size. False when there is nothing
    // to read or the band is not inside the picture.
    bool readRowsInto(int firstRow, int rows, uint8_t* out);

    // Writes a PNG to the writable directory + `fileName` (an absolute path
    // is used as it is). `isRGBA` false drops the alpha channel. The file is
    // replaced only once the new one is complete. The callback, when given,
    // runs before the call returns.
    bool saveToFile(const std::string& fileName, Image::Format format = Image::Format::PNG, bool isRGBA = true,
                    const std::function<void(RenderTexture*, const std::string&)>& callback = nullptr);
    bool saveToFile(const std::string& fileName, bool isRGBA) {
        return saveToFile(fileName, Image::Format::PNG, isRGBA);
    }

    // Reads the picture back now and leaves the PNG encode and the write to
    // the picture writer's thread (PictureWriter), so the calling thread pays
    // the read-back only. Readers of the file see the new picture at once.
    // False, with a log line, when nothing could be read back (`done` then
    // never runs); a failed write is logged by the writer and reported to
    // `done`, on the writer's thread.
    // `keepUntilRead`: see PictureWriter::write.
    bool saveToFileAsync(const std::string& fileName, bool isRGBA = true, PictureWriter::Done done = nullptr,
                         bool keepUntilRead = false);

    // Shows the picture through the display sprite.
    void draw(Renderer* renderer, const AffineTransform& transform, bool transformDirty) override;
    void addOwnTextures(std::vector<Texture2D*>& out) const override;

protected:
    ENGINE_CREATE_ACCESS;
    RenderTexture() = default;

private:
    void queueClear(unsigned bits, float r, float g, float b, float a, float depth, int stencil);
    void attachDepthStencil();
    void clearNow(unsigned bits, float r, float g, float b, float a, float depth, int stencil);
    // The picture's bottom-up rows into _readBuffer; false when there is no framebuffer.
    bool readPixels();

    int _width = 0, _height = 0;
    unsigned _fbo = 0, _depthStencil = 0;
    Texture2D* _texture = nullptr;  // retained; owns the GL texture
    Sprite* _sprite = nullptr;      // retained; parent pointer set to this node, not a child
    bool _drawing = false;
    std::vector<uint8_t> _readBuffer;  // read-back staging, reused
};

}  // namespace engine
