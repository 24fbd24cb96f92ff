// Enemy: the one hunting enemy of a level. It walks between patrol waypoints,
// notices the player by sight within its field of view, by a moving player
// close by and by every noise of the house, chases him while it sees him,
// follows him for a short grace after losing sight, searches the last known
// point, catches him, opens doors in front of its head, follows him to the
// hide place it saw him enter and tidies fallen objects it walks into.
//
// Everything runs in the physics step (FixedUpdate), in a fixed order; when
// several steps set the navigation goal in one physics step, the last wins.
// Disabling the component resets it to a clean patrol start (the level's
// respawn relies on it): only playerHidePlace and pointIndex survive.
#pragma once

#include <functional>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/LayerMask.h"
#include "engine/tween/TweenSequence.h"

class HidePlace;
class IKControl;
class Player;

namespace engine {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
class SceneTransform;
template <typename T> class TypeBuilder;
}  // namespace engine

class Enemy : public engine::Component {
public:
    const char* TypeName() const override { return "Enemy"; }
    static void Reflect(engine::TypeBuilder<Enemy>& t);

    // --- read by others -------------------------------------------------------
    // True from the moment the enemy sees the player until the grace after
    // losing sight has run out.
    bool IsChasingPlayer() const { return _isChasingPlayer; }
    // True while the enemy sees the player (the level's danger ambience).
    bool seePlayer = false;
    // Turning speed during a catch, degrees per second.
    float playerLookSpeed = 220.0f;

    // --- animation events -----------------------------------------------------
    // The walk clips, at each footfall: a random footstep, never clip 0.
    void FootStepPlay();
    // The attack clips, at the blow: hit sound, and the level's blood fade.
    void PlayAnimationSound();

    // --- event handlers -------------------------------------------------------
    // A noise at `pos` (EnemyCaller.CallEnemyEvent); ignored while seeing the player.
    void OnCallEnemy(engine::Vec3 pos);
    // The player hid (Player.EnteredHidePlaceEvent); remembered only if seen doing it.
    void OnEnteredHidePlace(HidePlace* hidePlace);

    // --- run-time state, read-only (the level's trace and the tests) ----------
    bool IsSearchingPlayer() const { return searchPlayer; }
    int SearchState() const { return searchState; }
    int CatchPlayerState() const { return _catchPlayerState; }
    int WayPointID() const { return _wpID; }
    int PointIndex() const { return pointIndex; }
    const engine::Vec3& LastSawPoint() const { return _lastSawPoint; }
    HidePlace* PlayerHidePlace() const { return playerHidePlace.Get(); }
    float DistanceToPlayer() const { return _distanceToPlayer; }
    float Magnitude() const { return _magnitude; }
    float WalkSpeed() const { return walkSpeed; }
    float SeeingDistance() const { return _seeingDistance; }
    const engine::TweenSequence& WaitLostTimer() const { return _waitLostTimer; }
    const engine::TweenSequence& WaitPatrolTimer() const { return _waitPatrolTimer; }
    const engine::TweenSequence& WaitOnHidePlaceTimer() const { return _waitOnHidePlaceTimer; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Perception and pursuit.
    void SearchPlayer();
    bool PlayerRaycast() const;
    bool PlayerFOV() const;
    void CheckLastPoint();
    void PatrolWayPoints();
    int GetRandomPointIndex();
    // Whether the agent took the goal (it is enabled and a mesh lies near `pos`).
    bool EnemySetDestination(const engine::Vec3& pos);
    bool AsNearAsItGets(bool planned) const;
    void ResetSearchStates();
    void EndSearchWait();
    void RestartEnemyStats();
    void ResetAllTimers();

    // Catch, doors and hide places.
    void CatchingPlayer();
    void DoorCheck();
    void CheckHidePlace();

    // The wait in front of a hide place has begun and not yet ended.
    bool WaitingAtHidePlace() const { return _waitOnHidePlaceTimer.IsActive(); }
    // The agent is switched through here so that its velocity and path are dropped with it.
    void SetAgentEnabled(bool enabled);
    // `point` moved onto the nearest navmesh point within `radius`, or unchanged if there is none.
    engine::Vec3 OnNavMesh(const engine::Vec3& point, float radius) const;
    // A timer of `seconds` in scaled time running `callback` when it ends.
    engine::TweenSequence Timer(float seconds, std::function<void()> callback);
    void PlayAtEnemy(const engine::SoundClipPtr& clip);
    void SetPatrol(bool patrol);
    // The player and the difficulty manager are present; reports their absence once.
    bool Ready();

    // --- designer-set ---------------------------------------------------------
    // Origin of the sight and door rays; its forward is the gaze.
    engine::Ref<engine::SceneTransform> _head;
    // What the sight ray can hit: the player's layer and every obstacle layer.
    engine::LayerMask _searchLayers;
    // What the door ray can hit (normally Interact).
    engine::LayerMask doorsLayer;
    // Navigation speed; replaced before the first frame by the difficulty's.
    float walkSpeed = 2.0f;
    // Length of the sight ray; replaced before the first frame by the difficulty's.
    float _seeingDistance = 20.0f;
    // Band of angles (degrees) between the gaze and the player that count as in view.
    engine::Vec2 enemyFOV{0.0f, 0.0f};
    // A moving player in line of sight within this radius is noticed whatever the gaze.
    float closeDistance = 5.0f;
    float _catchDistance = 2.0f;
    // Grace after losing sight during which the enemy still chases.
    float lostTime = 3.0f;
    // The wait at the last known point and at each waypoint.
    float patrolTime = 5.0f;
    std::vector<engine::SoundClipPtr> footSteps;
    engine::SoundClipPtr catchSound;
    engine::SoundClipPtr hitSound;
    std::vector<engine::Ref<engine::SceneTransform>> _wayPoints;
    // The wait in front of a hide place before pulling the player out.
    float _wayPointWaitTime = 4.0f;

    // --- run time -------------------------------------------------------------
    // Waypoint walked to or waited at; -1 = none chosen.
    int _wpID = -1;
    engine::Ref<Player> _player;
    int _catchPlayerState = 0;
    // The last known player position; zero = no point.
    engine::Vec3 _lastSawPoint{0.0f};
    engine::AudioSource* _audioSource = nullptr;  // on this object
    engine::NavMeshAgent* _agent = nullptr;  // on this object
    engine::Animator* _animator = nullptr;  // on this object
    float _distanceToPlayer = 0.0f;
    // Agent speed in the last step in which the agent was enabled.
    float _magnitude = 0.0f;
    engine::TweenSequence _waitLostTimer;
    engine::TweenSequence _waitPatrolTimer;
    engine::TweenSequence _waitOnHidePlaceTimer;
    bool _isChasingPlayer = false;
    bool searchPlayer = false;
    // 0 free, 1 waiting at the last known point, 2 waiting in front of a hide place.
    int searchState = 0;
    // The hide place the enemy saw the player enter.
    engine::Ref<HidePlace> playerHidePlace;
    // The last waypoint chosen; survives resets so that the next choice differs.
    int pointIndex = -1;

    IKControl* _ikControl = nullptr;  // on this object
    engine::Subscription _callEnemySubscription;
    engine::Subscription _enteredHidePlaceSubscription;
    bool _reportedMissing = false;
};
