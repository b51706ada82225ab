#pragma once
// Recolours a picture in place by a hue shift in degrees and saturation and
// brightness changes in percent, in integer arithmetic whose exact results fix
// every flavour's colour. The juice scene tints the slush picture with it on
// every pour.
namespace engine {
class Image;
}

class ImageColorSpace {
public:
    // Changes the RGB of every pixel that is not black (alpha is never
    // written) and returns the same image; null only when the image has no
    // pixels. All three values 0 leave the image untouched.
    static engine::Image* imageWithHSB(engine::Image* image, int hue, int saturation, int brightness);

    // The transform of one straight-alpha RGBA pixel, as imageWithHSB applies
    // it; saturation255 and brightness255 are already scaled to 0..255.
    static void transformPixel(int& red, int& green, int& blue, int alpha, int hue, int saturation255,
                               int brightness255);
};
