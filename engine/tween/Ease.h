// Ease: the shape of a tween's progress over its duration.
//
// Every tween (and every tween inside a sequence) has one ease. A tween that
// is never given one uses DefaultEase, Ease::OutQuad: it starts fast and
// settles gently, which suits doors, items flying into the hand and camera
// moves. Sequences themselves run their timeline linearly; ease their tweens.
//
// The families follow the usual names: In* accelerates from rest, Out*
// decelerates into the end, InOut* does both. Back overshoots (InBack dips
// below 0 first, OutBack goes past 1 before settling), Elastic wobbles about
// the end, Bounce bounces off it.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The ease of every tween that was not given one.
constexpr Ease DefaultEase = Ease::OutQuad;

// Eased progress for linear progress t (in, 0..1). Values of t outside 0..1
// are clamped, so the result is exactly 0 at t <= 0 and exactly 1 at t >= 1;
// in between Back and Elastic may leave 0..1.
float EaseValue(Ease ease, float t);

// The member name ("OutQuad"), for logs and traces.
const char* EaseName(Ease ease);

}  // namespace engine
