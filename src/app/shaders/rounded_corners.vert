#version 440

// The picture's own place in the atlas for sampling, and each corner's place in the picture
// in device pixels for the clip: the texture coordinates cover only the picture's part of
// the atlas, so the clip cannot be worked out from them.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 qt_TexCoord0;
layout(location = 1) out vec2 pictureAt;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 shapeSize;
    float radius;
    float devicePixelRatio;
};

void main()
{
    qt_TexCoord0 = qt_MultiTexCoord0;
    pictureAt = qt_Vertex.xy * devicePixelRatio;
    gl_Position = qt_Matrix * qt_Vertex;
}
