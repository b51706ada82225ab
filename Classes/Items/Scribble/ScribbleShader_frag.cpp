/*
 * Holds the fragment shader that cuts the brush's shape out of the target picture.
 */
#include "Items/Scribble/ScribbleShader_frag.h"

// The lookup adds the position inside the brush to the brush's offset and divides by the target's
// size: offset 90, brush width 20 and target width 200 give (90 + 0.5 * 20) / 200 = 0.5 at the
// brush's middle. A discarded pixel leaves the canvas unchanged.
const char* const ScribbleShader_frag = R"(
#ifdef GL_ES
precision highp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D s_texture_brush;
uniform vec2 v_texSize_brush;
uniform sampler2D s_texture_target;
uniform vec2 v_texSize_target;
uniform vec2 v_texCoord_target;
uniform float f_alpha_value_brush;
uniform float f_alpha_value_target;
uniform int v_solid_brush;

void main() {
    vec4 brush = texture2D(s_texture_brush, v_texCoord);
    if (brush.a <= f_alpha_value_brush) discard;
    vec2 at = (v_texCoord_target + v_texCoord * v_texSize_brush) / v_texSize_target;
    vec4 target = texture2D(s_texture_target, at);
    if (target.a < f_alpha_value_target) discard;
    vec4 color = v_fragmentColor * target;
    if (v_solid_brush != 0) {
        gl_FragColor = color;
    } else {
        float rate = length(v_texCoord) / 2.0;
        gl_FragColor = vec4(color.rgb, color.a * rate);
    }
}
)";
