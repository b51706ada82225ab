#pragma once
// The brush's fragment stage: the brush picture is used only as a shape;
// through it the pixels of the target picture lying at the same place are
// drawn. Uniforms: s_texture_brush, v_texSize_brush, s_texture_target,
// v_texSize_target, v_texCoord_target (the brush's top-left corner from the
// target's top-left corner, y down, points), f_alpha_value_brush,
// f_alpha_value_target and v_solid_brush.
extern const char* const ScribbleShader_frag;
