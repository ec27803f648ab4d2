#include "ui/assistant/space/SpaceShader.h"

const char *const spaceVertexSource = R"(
attribute vec2 corner;
varying vec2 uv;
void main()
{
    uv = corner;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char *const sphereFragmentSource = R"(
#ifdef GL_ES
precision highp float;
#endif
uniform vec2 pointer;
uniform float time;
uniform float hoverStrength;
uniform float hoverRoll;
uniform float resolution;
uniform float aspect;
uniform float refractionStrength;
uniform float aberrationStrength;
uniform float starDensity;
uniform float drift;
uniform float interaction;
uniform float scale;
uniform float pulse;
uniform float glow;
varying vec2 uv;

vec2 hash2(vec2 p)
{
    return fract(sin(vec2(dot(p, vec2(127.1, 311.7)), dot(p, vec2(269.5, 183.3)))) * 43758.5453);
}

vec2 turn(vec2 v, float a)
{
    return vec2(v.x * cos(a) + v.y * sin(a), -v.x * sin(a) + v.y * cos(a));
}

vec3 cameraRay(vec2 p)
{
    vec3 r = normalize(vec3(p.x, p.y, -1.3 + 0.10 * hoverStrength));
    float k = interaction * (1.0 + 2.0 * hoverStrength);
    float yaw = time * drift * 0.055 + pointer.x * k;
    float pitch = sin(time * drift * 0.13) * 0.055 - pointer.y * k;
    float roll = sin(time * drift * 0.07) * 0.065 + hoverRoll + pointer.x * hoverStrength * 0.12;
    r.xy = turn(r.xy, roll);
    r.yz = turn(r.yz, pitch);
    r.xz = turn(r.xz, yaw);
    return r;
}

vec2 skyCoordinates(vec3 d)
{
    return vec2(atan(d.x, -d.z), asin(clamp(d.y, -1.0, 1.0)));
}

float stars(vec2 p, float layer)
{
    float D = starDensity + 4.0 * layer;
    p *= D;
    vec2 cell = floor(p);
    vec2 local = fract(p);
    float light = 0.0;
    for (int j = -1; j <= 1; j++) {
        for (int i = -1; i <= 1; i++) {
            vec2 o = vec2(float(i), float(j));
            vec2 seed = hash2(cell + o + 53.0 * layer);
            vec2 d = local - o - seed;
            float size = max(mix(0.025, 0.085, pow(seed.x, 7.0)), D / resolution * 0.42);
            float dd = dot(d, d);
            float star = exp(-dd / (size * size));
            float halo = exp(-dd / (12.0 * size * size));
            light += (star + 0.08 * halo) * mix(0.12, 2.2, pow(seed.y, 6.0));
        }
    }
    return light;
}

float meteor(vec2 p)
{
    float phase = mod(time, 13.0);
    if (phase < 3.0 || phase > 4.8)
        return 0.0;
    float progress = (phase - 3.0) / 1.8;
    vec2 dir = normalize(vec2(1.0, -0.55));
    vec2 head = mix(vec2(-0.8, 0.48), vec2(0.85, -0.42), progress);
    vec2 dl = p - head;
    float along = dot(dl, dir);
    float across = abs(dot(dl, vec2(-dir.y, dir.x)));
    float tail = (along >= -0.46 && along <= 0.0) ? exp(-across * across / 0.00016) * exp(9.0 * along) : 0.0;
    float core = exp(-dot(dl, dl) / 0.00035);
    return (2.0 * core + 0.65 * tail) * smoothstep(0.0, 0.12, progress) * (1.0 - smoothstep(0.8, 1.0, progress));
}

vec3 space(vec2 p)
{
    vec3 col = vec3(0.008, 0.009, 0.017);
    vec3 ray = cameraRay(p);
    float t = time * drift;
    vec3 origin = vec3(0.7 * sin(0.075 * t), 0.22 * sin(0.06 * t), 0.35 * sin(0.035 * t));
    for (int i = 0; i < 3; i++) {
        float radius = 4.0 + 7.0 * float(i);
        float b = dot(origin, ray);
        float dist = -b + sqrt(b * b + radius * radius - dot(origin, origin));
        vec3 hit = normalize(origin + ray * dist);
        col += stars(skyCoordinates(hit), float(i)) * mix(vec3(0.72, 0.79, 1.0), vec3(1.0, 0.96, 0.93), 0.5 * float(i));
    }
    vec2 sky = skyCoordinates(ray);
    float c = (sky.x + 0.19 + 0.12 * sin(3.0 * sky.y)) * 7.0;
    col += exp(-c * c) * vec3(0.09, 0.035, 0.13) * (0.45 + 0.55 * sin(1.5 * sky.y + 1.0));
    col += meteor(p) * vec3(0.8, 0.87, 1.0);
    return col;
}

float light(vec3 n, vec3 direction, float power)
{
    return pow(max(dot(n, normalize(direction)), 0.0), power);
}

void main()
{
    vec2 q = uv / (scale * (1.0 + 0.07 * pulse));
    vec2 surface = vec2(q.x * aspect, q.y);
    vec2 cap = surface - vec2(clamp(surface.x, -(aspect - 1.0), aspect - 1.0), 0.0);
    float r2 = dot(cap, cap);
    float r = sqrt(r2);
    float alpha = 1.0 - smoothstep(1.0 - 3.0 / (resolution * scale), 1.0, r);
    if (r2 >= 1.0) {
        if (glow <= 0.0) {
            gl_FragColor = vec4(0.0);
            return;
        }
        float d = r - 1.0;
        float fade = 1.0 - smoothstep(0.7, 1.0, length(uv));
        float a = clamp(exp(-7.0 * d) * glow * (0.45 + 0.55 * pulse) * fade * 0.85, 0.0, 1.0);
        gl_FragColor = vec4(vec3(0.62, 0.72, 1.0) * a, a);
        return;
    }
    vec3 n = vec3(cap, sqrt(1.0 - r2));
    vec3 ray = refract(vec3(0.0, 0.0, -1.0), n, 1.0 / 1.46);
    vec2 lens = surface + ray.xy * refractionStrength;
    float fresnel = pow(1.0 - n.z, 3.0);
    vec2 dispersion = q * r2 * r2 * r2 * aberrationStrength;
    vec3 col = vec3(space(lens + dispersion).r, space(lens).g, space(lens - dispersion).b);
    vec3 rr = reflect(vec3(0.0, 0.0, -1.0), n);
    float environment = 0.5 + 0.5 * dot(rr, normalize(vec3(-0.4, 0.7, 0.5)));
    col = mix(col, mix(vec3(0.075, 0.078, 0.088), vec3(0.32, 0.33, 0.35), environment), 0.025 + 0.58 * fresnel);
    col += light(n, vec3(0.62, 0.56, 0.56), 18.0) * vec3(0.16, 0.14, 0.20);
    col += light(n, vec3(-0.60, -0.54, 0.59), 12.0) * vec3(0.12, 0.13, 0.17);
    col += light(n, vec3(0.25, -0.90, 0.36), 9.0) * vec3(0.065, 0.068, 0.095);
    col += light(n, vec3(0.68, 0.48, 0.56), 170.0) * vec3(0.32, 0.32, 0.34);
    float sx = (q.x - 0.54 + 0.09 * sin(2.3 * q.y)) * 16.0;
    float sy = (q.y - 0.26) * 2.4;
    col += exp(-sx * sx) * exp(-sy * sy) * vec3(0.15, 0.15, 0.17) * 0.45;
    col += (1.6 * fresnel + 0.05) * pulse * vec3(0.34, 0.42, 0.66);
    col = clamp(col, 0.0, 1.0);
    gl_FragColor = vec4(col * alpha, alpha);
}
)";
