/*
 * Synthesises the game's sound effects and its two loops from noise and simple waves. Small
 * helpers near the top (Thump, Click, Ring, Creak, Rustle, Note) each return one layer, and a
 * recipe places such layers on a buffer with MixInto at chosen times and gains. The gains set the
 * balance between layers; nothing here limits the sum, so a mix may go beyond 1. Recipes that use
 * noise draw from the Rng they are given, so adding, removing or reordering noise calls changes
 * the later noise in that sound too. Recipes() lists them by name with a description and a loop
 * flag.
 */
#include "Recipes.h"

#include <cmath>

namespace soundsynth {

namespace {

// --- shared pieces -----------------------------------------------------------

// A low body thump: a sine falling from `fromHz` to `toHz`, decaying.
Buffer Thump(double seconds, double fromHz, double toHz, double decay) {
    // The pitch drops much faster than most thumps fade: after 0.04 s about 37% of the gap is
    // left. From 140 to 55 Hz that is 55 + 85 * 0.37, about 86 Hz.
    Buffer b = Oscillator(seconds, Wave::Sine, [=](double t) { return toHz + (fromHz - toHz) * std::exp(-t / 0.04); });
    ExpDecay(b, 0.002, decay);
    return b;
}

// A short filtered noise tick (a latch, a ratchet tooth, a heel).
Buffer Click(Rng& rng, double centreHz, double q, double decay, double seconds = 0.08) {
    Buffer b = WhiteNoise(seconds, rng);
    // Filtered before it is shaped, so the 0.5 ms attack stays sharp; a filter run afterwards
    // would smear it.
    BandPass(b, centreHz, q);
    ExpDecay(b, 0.0005, decay);
    return b;
}

// A metallic ring: a few inharmonic partials, decaying.
Buffer Ring(double seconds, double baseHz, double decay) {
    Buffer out = Silence(seconds);
    // The ratios are not whole numbers, so the partials don't blend into one clear note as a
    // string's would.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const float gains[] = {1.0f, 0.6f, 0.35f, 0.2f};
    for (int i = 0; i < 4; ++i) {
        Buffer p = Oscillator(seconds, Wave::Sine, baseHz * ratios[i]);
        // Higher partials die sooner: with a decay of 0.35 s the four get about 0.35, 0.21, 0.15
        // and 0.11 s.
        ExpDecay(p, 0.001, decay / (1.0 + i * 0.7));
        MixInto(out, p, 0.0, gains[i]);
    }
    return out;
}

// A wooden creak: a stick-slip pulse train whose rate follows rateHz(t),
// coloured by two body resonances.
Buffer Creak(Rng& rng, double seconds, const std::function<double(double)>& rateHz, double bodyHz) {
    Buffer pulses = Silence(seconds);
    double t = 0.0;
    // rateHz must stay above zero over the whole length, or t would stop moving forward as it
    // should. The 60 - 80t in DoorClose is fine for its 0.25 s, where it ends at 40, but would
    // reach zero at 0.75 s.
    while (t < seconds) {
        const size_t i = size_t(Samples(t));
        // Samples rounds to nearest, so a t just under the end can give an index one past it:
        // 0.89999 s of a 0.9 s creak rounds to 19845, the buffer's size.
        if (i < pulses.size()) pulses[i] = rng.Range(0.6f, 1.0f);
        t += 1.0 / rateHz(t) * rng.Range(0.85f, 1.15f);
    }
    // BandPass works in place, so each resonance needs its own copy of the raw pulses; chained on
    // one buffer, the second would only hear what the first let through.
    Buffer a = pulses, b = pulses;
    BandPass(a, bodyHz, 6.0);
    BandPass(b, bodyHz * 2.3, 8.0);
    Buffer out = Silence(seconds);
    MixInto(out, a, 0.0, 1.0f);
    MixInto(out, b, 0.0, 0.6f);
    return out;
}

// Cloth and straw: bursts of high filtered noise.
Buffer Rustle(Rng& rng, double seconds, double centreHz, int grains) {
    Buffer out = Silence(seconds);
    for (int g = 0; g < grains; ++g) {
        Buffer n = WhiteNoise(0.12, rng);
        BandPass(n, centreHz * rng.Range(0.7f, 1.4f), 1.2);
        ExpDecay(n, 0.015, 0.04);
        // The start is at most seconds - 0.12, so a whole grain fits. This needs a length of at
        // least 0.12 s.
        MixInto(out, n, rng.Range(0.0f, float(seconds - 0.12)), rng.Range(0.4f, 1.0f));
    }
    return out;
}

// A plucked note with a soft attack (music).
Buffer Note(double seconds, double hz, Wave wave, double decay) {
    Buffer b = Oscillator(seconds, wave, hz);
    // The cutoff follows the pitch, so high and low notes keep the same balance of overtones.
    LowPass(b, hz * 4.0);
    ExpDecay(b, 0.01, decay);
    return b;
}

// Rounds a frequency to a whole number of cycles over a loop of `seconds`.
double LoopHz(double hz, double seconds) { return std::round(hz * seconds) / seconds; }

// --- doors and locks -----------------------------------------------------------

Buffer DoorOpen(Rng& rng) {
    const double len = 1.1;
    Buffer out = Silence(len);
    MixInto(out, Click(rng, 2200, 3, 0.01), 0.0, 0.12f);  // the latch
    // The pulse rate climbs from 28 to 64 a second over the 0.9 s, which makes the creak rise.
    Buffer creak = Creak(rng, 0.9, [](double t) { return 28.0 + 40.0 * t; }, 700.0);
    // Half a sine wave: silent at both ends and loudest at 0.45 s. The min holds t at the end of
    // the arch, so the gain can't turn negative.
    Envelope(creak, [](double t) { return std::sin(3.14159 * std::min(1.0, t / 0.9)); });
    MixInto(out, creak, 0.08, 1.0f);
    return out;
}

Buffer DoorClose(Rng& rng) {
    const double len = 0.8;
    Buffer out = Silence(len);
    Buffer creak = Creak(rng, 0.25, [](double t) { return 60.0 - 80.0 * t; }, 550.0);
    // Only a fade in: the creak stops at 0.25 s, exactly where the thump and the slam start and
    // cover the cut.
    Envelope(creak, [](double t) { return std::min(1.0, t / 0.05); });
    MixInto(out, creak, 0.0, 0.5f);
    MixInto(out, Thump(0.5, 140, 55, 0.12), 0.25, 1.0f);
    Buffer slam = WhiteNoise(0.2, rng);
    LowPass(slam, 1800);
    ExpDecay(slam, 0.001, 0.03);
    MixInto(out, slam, 0.25, 0.7f);
    MixInto(out, Click(rng, 2600, 4, 0.008), 0.27, 0.5f);  // the latch catching
    return out;
}

Buffer DoorLocked(Rng& rng) {
    Buffer out = Silence(0.5);
    // The gaps are uneven, 0.09 and 0.12 s, and each click draws fresh noise, so the rattle
    // doesn't sound like one sample repeated.
    const double hits[] = {0.0, 0.09, 0.21};
    for (double at : hits) {
        MixInto(out, Click(rng, 1900, 2.5, 0.018), at, 1.0f);
        MixInto(out, Thump(0.12, 220, 120, 0.03), at, 0.5f);
    }
    return out;
}

Buffer Unlock(Rng& rng) {
    Buffer out = Silence(0.55);
    MixInto(out, Click(rng, 3200, 5, 0.01), 0.0, 0.6f);
    MixInto(out, Click(rng, 3000, 5, 0.01), 0.12, 0.6f);
    // Lower, louder and slower to fade than the two key clicks. The ring below shares its start
    // time, so both are heard as one bolt.
    MixInto(out, Click(rng, 2100, 3, 0.03), 0.28, 1.0f);  // the bolt going back
    MixInto(out, Ring(0.25, 1700, 0.05), 0.28, 0.25f);
    return out;
}

Buffer PadlockOpen(Rng& rng) {
    Buffer out = Silence(0.7);
    MixInto(out, Click(rng, 3500, 2, 0.006), 0.0, 1.0f);  // the snap
    MixInto(out, Ring(0.6, 2200, 0.35), 0.0, 0.5f);
    MixInto(out, Click(rng, 1500, 3, 0.02), 0.12, 0.4f);  // the shackle swinging out
    return out;
}

Buffer SafeOpen(Rng& rng) {
    const double len = 1.4;
    Buffer out = Silence(len);
    // Eight ticks 0.04 s apart, from 0 to 0.28 s, each 60 Hz lower than the last: 2400 down to
    // 1980 Hz. The bolts follow at 0.36 s.
    for (int i = 0; i < 8; ++i) MixInto(out, Click(rng, 2400 - i * 60, 4, 0.008), 0.04 * i, 0.55f);  // the dial
    MixInto(out, Thump(0.4, 110, 45, 0.1), 0.36, 1.0f);  // bolts retract
    MixInto(out, Ring(0.4, 310, 0.12), 0.36, 0.3f);
    Buffer creak = Creak(rng, 0.9, [](double t) { return 18.0 + 15.0 * t; }, 420.0);
    Envelope(creak, [](double t) { return std::sin(3.14159 * std::min(1.0, t / 0.9)); });
    // Starts after the bolts and ends at 0.48 + 0.9 = 1.38 s, just inside the 1.4 s buffer.
    MixInto(out, creak, 0.48, 0.7f);
    return out;
}

// --- world objects ---------------------------------------------------------------

Buffer Install(Rng& rng) {
    Buffer out = Silence(0.9);
    // Pitch and loudness climb together as the ratchet tightens: from 2800 Hz at gain 0.5 to 3240
    // Hz at 0.83. The last tooth falls at 0.55 s, before the clunk at 0.62 s.
    for (int i = 0; i < 12; ++i) MixInto(out, Click(rng, 2800 + 40 * i, 6, 0.006), 0.05 * i, 0.5f + 0.03f * i);
    MixInto(out, Thump(0.3, 180, 90, 0.06), 0.62, 1.0f);
    MixInto(out, Ring(0.3, 900, 0.08), 0.62, 0.3f);
    return out;
}

Buffer Break(Rng& rng) {
    const double len = 1.1;
    Buffer out = Silence(len);
    Buffer crash = WhiteNoise(len, rng);
    // The crash darkens as it falls apart.
    Buffer bright = crash;
    // The copy in bright is taken before this filter; taken after it, little would be left above
    // 2500 Hz to keep.
    LowPass(crash, 900);
    HighPass(bright, 2500);
    // The low band fades three times slower than the high one. At 0.18 s it still has about 37% of
    // its level while the high band is down to about 5%.
    ExpDecay(crash, 0.002, 0.18);
    ExpDecay(bright, 0.002, 0.06);
    MixInto(out, crash, 0.0, 1.0f);
    MixInto(out, bright, 0.0, 0.6f);
    MixInto(out, Thump(0.4, 100, 40, 0.15), 0.0, 0.9f);
    // Starts lie between 0.1 and 0.95 s, so even the last 0.08 s click ends by 1.03 s, inside the
    // buffer.
    for (int i = 0; i < 14; ++i)  // debris
        MixInto(out, Click(rng, rng.Range(900, 3500), 4, 0.012), rng.Range(0.1f, 0.95f), rng.Range(0.15f, 0.5f));
    return out;
}

Buffer WallHit(Rng& rng) {
    Buffer out = Silence(0.55);
    Buffer dust = WhiteNoise(0.5, rng);
    LowPass(dust, 450);
    ExpDecay(dust, 0.001, 0.07);
    // Dust and thump start together so that they are heard as a single blow.
    MixInto(out, dust, 0.0, 1.0f);
    MixInto(out, Thump(0.5, 95, 60, 0.11), 0.0, 0.9f);
    return out;
}

Buffer Impact(Rng& rng) {
    Buffer out = Silence(0.4);
    MixInto(out, Thump(0.4, 170, 70, 0.07), 0.0, 1.0f);
    MixInto(out, Click(rng, 1200, 1.5, 0.01), 0.0, 0.6f);
    // The bounce is quieter, starts lower and fades in less than half the time of the first hit.
    MixInto(out, Thump(0.2, 150, 80, 0.03), 0.13, 0.3f);  // a small bounce
    return out;
}

Buffer Push(Rng& rng) {
    const double len = 0.75;
    Buffer scrape = WhiteNoise(len, rng);
    BandPass(scrape, 650, 1.5);
    // Friction grabs and lets go.
    Envelope(scrape, [](double t) {
        const double swell = std::sin(3.14159 * std::min(1.0, t / 0.75));
        // An 11 Hz flutter moves the gain between 0.2 and 1 times the swell, so the scrape
        // stutters but doesn't fall silent between grabs.
        return swell * (0.6 + 0.4 * std::sin(6.28318 * 11.0 * t));
    });
    Buffer out = Silence(len);
    MixInto(out, scrape, 0.0, 1.0f);
    MixInto(out, Creak(rng, len, [](double) { return 45.0; }, 300.0), 0.0, 0.25f);
    return out;
}

// Four footsteps on wooden boards: heel then toe, each a little different.
Buffer Footstep(Rng& rng, int variant) {
    Buffer out = Silence(0.3);
    // Variants 0 to 3 give 260, 295, 330 and 365 Hz. The filter cutoffs and the toe's delay grow
    // with the variant too, so steps played in turn differ in more than their noise.
    const double body = 260.0 + 35.0 * variant;
    Buffer heel = WhiteNoise(0.12, rng);
    LowPass(heel, 700 + 90 * variant);
    ExpDecay(heel, 0.002, 0.025);
    MixInto(out, heel, 0.0, 1.0f);
    MixInto(out, Thump(0.15, body, body * 0.6, 0.03), 0.0, 0.5f);
    Buffer toe = WhiteNoise(0.1, rng);
    LowPass(toe, 1100 + 60 * variant);
    ExpDecay(toe, 0.002, 0.018);
    MixInto(out, toe, 0.055 + 0.01 * variant, 0.55f);
    // Odd variants creak: 1 and 3, which are the sounds named footstep_2 and footstep_4.
    if (variant % 2 == 1) MixInto(out, Creak(rng, 0.12, [](double) { return 70.0; }, 900.0), 0.07, 0.2f);
    return out;
}
// These wrappers fix the variant so that the table can hold plain functions taking only an Rng.
// The names count from 1, the variants from 0.
Buffer Footstep1(Rng& rng) { return Footstep(rng, 0); }
Buffer Footstep2(Rng& rng) { return Footstep(rng, 1); }
Buffer Footstep3(Rng& rng) { return Footstep(rng, 2); }
Buffer Footstep4(Rng& rng) { return Footstep(rng, 3); }

// --- the enemy and the player ------------------------------------------------------

Buffer Catch(Rng& rng) {
    const double len = 1.4;
    Buffer out = Silence(len);
    // A dissonant stab: a cluster around a tritone, sliding down.
    const double notes[] = {57, 58, 63, 64, 69};
    for (double n : notes) {
        // The five voices are scaled by the same factor, so the cluster keeps its intervals as it
        // sinks. At 1.4 s the factor is 0.944, about one semitone down.
        Buffer v = Oscillator(len, Wave::Saw, [=](double t) { return Midi(n) * (1.0 - 0.04 * t); });
        LowPass(v, 2500);
        ExpDecay(v, 0.01, 0.6);
        MixInto(out, v, 0.0, 0.3f);
    }
    Buffer swell = WhiteNoise(len, rng);
    BandPass(swell, 1200, 0.8);
    ExpDecay(swell, 0.05, 0.3);
    MixInto(out, swell, 0.0, 0.5f);
    MixInto(out, Thump(0.6, 80, 35, 0.25), 0.0, 0.9f);
    return out;
}

Buffer Hit(Rng& rng) {
    Buffer out = Silence(0.45);
    MixInto(out, Thump(0.45, 120, 45, 0.09), 0.0, 1.0f);
    Buffer crack = WhiteNoise(0.1, rng);
    BandPass(crack, 1300, 1.0);
    ExpDecay(crack, 0.0005, 0.012);
    MixInto(out, crack, 0.0, 0.9f);
    Buffer squelch = WhiteNoise(0.3, rng);
    LowPass(squelch, 500);
    ExpDecay(squelch, 0.02, 0.06);
    // Starting at 0.03 s with a 0.02 s attack, the squelch peaks at 0.05 s, when the crack has
    // faded to about 2%.
    MixInto(out, squelch, 0.03, 0.5f);
    return out;
}

Buffer Hide(Rng& rng) {
    Buffer out = Rustle(rng, 0.65, 2200, 9);
    // The buffer has the rustle's length of 0.65 s, so MixInto cuts this thump after 0.2 s, when
    // it has faded to about 2%.
    MixInto(out, Thump(0.3, 130, 70, 0.05), 0.45, 0.5f);  // settling in
    return out;
}

Buffer Unhide(Rng& rng) {
    Buffer out = Silence(0.55);
    MixInto(out, Click(rng, 1700, 3, 0.015), 0.0, 0.5f);  // the lid
    MixInto(out, Rustle(rng, 0.5, 3100, 6), 0.05, 0.9f);
    return out;
}

// The danger ambience: a beating low drone with a heartbeat, 6 s, seamless.
Buffer DangerLoop(Rng& rng) {
    const double len = 6.0;
    Buffer out = Silence(len);
    const double drone[] = {55.0, 58.3, 110.0, 164.8};
    const float gains[] = {0.5f, 0.4f, 0.25f, 0.12f};
    // LoopHz makes each tone end where it began: 58.3 Hz would run 349.8 cycles in 6 s, so it
    // becomes 350 cycles, or 58.33 Hz. Its beat against the 55 Hz tone gives the drone its throb.
    for (int i = 0; i < 4; ++i) MixInto(out, Oscillator(len, Wave::Triangle, LoopHz(drone[i], len)), 0.0, gains[i]);
    Buffer wind = WhiteNoise(len, rng);
    // Circular, so the filter's state at the start matches the end and the noise joins up when the
    // loop repeats.
    BandPass(wind, 400, 0.7, true);
    // Two whole swells fit in the loop, so the gain is 0.5 at both ends. A new rate needs a whole
    // number here too.
    Envelope(wind, [=](double t) { return 0.5 + 0.5 * std::sin(6.28318 * 2.0 * t / len); });
    MixInto(out, wind, 0.0, 0.35f);
    // Eight beats 0.75 s apart fill exactly 6 s, so the pulse stays even across the loop point.
    // Changing the length or the spacing means changing the other as well.
    for (int beat = 0; beat < 8; ++beat) {  // 80 beats a minute, lub-dub
        MixInto(out, Thump(0.3, 75, 45, 0.06), beat * 0.75, 0.7f, true);
        MixInto(out, Thump(0.3, 65, 40, 0.05), beat * 0.75 + 0.22, 0.45f, true);
    }
    return out;
}

// The menu music: a slow minor arpeggio over a pad, 8 s, seamless.
Buffer MenuMusic(Rng& rng) {
    const double len = 8.0;
    Buffer out = Silence(len);
    const double pad[] = {45, 52, 57};  // A1 E2 A2 (as note numbers)
    // Rounded to whole cycles like the drone above: note 45 is 110 Hz, which makes 880 cycles in 8
    // s.
    for (double n : pad) MixInto(out, Oscillator(len, Wave::Sine, LoopHz(Midi(n), len)), 0.0, 0.18f);
    // A minor, F major, C major, E major: four bars of 2 s, eighth notes.
    const double chords[4][4] = {{57, 60, 64, 69}, {53, 57, 60, 65}, {55, 60, 64, 67}, {56, 59, 64, 68}};
    const int order[] = {0, 1, 2, 3, 2, 1, 3, 2};
    for (int bar = 0; bar < 4; ++bar)
        for (int step = 0; step < 8; ++step) {
            // The fourth step takes the chord's top note an octave up, the peak of each bar. In
            // the first bar that is 69 + 12 = 81, or 880 Hz.
            const double note = chords[bar][order[step] % 4] + (step == 3 ? 12 : 0);
            // Notes last 0.9 s but start 0.25 s apart, so up to four sound together. The last one
            // starts at 7.75 s and runs 0.65 s past the end; wrapping puts that tail at the start,
            // where the next round needs it.
            MixInto(out, Note(0.9, Midi(note), Wave::Triangle, 0.35), bar * 2.0 + step * 0.25,
                    0.3f + 0.05f * rng.Range(-1, 1), true);
        }
    Buffer air = WhiteNoise(len, rng);
    BandPass(air, 3000, 0.5, true);
    MixInto(out, air, 0.0, 0.02f);
    return out;
}

// --- the interface -------------------------------------------------------------------

Buffer UiClick(Rng& rng) {
    Buffer out = Silence(0.07);
    Buffer tone = Oscillator(0.07, Wave::Sine, 1500);
    ExpDecay(tone, 0.0005, 0.012);
    MixInto(out, tone, 0.0, 0.8f);
    // Asks for 0.03 s in place of the default 0.08 s, which would be longer than this whole sound.
    MixInto(out, Click(rng, 4000, 2, 0.003, 0.03), 0.0, 0.5f);
    return out;
}

// Draws no noise; the parameter is there so the function has the same shape as the others in the
// table.
Buffer AdJingle(Rng& /*rng*/) {
    const double len = 1.2;
    Buffer out = Silence(len);
    const double notes[] = {72, 76, 79, 84};  // C major, rising
    for (int i = 0; i < 4; ++i) {
        // The last note rings for 0.3 s against 0.12 s for the others, which closes the phrase.
        Buffer n = Note(0.8, Midi(notes[i]), Wave::Square, i == 3 ? 0.3 : 0.12);
        MixInto(out, n, 0.11 * i, 0.5f);
        MixInto(out, Note(0.8, Midi(notes[i] + 12), Wave::Sine, 0.1), 0.11 * i, 0.2f);
    }
    return out;
}

// --- the house's own sounds ------------------------------------------------------

// A sliding door running in its track: a low rolling rumble and a stop.
Buffer SlideRun(Rng& rng, bool closing) {
    const double len = 0.8;
    Buffer out = Silence(len);
    Buffer roll = WhiteNoise(0.6, rng);
    LowPass(roll, 500);
    BandPass(roll, 220, 1.2);
    // One swell over the 0.6 s run, times a 23 Hz flutter between 0.4 and 1 that suggests rollers
    // in the track.
    Envelope(roll, [](double t) { return std::sin(3.14159 * std::min(1.0, t / 0.6)) * (0.7 + 0.3 * std::sin(6.28318 * 23.0 * t)); });
    MixInto(out, roll, 0.0, 1.0f);
    // The stop lands at 0.58 s, as the roll dies away. Closing makes it start higher, last twice
    // as long and hit more than twice as loud.
    MixInto(out, Thump(0.2, closing ? 160 : 120, 70, closing ? 0.06 : 0.03), 0.58, closing ? 0.9f : 0.4f);
    MixInto(out, Click(rng, 2400, 4, 0.01), 0.6, closing ? 0.5f : 0.2f);
    return out;
}
Buffer SlideOpen(Rng& rng) { return SlideRun(rng, false); }
Buffer SlideClose(Rng& rng) { return SlideRun(rng, true); }

// Tin and metal bouncing on the floor.
Buffer Clatter(Rng& rng) {
    Buffer out = Silence(0.7);
    // The gaps shrink from 0.16 to 0.06 s, as between the bounces of a falling object.
    const double hits[] = {0.0, 0.16, 0.28, 0.37, 0.43};
    for (int i = 0; i < 5; ++i) {
        // Goes from 1 on the first bounce down to 0.32 on the fifth.
        const float g = 1.0f - 0.17f * i;
        MixInto(out, Ring(0.25, 780 + 90 * i, 0.06), hits[i], 0.5f * g);
        MixInto(out, Click(rng, 3000, 2, 0.01), hits[i], 0.6f * g);
    }
    return out;
}

// Pottery or glass breaking on the floor: a bright crack, shards.
Buffer Glass(Rng& rng) {
    Buffer out = Silence(0.8);
    Buffer crack = WhiteNoise(0.3, rng);
    HighPass(crack, 3000);
    ExpDecay(crack, 0.001, 0.04);
    MixInto(out, crack, 0.0, 1.0f);
    MixInto(out, Ring(0.4, 2900, 0.12), 0.0, 0.35f);
    // Shards start by 0.6 s and last 0.12 s, so they end within the 0.8 s buffer.
    for (int i = 0; i < 10; ++i)
        MixInto(out, Ring(0.12, rng.Range(3500, 6500), 0.03), rng.Range(0.05f, 0.6f), rng.Range(0.1f, 0.3f));
    return out;
}

// Flame catching: a soft whoosh, then crackling.
Buffer Burn(Rng& rng) {
    const double len = 1.2;
    Buffer out = Silence(len);
    Buffer whoosh = WhiteNoise(0.6, rng);
    BandPass(whoosh, 700, 0.8);
    // Unlike ExpDecay, the decay here runs from the very start, under the attack, so the gain
    // peaks at about 0.55 at 0.15 s.
    Envelope(whoosh, [](double t) { return std::min(1.0, t / 0.15) * std::exp(-t / 0.25); });
    MixInto(out, whoosh, 0.0, 1.0f);
    for (int i = 0; i < 18; ++i)
        MixInto(out, Click(rng, rng.Range(1500, 4000), 3, 0.006), rng.Range(0.1f, 1.1f), rng.Range(0.15f, 0.45f));
    return out;
}

// Something set down in its place: a hollow wooden knock and a soft click.
Buffer Place(Rng& rng) {
    Buffer out = Silence(0.5);
    MixInto(out, Thump(0.3, 260, 180, 0.05), 0.0, 0.8f);
    MixInto(out, Click(rng, 1600, 5, 0.015), 0.0, 0.5f);
    MixInto(out, Ring(0.35, 540, 0.1), 0.03, 0.15f);
    return out;
}

// The bookcase turning on a hidden hinge: a stone grind under a long creak.
Buffer SecretDoor(Rng& rng) {
    const double len = 3.2;
    Buffer out = Silence(len);
    Buffer grind = WhiteNoise(3.0, rng);
    LowPass(grind, 260);
    // Three factors: a 0.3 s fade in, a fade out over the last 0.4 s from 2.6 s on, and a slow 3
    // Hz pulse between 0.2 and 1. The 3.0 must match the length of grind.
    Envelope(grind, [](double t) { return std::min(1.0, t / 0.3) * std::min(1.0, (3.0 - t) / 0.4) * (0.6 + 0.4 * std::sin(6.28318 * 3.0 * t)); });
    MixInto(out, grind, 0.0, 1.0f);
    Buffer creak = Creak(rng, 2.8, [](double t) { return 14.0 + 6.0 * t; }, 380.0);
    Envelope(creak, [](double t) { return std::sin(3.14159 * std::min(1.0, t / 2.8)); });
    MixInto(out, creak, 0.1, 0.6f);
    // Falls at 2.9 s, the moment the creak, started at 0.1 s and 2.8 s long, has faded out.
    MixInto(out, Thump(0.4, 90, 40, 0.15), 2.9, 0.8f);
    return out;
}

}  // namespace

// The table is built on the first call and the same one is returned after that, so references to
// its entries stay valid. The flag is true for danger_loop and menu_music, the two built to join
// end to start; a new loop needs whole cycles, circular filters and wrapped layers as they have.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        {"door_open", "latch click, then a rising wooden creak", false, DoorOpen},
        {"door_close", "short creak, a slam and the latch", false, DoorClose},
        {"door_locked", "three rattles of a locked handle", false, DoorLocked},
        {"unlock", "a key turning: two clicks and the bolt", false, Unlock},
        {"padlock_open", "a metal snap with a ring", false, PadlockOpen},
        {"safe_open", "the dial ticking, bolts and a heavy creak", false, SafeOpen},
        {"install", "a ratchet tightening, then a clunk", false, Install},
        {"break", "a crash that falls apart into debris", false, Break},
        {"wall_hit", "a dull blow on a wall", false, WallHit},
        {"impact", "something dropped on the floor", false, Impact},
        {"push", "furniture scraping across boards", false, Push},
        {"footstep_1", "a step on boards", false, Footstep1},
        {"footstep_2", "a step on boards, creaking", false, Footstep2},
        {"footstep_3", "a step on boards", false, Footstep3},
        {"footstep_4", "a step on boards, creaking", false, Footstep4},
        {"catch", "the scare stinger of a catch", false, Catch},
        {"hit", "a blow", false, Hit},
        {"hide", "climbing into a hiding place", false, Hide},
        {"unhide", "a lid and cloth, getting out", false, Unhide},
        {"danger_loop", "a beating drone with a heartbeat (loop)", true, DangerLoop},
        {"menu_music", "a slow minor arpeggio (loop)", true, MenuMusic},
        {"ui_click", "a button click", false, UiClick},
        {"ad_jingle", "a bright rising chime", false, AdJingle},
        {"slide_open", "a sliding door rolling open in its track", false, SlideOpen},
        {"slide_close", "a sliding door rolling shut with a bump", false, SlideClose},
        {"clatter", "tin and metal bouncing on the floor", false, Clatter},
        {"glass", "pottery breaking on the floor", false, Glass},
        {"burn", "flame catching, then crackling", false, Burn},
        {"place", "something set down in its place", false, Place},
        {"secret_door", "a bookcase grinding round on a hidden hinge", false, SecretDoor},
    };
    return recipes;
}

}  // namespace soundsynth
