// GLSL 3.30 sources of the renderer's programs.
#pragma once

namespace engine::detail {


// Takes a mesh vertex to world space and then to clip space. The world position is used without a
// division by w, so uModel has to be affine. The normal needs the cofactor matrix when the scale
// is uneven: stretched by 2 along x, the normal (1,1,0) becomes (1,2,0), still perpendicular to
// the stretched surface, where uModel itself would give (2,1,0). It also needs no inverse, so a
// mesh flattened to zero along one axis keeps its normal along that axis. The vertex arrays must
// supply position, normal and uv at locations 0, 1 and 2.
inline constexpr const char* LitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
// The depth pass and the shading pass run this same code and must agree on
// every pixel's depth.
invariant gl_Position;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // The cofactor matrix: the inverse transpose times the determinant,
    // whose size and sign the fragment shader's normalize and facing undo.
    mat3 m = mat3(uModel);
    vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// The lit surface shader's body. It is compiled once per LitVariant (see
// LitVariant.h) with DIRECTIONAL_LIGHTS, POINT_LIGHTS, SPOT_LIGHTS,
// LIGHT_COUNT (their sum), PATTERN, FOG_MODE, UNLIT and TEXTURED defined in
// front of it; the light arrays hold the directional lights, then the point
// lights, then the spot lights. A software rasteriser runs every branch of a
// shader for every pixel, so the choices a material and its lights make are
// settled when the program is compiled, not per pixel.
inline constexpr const char* LitFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
out vec4 oColor;
// The material in three vec4s (one upload per draw): the colour; the
// emission and the pattern's scale; the texture's tiling and the smoothness.
uniform vec4 uMaterial[3];
#define uColor uMaterial[0]
#define uEmission uMaterial[1].rgb
#define uPatternScale uMaterial[1].w
#define uTiling uMaterial[2].xy
#define uSmoothness uMaterial[2].z
uniform sampler2D uTexture;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
#if LIGHT_COUNT > 0
// Three vec4s per light (one upload per draw): the position and the cosine
// of the spot's inner cone; the direction and the cosine of its outer cone;
// the colour x intensity and 1 / range^2.
uniform vec4 uLights[3 * LIGHT_COUNT];
#define uLightPosition(i) uLights[3 * (i)].xyz
#define uLightCosInner(i) uLights[3 * (i)].w
#define uLightDirCos(i) uLights[3 * (i) + 1]
#define uLightColorFalloff(i) uLights[3 * (i) + 2]
#endif

// A value in [0, 1) per lattice point, from arithmetic only: a software
// rasteriser evaluates sin() as a long polynomial, and noise() asks for four.
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
// World position projected on the plane of the dominant normal axis.
vec2 surfaceCoords(vec3 n, vec3 p) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return p.xz;
    if (a.x >= a.z) return p.zy;
    return p.xy;
}
vec3 applyPattern(vec3 base, vec2 uv, inout float shine) {
    vec2 q = uv * uPatternScale;
#if PATTERN == 1  // wood planks 0.2 m wide
    float plank = floor(q.y * 5.0);
    float offset = hash(vec2(plank, 3.1));
    float grain = noise(vec2(q.x * 2.0 + offset * 10.0, q.y * 60.0));
    float rings = sin((q.x + offset * 7.0) * 25.0 + grain * 6.0) * 0.5 + 0.5;
    float f = fract(q.y * 5.0);
    float seam = smoothstep(0.0, 0.04, f) * smoothstep(1.0, 0.96, f);
    return base * mix(0.72, 1.0, rings * 0.6 + grain * 0.4) * mix(0.85, 1.0, offset) * mix(0.5, 1.0, seam);
#elif PATTERN == 2  // wallpaper: stripes with a diamond motif
    vec2 w = q * 4.0;
    float stripe = step(0.5, fract(w.x));
    vec2 cell = fract(w) - 0.5;
    float motif = 1.0 - smoothstep(0.12, 0.16, abs(cell.x) + abs(cell.y));
    return base * mix(0.82, 1.0, stripe) * (1.0 - 0.3 * motif * (1.0 - stripe));
#elif PATTERN == 3  // tiles 0.5 m with grout
    vec2 t = q * 2.0;
    vec2 f = fract(t);
    float tile = step(0.04, f.x) * step(0.04, f.y);
    return mix(base * 0.35, base * (0.92 + hash(floor(t)) * 0.12), tile);
#elif PATTERN == 4  // brushed metal
    shine = max(shine, 0.7);
    return base * (0.8 + 0.25 * noise(vec2(q.x * 3.0, q.y * 200.0)));
#else
    return base;
#endif
}
#if LIGHT_COUNT > 0
// Direction to light i (point or spot) and its range falloff
// (1 - d^2/r^2)^2; uLightColorFalloff(i).w holds 1/r^2.
float falloff(int i, out vec3 l) {
    vec3 d = uLightPosition(i) - vWorld;
    float d2 = dot(d, d);
    l = d * inversesqrt(max(d2, 1e-8));
    float f = clamp(1.0 - d2 * uLightColorFalloff(i).w, 0.0, 1.0);
    return f * f;
}
// x^e for the highlight, as (1 - e(1 - x)/8)^8: the same curve near the peak
// as pow(), which costs a logarithm and an exponential per light per pixel.
float highlight(float x, float e) {
    float t = max(1.0 - e * (1.0 - x) * 0.125, 0.0);
    t *= t;
    t *= t;
    return t * t;
}
// Adds light i's irradiance and highlight; the albedo and the shine
// multiply their sums once, in main().
void shade(vec3 l, float attenuation, int i, vec3 n, vec3 v, float exponent, inout vec3 diffuse,
           inout vec3 specular) {
    vec3 light = uLightColorFalloff(i).rgb * (attenuation * max(dot(n, l), 0.0));
    diffuse += light;
    specular += light * highlight(max(dot(n, normalize(l + v)), 0.0), exponent);
}
#endif
void main() {
    vec3 n = normalize(vNormal);
    vec3 toCamera = uCameraPos - vWorld;
    vec3 v = normalize(toCamera);
    if (dot(n, v) < 0.0) n = -n;  // both sides shade as the side facing the camera
    vec4 base = uColor;
#if TEXTURED
    base *= texture(uTexture, vUv * uTiling);
#endif
    float shine = uSmoothness;
#if PATTERN != 0
    vec3 albedo = applyPattern(base.rgb, surfaceCoords(n, vWorld), shine);
#else
    vec3 albedo = base.rgb;
#endif
#if UNLIT
    vec3 color = albedo;
#else
    vec3 diffuse = mix(uAmbientEquator, n.y > 0.0 ? uAmbientSky : uAmbientGround, abs(n.y));
    vec3 specular = vec3(0.0);
#if LIGHT_COUNT > 0
    float exponent = mix(8.0, 96.0, shine);
    int i = 0;
#if DIRECTIONAL_LIGHTS > 0
    for (; i < DIRECTIONAL_LIGHTS; ++i) shade(-uLightDirCos(i).xyz, 1.0, i, n, v, exponent, diffuse, specular);
#endif
#if POINT_LIGHTS > 0
    for (; i < DIRECTIONAL_LIGHTS + POINT_LIGHTS; ++i) {
        vec3 l;
        float attenuation = falloff(i, l);
        shade(l, attenuation, i, n, v, exponent, diffuse, specular);
    }
#endif
#if SPOT_LIGHTS > 0
    for (; i < LIGHT_COUNT; ++i) {
        vec3 l;
        float attenuation = falloff(i, l);
        attenuation *= smoothstep(uLightDirCos(i).w, uLightCosInner(i), dot(-l, uLightDirCos(i).xyz));
        shade(l, attenuation, i, n, v, exponent, diffuse, specular);
    }
#endif
#endif
    vec3 color = albedo * diffuse + specular * shine;
#endif
    color += uEmission;
#if FOG_MODE == 1
    color = mix(uFogColor, color, clamp(exp(-uFogDensity * length(toCamera)), 0.0, 1.0));
#elif FOG_MODE == 2
    float fogDepth = uFogDensity * length(toCamera);
    color = mix(uFogColor, color, clamp(exp(-fogDepth * fogDepth), 0.0, 1.0));
#endif
    oColor = vec4(color, base.a);
}
)";

// The opaque depth pass: LitVertex with nothing to shade.
inline constexpr const char* DepthFragment = R"(#version 330 core
void main() {}
)";

// Makes one triangle that covers the whole screen from the vertex number alone, so it is drawn as
// three vertices with no attributes. Numbers 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3); the
// screen's square from -1 to 1 lies inside, and the parts beyond it are clipped. With z equal to w
// the depth comes out as exactly 1, the usual cleared value, so the depth test has to let equal
// depths pass or the sky would not appear at all.
inline constexpr const char* SkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    // On the far plane: drawn after the opaque surfaces, the sky fills only
    // the pixels none of them covered (the depth test rejects the others
    // before they are shaded).
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Finds each pixel's view direction by taking its far-plane point back to world space and
// subtracting the camera position, so both uniforms must come from the same camera. The height
// dir.y then picks the colour: powers below 1 leave the horizon colour quickly, with 0.5 upward
// already about 66% uTop and 0.5 downward about 76% uBottom. Both halves meet at uHorizon. The
// sign is split before pow, which is undefined for a negative base. With uFog at 1 the horizon is
// pure fog colour, half fog at a height of 0.25, and clear from 0.5, which is 30 degrees up or
// down.
inline constexpr const char* SkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 oColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform int uFog;
uniform vec3 uFogColor;
void main() {
    vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(w.xyz / w.w - uCameraPos);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6)) : mix(uHorizon, uBottom, pow(-dir.y, 0.4));
    if (uFog == 1) c = mix(uFogColor, c, smoothstep(0.0, 0.5, abs(dir.y)));
    oColor = vec4(c, 1.0);
}
)";

// Particle corners arrive already in world space: there is no model matrix, so whatever turns a
// particle towards the camera or sizes it must be done before the vertices are uploaded. Colour is
// a vertex attribute, not a uniform, so particles of different colours can share one draw. The
// fragment shader measures distance from uv (0.5, 0.5), so each quad's uv should run from 0 to 1
// across it for a whole round particle.
inline constexpr const char* ParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Draws a soft round dot inside the quad without a texture. Alpha is full up to 0.25 from the
// centre, half at 0.375 and zero from 0.5, where the circle touches the quad's edges; the corners,
// about 0.71 away, are discarded. The cut at 0.003 lies below one step of an 8-bit channel (1/255
// is about 0.0039), so dropping those pixels leaves no visible rim for colours up to 1. The colour
// is not multiplied by alpha, so the blend function has to do that.
inline constexpr const char* ParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    float a = vColor.a * (1.0 - smoothstep(0.25, 0.5, length(vUv - 0.5)));
    if (a <= 0.003) discard;
    oColor = vec4(vColor.rgb, a);
}
)";

// Maps pixels with the origin at the bottom left, the same space as PlacedGlyph's rect, to clip
// space. On a screen of 1280 by 720 the point (640, 180) becomes (0, -0.5). uScreen must be the
// size those positions were laid out for, or everything is stretched, and neither side may be
// zero. Every vertex gets the same depth, so what lies on top is decided by the order of drawing
// and not by position.
inline constexpr const char* OverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Multiplies all four channels, so the vertex colour tints the texture and its alpha fades it. An
// opaque white texel leaves the vertex colour as it is, which lets plain rectangles go through
// this same program with a white texture bound. For text, a glyph's coverage has to reach the
// alpha channel when sampled, since a texture with only a red channel reads as alpha 1 and would
// fill the whole quad. As with particles, the result is not premultiplied.
inline constexpr const char* OverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
uniform sampler2D uTexture;
void main() { oColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace engine::detail
