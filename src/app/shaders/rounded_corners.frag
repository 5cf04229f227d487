#version 440

// Draws a picture that lies at the top left of a rounded rectangle, clipped to that
// rectangle's shape with anti-aliased edges: the picture's texture is used as it is, where
// it lies in the scene graph's atlas, with no offscreen pass and no copy.

layout(location = 0) in vec2 qt_TexCoord0;
// Where the fragment is, in device pixels from the picture's top left corner.
layout(location = 1) in vec2 pictureAt;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // In device pixels: the rectangle's size and its corner radius.
    vec2 shapeSize;
    float radius;
    float devicePixelRatio;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 halfShape = shapeSize * 0.5;
    // The distance outside the rounded rectangle, negative inside it.
    vec2 corner = abs(pictureAt - halfShape) - (halfShape - vec2(radius));
    float outside = length(max(corner, 0.0)) + min(max(corner.x, corner.y), 0.0) - radius;
    float coverage = clamp(0.5 - outside, 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * (coverage * qt_Opacity);
}
