// QualitySettings: the project's table of named quality levels and the one in
// use. Each level owns its own RenderPipelineSettings object, so a render
// scale written into the current pipeline stays with that level; switching
// levels switches the object CurrentPipeline() returns.
//
// The default table (DefaultLevels) is Low, Medium, High:
//   Low     render scale 0.8, 2 lights per object
//   Medium  render scale 1,   4 lights per object
//   High    render scale 1,   8 lights per object
// No level casts shadows. The renderer has no settings that are expensive to
// change (nothing is recompiled or reallocated beyond the offscreen target),
// so applyExpensiveChanges is accepted and recorded but changes nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderPipelineSettings.h"

namespace engine {

enum class ShadowQuality { None };

struct QualityLevelDesc {
    std::string name;
    float renderScale = 1.0f;
    int maxLightsPerObject = 4;
    ShadowQuality shadows = ShadowQuality::None;
};

class QualitySettings {
public:
    // Starts at `initialLevel` (clamped into the table). An empty table gets
    // the default one.
    explicit QualitySettings(std::vector<QualityLevelDesc> levels = DefaultLevels(), int initialLevel = 1);

    static std::vector<QualityLevelDesc> DefaultLevels();

    // Switches to level `index`. An index outside the table is logged as an
    // error and ignored. The level's pipeline object keeps the render scale
    // it had when the level was last left.
    void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    int QualityLevel() const { return _current; }
    int LevelCount() const { return static_cast<int>(_levels.size()); }
    // The names of every level, in table order.
    std::vector<std::string> QualityNames() const;
    const QualityLevelDesc& Level(int index) const { return _levels.at(static_cast<size_t>(index)); }
    ShadowQuality Shadows() const { return _levels[static_cast<size_t>(_current)].shadows; }

    // The render pipeline settings of the current level.
    RenderPipelineSettings& CurrentPipeline() { return _pipelines[static_cast<size_t>(_current)]; }
    const RenderPipelineSettings& CurrentPipeline() const { return _pipelines[static_cast<size_t>(_current)]; }

    bool LastApplyExpensiveChanges() const { return _lastApplyExpensive; }

private:
    std::vector<QualityLevelDesc> _levels;
    std::vector<RenderPipelineSettings> _pipelines;
    int _current = 0;
    bool _lastApplyExpensive = true;
};

}  // namespace engine
