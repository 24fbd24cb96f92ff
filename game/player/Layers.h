// Layers: the engine layer numbers the game assigns to scene objects. Masks
// built from them are designer-set fields of the components that use them.
#pragma once

struct Layers {
    static constexpr int Default = 0;        // the engine's default layer; never assigned by code
    static constexpr int Interact = 8;       // the car, once its seat is installed
    static constexpr int Item = 10;          // a dropped item's models
    static constexpr int Pushed = 12;        // a broken door turned free physics body
    static constexpr int Hand = 13;          // a carried item's models
    static constexpr int PlaceholderFO = 14; // named for the placeholders of falling objects
    static constexpr int PlayerIgnore = 15;  // a used item handler

    // Layers only the scenes assign (the code never sets them).
    static constexpr int Player = 9;    // the player's character controller
    static constexpr int Enemy = 11;    // the enemy's body
    static constexpr int Door = 16;     // doors: hit by the interaction probe, left out of the navmesh
    static constexpr int Trigger = 17;  // trigger volumes: kept off every query mask
};
